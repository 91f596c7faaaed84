/*
 * Runs blocking libcurl transfers on a worker pool and hands their answers back to the frame loop.
 * Send queues a job that calls Perform on a worker; the finished answer goes into done_, and
 * DeliverAnswers, hooked into the engine's Input phase, runs the callbacks from there. Perform
 * sets up one transfer with a Sink that counts and places the body, then turns libcurl's outcome
 * into an HttpResponse. mutex_ guards done_ and wire_, which workers and the frame share;
 * callbacks run outside it.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body goes: memory, or the file for a 2xx answer; bounded either way, so a hostile or
// endless answer ends at the bound instead of filling memory or the disk.
struct Sink {
    CURL* handle = nullptr;
    std::string* memory = nullptr;
    std::FILE* file = nullptr;
    std::int64_t limit = 0;
    std::int64_t taken = 0;
    bool tooLarge = false;
    int ioError = 0;
};

// libcurl calls this for each piece of body; returning fewer bytes than it was given aborts the
// transfer. A piece that does not fit is refused whole: with limit 100 and taken 90, 10 bytes pass
// and 11 do not. Comparing with the room left avoids overflowing a sum.
size_t Take(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->limit > 0 && static_cast<std::int64_t>(bytes) > sink->limit - sink->taken) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->taken += static_cast<std::int64_t>(bytes);
    // The status is known by the time body bytes arrive, so an error page goes to memory even when
    // a file is open.
    long status = 0;
    curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
    if (sink->file && status >= 200 && status < 300) {
        if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
            sink->ioError = errno != 0 ? errno : EIO;
            return 0;
        }
        return bytes;
    }
    sink->memory->append(data, bytes);
    return bytes;
}

size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // A new status line starts another response, for example after an interim 100 Continue, so the
    // headers kept are the last response's.
    if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        const auto start = value.find_first_not_of(" \t");
        headers->emplace_back(line.substr(0, colon), start == std::string::npos ? "" : value.substr(start));
    }
    return size * count;
}

struct Easy {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~Easy() {
        if (headers) curl_slist_free_all(headers);
        if (handle) curl_easy_cleanup(handle);
    }
};

CURLcode Transfer(const HttpRequest& request, Easy& easy, Sink& sink,
                  std::vector<std::pair<std::string, std::string>>& headers) {
    CURL* h = easy.handle;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Take);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // A declared length past the bound fails before the body comes.
    if (request.maxBodyBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    // The game's services speak plain HTTP or HTTPS only.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &headers);
    if (request.acceptCompressed) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // A body makes other verbs use the POST machinery, and the custom request below then puts the
    // real verb back: PUT with a body is sent as PUT, DELETE without one skips this block. libcurl
    // does not copy the body, so the request must outlive the transfer.
    if (request.method == "POST" || (request.method != "GET" && !request.body.empty())) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    for (const auto& [name, value] : request.headers)
        easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
    if (easy.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
    return curl_easy_perform(h);
}

}  // namespace

HttpClient::HttpClient(Engine& engine, std::size_t threads) : engine_(engine), pool_(threads) {
    GlobalInit();
    hook_ = engine_.AddFrameHook(FramePhase::Input, [this] { DeliverAnswers(); });
}

HttpClient::~HttpClient() {
    *alive_ = false;
    // Jobs write to done_ and wire_ through this, so they have to finish before the members go;
    // whatever they leave in done_ is dropped uncalled.
    pool_.WaitIdle();
    engine_.RemoveFrameHook(hook_);
}

void HttpClient::Send(HttpRequest request, Callback callback) {
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        // Counted before the job is queued, or WaitForAnswers could see zero while this request is
        // still to run.
        ++wire_;
    }
    pool_.Enqueue([this, request = std::move(request), callback = std::move(callback)]() mutable {
        HttpResponse response = Perform(request);
        // Storing the answer and lowering wire_ under one lock means a waiter that sees zero also
        // finds the answer in done_.
        std::lock_guard lock(mutex_);
        done_.push_back({std::move(callback), std::move(response)});
        --wire_;
        onWire_.notify_all();
    });
}

void HttpClient::Reply(HttpResponse response, Callback callback) {
    ++inFlight_;
    std::lock_guard lock(mutex_);
    done_.push_back({std::move(callback), std::move(response)});
}

bool HttpClient::WaitForAnswers(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return onWire_.wait_for(lock, bound, [this] { return wire_ == 0; });
}

void HttpClient::DeliverAnswers() {
    {
        // Most frames have no answer, and even an empty deque allocates: none is made for them.
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
    }
    std::deque<Done> ready;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets callbacks run without the lock, so they may call Send or
        // Reply; an answer queued meanwhile waits for the next call.
        ready.swap(done_);
    }
    // A callback may send again or tear the client's owner down; the flag tells.
    const std::shared_ptr<bool> alive = alive_;
    for (Done& d : ready) {
        if (!*alive) return;
        // Lowered before the callback, which may destroy this client; InFlight then no longer
        // counts the answer being handled.
        --inFlight_;
        if (d.callback) d.callback(d.response);
    }
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    Easy easy;
    if (!easy.handle) {
        response.error = "cannot create a transfer";
        return response;
    }
    Sink sink;
    sink.handle = easy.handle;
    sink.memory = &response.body;
    sink.limit = request.maxBodyBytes;
    const std::string part = request.saveTo.empty() ? std::string() : request.saveTo + ".part";
    if (!part.empty()) {
        errno = 0;
        sink.file = std::fopen(part.c_str(), "wb");
        if (!sink.file) {
            response.error = "cannot write " + part + ": " + std::strerror(errno != 0 ? errno : EIO);
            return response;
        }
    }
    const CURLcode code = Transfer(request, easy, sink, response.headers);
    // Closing flushes buffered bytes, so a full disk may show only here; an earlier write error is
    // kept.
    if (sink.file && std::fclose(sink.file) != 0 && sink.ioError == 0)
        sink.ioError = errno != 0 ? errno : EIO;
    // A refusal by Take comes back from libcurl as a plain write error, so the sink's own flags
    // are checked before the code.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.tooLarge = true;
        response.error = "the answer exceeds its limit of " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (sink.ioError != 0) {
        response.error = "cannot write " + part + ": " + std::strerror(sink.ioError);
    } else if (code != CURLE_OK) {
        response.error = curl_easy_strerror(code);
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    } else {
        long status = 0;
        curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    }
    if (!part.empty()) {
        std::error_code ec;
        if (response.status >= 200 && response.status < 300) {
            std::filesystem::rename(part, request.saveTo, ec);
            if (ec) {
                response.status = 0;
                response.error = "cannot move the answer to " + request.saveTo + ": " + ec.message();
            }
        }
        // Also covers a failed rename, which has just set status to 0, and an error status such as
        // 404, whose body is in memory.
        if (response.status < 200 || response.status >= 300) std::filesystem::remove(part, ec);
    }
    if (!response.answered()) response.body.clear();
    return response;
}

}  // namespace engine
