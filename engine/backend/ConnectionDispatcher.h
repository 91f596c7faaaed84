#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Stream;
}

namespace engine::backend {

// The connections of an HTTP server, so that slow or silent clients cannot take its workers from
// the others. A connection whose request has not begun waits in one poll set and holds no worker;
// once bytes arrive, a worker takes it and serves one request, which must arrive whole within the
// read timeout and be answered within the write timeout, else the connection is closed. Between
// requests of a kept-alive connection it waits again, up to the idle timeout.
// Work waiting for a worker is bounded: past the queue a connection is answered with the refusal
// at once and closed; past the cap of waiting connections the one that waited longest is closed.
class ConnectionDispatcher {
public:
    struct Settings {
        int workers = 32;                        // started as the load needs them
        int queue = 64;                          // readable connections waiting for a worker
        int maxWaitingConnections = 256;         // connections between requests
        int requestsPerConnection = 100;         // then the connection is closed
        std::size_t maxRequestBytes = 2u << 20;  // request line, headers and body
        std::chrono::milliseconds readTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
        std::chrono::milliseconds idleTimeout{5000};
    };

    // Serves one request of the stream; `last`: the answer closes the connection. False, or
    // `closed` set, ends the connection.
    using Serve = std::function<bool(httplib::Stream& stream, bool last, bool& closed)>;

    struct Stats {
        int waiting = 0;  // between requests
        int queued = 0;   // readable, waiting for a worker
        int busy = 0;     // being served
        int workers = 0;
        std::int64_t refused = 0;  // answered with the refusal, queue full
        std::int64_t dropped = 0;  // closed for a timeout (idle, read, write) or the waiting cap
    };

    // `refusal` is the whole HTTP answer sent to a connection refused for a full queue.
    ConnectionDispatcher(Settings settings, Serve serve, std::string refusal);
    ~ConnectionDispatcher();
    ConnectionDispatcher(const ConnectionDispatcher&) = delete;
    ConnectionDispatcher& operator=(const ConnectionDispatcher&) = delete;

    // Takes an accepted connection; it is closed here in the end.
    void Add(int socket);
    // Closes every connection; the requests being served finish first (within their timeouts).
    void Stop();
    Stats stats() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        int socket;
        Clock::time_point deadline;
        int served;
    };
    struct Ready {
        int socket;
        int served;
    };

    void PollLoop();
    void WorkerLoop();
    // Serves requests while their bytes are at hand; true when the connection waits for more.
    bool ServeConnection(int socket, int& served, bool& timedOut);
    void Enqueue(int socket, int served);  // under the lock
    void Refuse(int socket);
    void Wake();
    static void Close(int socket);

    const Settings settings_;
    const Serve serve_;
    const std::string refusal_;

    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::vector<Waiting> waiting_;  // oldest first; only the poll loop removes entries
    std::deque<Ready> ready_;
    std::vector<std::thread> workers_;
    int idleWorkers_ = 0;
    int busy_ = 0;
    std::int64_t refused_ = 0;
    std::int64_t dropped_ = 0;
    bool stopping_ = false;
    int wakeFd_ = -1;
    std::thread poller_;
};

}  // namespace engine::backend
