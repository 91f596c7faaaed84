#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/WorkerPool.h"

namespace engine {

class Engine;

struct HttpRequest {
    std::string method = "GET";  // GET, POST or any other verb (sent as written)
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{10000};  // the whole exchange, connecting included
    bool acceptCompressed = false;             // ask for gzip or deflate and unpack the answer
    // Where a successful (2xx) answer's body goes instead of `body`: into this path with ".part"
    // added, moved to the path once complete. On any failure nothing is left there and a file
    // already at the path stays. Empty: the body is kept in memory.
    std::string saveTo;
    // The most body bytes taken (unpacked ones when compressed); 0: no bound. A longer answer,
    // declared or sent, is stopped there and fails as `tooLarge`.
    std::int64_t maxBodyBytes = 0;
};

struct HttpResponse {
    int status = 0;  // HTTP status; 0 when no answer arrived
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;  // why no answer arrived (refused, timed out); empty when one did
    bool timedOut = false;
    bool tooLarge = false;  // the body passed the request's maxBodyBytes
    bool answered() const { return error.empty(); }
};

// An HTTP client on libcurl. Requests run on its own worker threads; each answer is handed to its
// callback on the main thread, in the first frame of the engine after it arrived. A client torn
// down with requests in flight waits for them (each is bounded by its timeout) and drops their
// callbacks.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(Engine& engine, std::size_t threads = 4);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(HttpRequest request, Callback callback);
    // Hands a made-up answer to the callback at the next frame, like a real one (refusals made
    // before anything is sent).
    void Reply(HttpResponse response, Callback callback);
    // Requests sent whose callbacks have not run yet.
    int InFlight() const { return inFlight_.load(); }
    // Waits until no request is on the wire (answers may still wait for the next frame), or the
    // bound has passed; false when the bound passed. The headless host calls it between frames.
    bool WaitForAnswers(std::chrono::milliseconds bound);
    // Runs the callbacks of the answers that have arrived (the engine's frame does it).
    void DeliverAnswers();

    // The blocking exchange itself, on the calling thread.
    static HttpResponse Perform(const HttpRequest& request);

private:
    struct Done {
        Callback callback;
        HttpResponse response;
    };

    Engine& engine_;
    int hook_ = 0;
    std::atomic<int> inFlight_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable onWire_;
    int wire_ = 0;  // guarded by mutex_
    std::deque<Done> done_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    WorkerPool pool_;  // last: joined first, while the members above still exist
};

}  // namespace engine
