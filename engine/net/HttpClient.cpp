#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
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

}  // namespace

HttpClient::HttpClient(Engine& engine, std::size_t threads) : engine_(engine), pool_(threads) {
    GlobalInit();
    hook_ = engine_.AddFrameHook(FramePhase::Input, [this] { DeliverAnswers(); });
}

HttpClient::~HttpClient() {
    *alive_ = false;
    pool_.WaitIdle();
    engine_.RemoveFrameHook(hook_);
}

void HttpClient::Send(HttpRequest request, Callback callback) {
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        ++wire_;
    }
    pool_.Enqueue([this, request = std::move(request), callback = std::move(callback)]() mutable {
        HttpResponse response = Perform(request);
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
    std::deque<Done> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(done_);
    }
    // A callback may send again or tear the client's owner down; the flag tells.
    const std::shared_ptr<bool> alive = alive_;
    for (Done& d : ready) {
        if (!*alive) return;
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
    CURL* h = easy.handle;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
    // The game's services speak plain HTTP or HTTPS only.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers);
    if (request.acceptCompressed) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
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
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        response.error = curl_easy_strerror(code);
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        response.body.clear();
        return response;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}  // namespace engine
