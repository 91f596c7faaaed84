/*
 * Downloads one URL at a time to a file on a thread of its own, with progress, cancelling, a size
 * bound and a stall timeout. Start claims busy and launches Run, which drives libcurl; WriteBody,
 * ReadHeader and OnProgress are called back on that same thread and share one Transfer. The body
 * is written under a temporary name and renamed only on success. Run then publishes the result
 * under the state's mutex, calls the completion and releases busy, in that order. The shared State
 * outlives the HttpDownload object if the thread has to go on without it.
 */
#include "engine/net/HttpDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// An errno value that makes opening and writing fail on purpose, for every download in the
// process; 0 leaves them alone. Atomic because download threads read it while another thread may
// set it.
std::atomic<int> gFailWrites = 0;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

using Clock = std::chrono::steady_clock;

struct Transfer {
    std::FILE* file = nullptr;
    int ioError = 0;
    std::int64_t limit = 0;  // 0: none
    std::int64_t taken = 0;  // every response's body bytes, redirects and error pages too
    bool tooLarge = false;
    std::vector<std::pair<std::string, std::string>> headers;
    const std::atomic<bool>* cancel = nullptr;
    HttpDownload::Progress progress;
    std::chrono::milliseconds timeout{0};
    Clock::time_point lastMove = Clock::now();
    // Starting at -1 makes the first progress call, even at 0 bytes, count as movement and restart
    // the stall clock.
    curl_off_t lastBytes = -1;
    int lastPercent = -1;
    Clock::time_point lastReport{};
    bool stalled = false;
    CURL* handle = nullptr;
};

// Only the final answer's body reaches the file: redirects and error pages are dropped.
bool FinalSuccess(CURL* h) {
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->limit > 0 && static_cast<std::int64_t>(bytes) > t->limit - t->taken) {
        t->tooLarge = true;
        return 0;
    }
    // Bodies that are dropped below count too, so an endless error page or redirect body meets the
    // bound as well.
    t->taken += static_cast<std::int64_t>(bytes);
    if (!FinalSuccess(t->handle)) return bytes;
    if (const int fail = gFailWrites.load(); fail != 0) {
        t->ioError = fail;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, t->file) != bytes) {
        t->ioError = errno != 0 ? errno : EIO;
        return 0;
    }
    return bytes;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string line(data, size * count);
    // Each response (a redirect's too) starts with its status line: keep the last one's headers.
    if (line.rfind("HTTP/", 0) == 0) {
        t->headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
        t->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Nonzero aborts the transfer. libcurl calls this with real byte counts, and Run calls it with
// total -1 just to check for cancel and stall in between. The timeout runs from the last change in
// the byte count, so a slow download that keeps moving is not cut off.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancel->load()) return 1;
    const auto at = Clock::now();
    if (total < 0) return at - t->lastMove > t->timeout ? (t->stalled = true, 1) : 0;  // a poll, no news
    if (now != t->lastBytes) {
        t->lastBytes = now;
        t->lastMove = at;
        // 500 of 2000 bytes give 25; with an unknown length total is 0 and percent stays 0, so
        // after the first report only the 200 ms rule brings more.
        const int percent = total > 0 ? static_cast<int>(std::min<curl_off_t>(100, now * 100 / total)) : 0;
        // Every new percentage, and moving bytes at least every 200 ms (the watchdog's sign of life).
        if (t->progress && now > 0 &&
            (percent != t->lastPercent || at - t->lastReport >= std::chrono::milliseconds(200))) {
            t->lastPercent = percent;
            t->lastReport = at;
            t->progress(percent, static_cast<long long>(now), static_cast<long long>(total));
        }
    } else if (at - t->lastMove > t->timeout) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

}  // namespace

// Names match in any case; with repeated headers the first one wins.
std::optional<std::string> DownloadResult::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsIgnoringCase(k, name)) return v;
    return std::nullopt;
}

void HttpDownload::FailWritesWith(int error) {
    gFailWrites = error;
}

// Cancelling first lets the join end without waiting for the whole download. A thread cannot join
// itself, so when this runs inside the completion it is detached; Run then goes on with the State
// it holds by shared_ptr.
HttpDownload::~HttpDownload() {
    state_->cancel = true;
    if (!thread_.joinable()) return;
    // The last owner may let go from the completion report itself.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

DownloadResult HttpDownload::result() const {
    std::lock_guard lock(state_->mutex);
    return state_->result;
}

bool HttpDownload::Start(std::string url, std::string destinationPath, std::chrono::milliseconds timeout,
                         std::int64_t maxBytes, Progress progress, Completion completion) {
    // The exchange lets one of two simultaneous callers win. Run clears busy after the completion
    // returns, so a Start from inside the completion gets false.
    if (state_->busy.exchange(true)) return false;
    // The earlier thread is past its work but still joinable, and assigning over a joinable
    // std::thread would terminate the program.
    if (thread_.joinable()) thread_.join();
    state_->cancel = false;
    GlobalInit();
    thread_ =
        std::thread([state = state_, url = std::move(url), dest = std::move(destinationPath), timeout,
                     maxBytes, progress = std::move(progress), completion = std::move(completion)]() mutable {
            Run(state, std::move(url), std::move(dest), timeout, maxBytes, std::move(progress),
                std::move(completion));
        });
    return true;
}

void HttpDownload::Run(const std::shared_ptr<State>& state, std::string url, std::string destination,
                       std::chrono::milliseconds timeout, std::int64_t maxBytes, Progress progress,
                       Completion completion) {
    namespace fs = std::filesystem;
    DownloadResult r;
    const std::string part = destination + kPartSuffix;
    Transfer t;
    t.cancel = &state->cancel;
    t.progress = std::move(progress);
    t.timeout = timeout;
    t.limit = maxBytes;
    if (const int fail = gFailWrites.load(); fail != 0) {
        r.ioError = fail;
    } else {
        errno = 0;
        t.file = std::fopen(part.c_str(), "wb");
        if (!t.file) r.ioError = errno != 0 ? errno : EIO;
    }
    if (r.ioError != 0) {
        r.error = "cannot write " + part + ": " + std::strerror(r.ioError);
    } else if (CURL* h = curl_easy_init(); !h) {
        r.error = "cannot create a transfer";
    } else {
        t.handle = h;
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
        // No limit is set on the whole transfer: this one bounds connecting, and OnProgress
        // handles silence.
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        // A declared length past the bound fails before the body comes.
        if (maxBytes > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ReadHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        // The multi interface wakes at least every 50 ms, so a cancel or a stall is seen in time
        // even while no byte arrives.
        CURLcode code = CURLE_OK;
        if (CURLM* multi = curl_multi_init()) {
            curl_multi_add_handle(multi, h);
            int running = 1;
            while (running > 0) {
                if (curl_multi_perform(multi, &running) != CURLM_OK) break;
                if (running == 0) break;
                if (OnProgress(&t, -1, -1, 0, 0) != 0) {
                    code = CURLE_ABORTED_BY_CALLBACK;
                    break;
                }
                curl_multi_wait(multi, nullptr, 0, 50, nullptr);
            }
            // The multi interface reports the transfer's own result as a message; an abort from
            // the poll above keeps its code.
            if (code == CURLE_OK) {
                int left = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                    if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) code = msg->data.result;
            }
            curl_multi_remove_handle(multi, h);
            curl_multi_cleanup(multi);
        } else {
            code = curl_easy_perform(h);
        }
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.headers = std::move(t.headers);
        curl_easy_cleanup(h);
        // fclose runs whatever the outcome and may be the first to report a full disk, since it
        // flushes buffered bytes.
        if (std::fclose(t.file) != 0 && code == CURLE_OK && t.ioError == 0)
            t.ioError = errno != 0 ? errno : EIO;
        // Keeps the later fclose, which serves a failed curl_easy_init, from closing the file
        // twice.
        t.file = nullptr;
        r.ioError = t.ioError;
        // The order picks the cause to report. A refused piece comes back as a general write
        // error, so tooLarge is tested before the code; stall and cancel share one code and
        // t.stalled tells them apart. A cancel leaves error empty.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.tooLarge = true;
            r.error = "The download exceeds its limit of " + std::to_string(maxBytes) + " bytes.";
        } else if (code == CURLE_ABORTED_BY_CALLBACK && t.stalled) {
            r.timedOut = true;
            r.error = "The operation has timed out.";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            r.cancelled = true;
        } else if (r.ioError != 0) {
            r.error = "cannot write " + part + ": " + std::strerror(r.ioError);
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.timedOut = true;
            r.error = "The operation has timed out.";
        } else if (code != CURLE_OK) {
            r.error = curl_easy_strerror(code);
        } else if (r.status < 200 || r.status >= 300) {
            // To libcurl an error status is a completed transfer, so it is turned into a failure
            // here.
            r.error = "The remote server returned an error: (" + std::to_string(r.status) + ").";
        }
        if (r.ok()) {
            std::error_code ec;
            // An older file at the destination stays until this rename, so a download that failed
            // earlier leaves it as it was.
            fs::rename(part, destination, ec);
            if (ec) {
                r.ioError = ec.value();
                r.error = "cannot move the download to " + destination + ": " + ec.message();
            }
        }
    }
    if (t.file) std::fclose(t.file);
    if (!r.ok()) {
        std::error_code ec;
        fs::remove(part, ec);
    }
    {
        // Published before the completion runs, so result() called from it already returns this
        // download's outcome.
        std::lock_guard lock(state->mutex);
        state->result = r;
    }
    if (completion) completion(r);
    // Comes last, because a new Start may go ahead from this moment.
    state->busy = false;
}

}  // namespace engine
