/*
 * Moves each accepted socket between a waiting list, a ready queue and the workers that serve it,
 * so a connection costs a thread only while a request is being handled. A single poll thread
 * watches the waiting sockets and queues the readable ones; a worker takes one, runs the serve
 * callback over a stream with deadlines, then closes it or hands it back to the waiting list. One
 * mutex guards the lists and counters and is released around polling and serving. An eventfd
 * interrupts the poll when the list changes or the dispatcher stops.
 */
#include "engine/backend/ConnectionDispatcher.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine::backend {

namespace {

using Clock = std::chrono::steady_clock;

// The outcome of a wake-up or a refusal nobody waits for.
void Ignore(ssize_t) {}

// Rounds up, so 0.3 ms left gives 1 and only a deadline that has been reached gives 0, which
// WaitFor takes as expired. The cap keeps the value within poll's int; callers loop and compute
// the rest again.
int MillisUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
}

// When the lookup fails, ip and port keep what the caller put in them. An address of another
// family gives an empty ip and leaves the port alone.
void AddressOf(int socket, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(socket, raw, &length) : ::getsockname(socket, raw, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One connection's bytes under the request's deadlines: the request must arrive whole within the
// read timeout from its start, however slowly it trickles in, and the answer must leave within the
// write timeout. Never blocks past them.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int socket, const ConnectionDispatcher::Settings& settings)
        : socket_(socket), settings_(settings) {}

    // The buffer is left as it is, since it may already hold the start of the next pipelined
    // request. Those bytes were counted when they were received, under the request before.
    void BeginRequest() {
        readDeadline_ = Clock::now() + settings_.readTimeout;
        writing_ = false;
        requestBytes_ = 0;
    }
    bool buffered() const { return begin_ < end_; }
    // A deadline passed or the request grew past its bound: the connection is not to be trusted.
    bool failed() const { return failed_; }
    bool timedOut() const { return timedOut_; }

    bool is_readable() const override { return buffered() || WaitFor(POLLIN, readDeadline_); }
    bool is_writable() const override { return WaitFor(POLLOUT, WriteDeadline()); }

    ssize_t read(char* ptr, size_t size) override {
        if (size == 0) return 0;
        if (buffered()) return TakeBuffered(ptr, size);
        for (;;) {
            if (requestBytes_ >= settings_.maxRequestBytes) {
                failed_ = true;
                return -1;
            }
            // Large reads (a body) go straight to the caller; small ones (lines) through the buffer.
            const bool direct = size >= sizeof buffer_;
            // The direct path is reached only with an empty buffer, so bytes cannot overtake each
            // other. A one-byte read instead receives up to 4096 bytes and returns one; the
            // following reads are answered from the rest without a system call.
            const ssize_t n =
                ::recv(socket_, direct ? ptr : buffer_, direct ? size : sizeof buffer_, MSG_DONTWAIT);
            if (n > 0) {
                requestBytes_ += static_cast<std::size_t>(n);
                if (direct) return n;
                begin_ = 0;
                end_ = static_cast<std::size_t>(n);
                return TakeBuffered(ptr, size);
            }
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(POLLIN, readDeadline_)) return -1;
        }
    }

    // May send only part of the data and return that count. The caller's next write gets the same
    // deadline, so many small partial sends do not extend the time for the answer.
    ssize_t write(const char* ptr, size_t size) override {
        const Clock::time_point deadline = WriteDeadline();
        for (;;) {
            const ssize_t n = ::send(socket_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(POLLOUT, deadline)) return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        AddressOf(socket_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        AddressOf(socket_, false, ip, port);
    }
    socket_t socket() const override { return socket_; }

private:
    ssize_t TakeBuffered(char* ptr, size_t size) {
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }
    // The answer's deadline starts with its first byte.
    Clock::time_point WriteDeadline() const {
        // A writability check also starts this clock, not just a write. That check is const, hence
        // the mutable fields.
        if (!writing_) {
            writing_ = true;
            writeDeadline_ = Clock::now() + settings_.writeTimeout;
        }
        return writeDeadline_;
    }
    // A poll that ends with nothing ready goes round again, so the clock alone decides whether
    // time has run out. This also covers interrupted polls and waits longer than the cap of
    // MillisUntil.
    bool WaitFor(short events, Clock::time_point deadline) const {
        for (;;) {
            const int ms = MillisUntil(deadline);
            if (ms <= 0) {
                failed_ = timedOut_ = true;
                return false;
            }
            pollfd p{socket_, events, 0};
            const int r = ::poll(&p, 1, ms);
            if (r > 0) return true;  // a hang-up or an error shows in the next recv or send
            if (r < 0 && errno != EINTR) {
                failed_ = true;
                return false;
            }
        }
    }

    const int socket_;
    // Refers to the dispatcher's own settings, which outlive the stream because the workers are
    // joined before the dispatcher goes away.
    const ConnectionDispatcher::Settings& settings_;
    char buffer_[4096];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t requestBytes_ = 0;
    Clock::time_point readDeadline_{};
    mutable Clock::time_point writeDeadline_{};
    mutable bool writing_ = false;
    mutable bool failed_ = false;
    mutable bool timedOut_ = false;
};

}  // namespace

ConnectionDispatcher::ConnectionDispatcher(Settings settings, Serve serve, std::string refusal)
    : settings_(settings), serve_(std::move(serve)), refusal_(std::move(refusal)) {
    // Must come before the thread starts, because the poll loop reads the descriptor without
    // further checks. If it is -1, poll skips that slot and the loop notices changes at its next
    // timeout.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    poller_ = std::thread([this] { PollLoop(); });
}

ConnectionDispatcher::~ConnectionDispatcher() {
    Stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ConnectionDispatcher::Close(int socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// Wakes add up in the eventfd counter, so several before the poll loop runs cost it a single read.
void ConnectionDispatcher::Wake() {
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0) Ignore(::write(wakeFd_, &one, sizeof one));
}

void ConnectionDispatcher::Add(int socket) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            Close(socket);
            return;
        }
        waiting_.push_back({socket, Clock::now() + settings_.idleTimeout, 0});
    }
    // The poll in progress works on a copy of the list that lacks this socket, so it has to be
    // restarted to watch it.
    Wake();
}

void ConnectionDispatcher::Stop() {
    {
        // Setting the flag under the lock keeps a worker from testing it, finding it false and
        // then going to sleep just after the notification. The lock is released before the joins,
        // since the threads need it to finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
    work_.notify_all();
    if (poller_.joinable()) poller_.join();
    // Only the poll loop starts workers, and it has ended.
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
    std::lock_guard lock(mutex_);
    for (const Waiting& w : waiting_) Close(w.socket);
    for (const Ready& r : ready_) Close(r.socket);
    waiting_.clear();
    ready_.clear();
}

ConnectionDispatcher::Stats ConnectionDispatcher::stats() const {
    std::lock_guard lock(mutex_);
    return {static_cast<int>(waiting_.size()),
            static_cast<int>(ready_.size()),
            busy_,
            static_cast<int>(workers_.size()),
            refused_,
            dropped_};
}

// Runs with the mutex held, so a send that blocked would stall every worker and the poll loop.
// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
void ConnectionDispatcher::Refuse(int socket) {
    // Best effort and never waiting: the client may not even read it.
    Ignore(::send(socket, refusal_.data(), refusal_.size(), MSG_DONTWAIT | MSG_NOSIGNAL));
    Close(socket);
}

void ConnectionDispatcher::Enqueue(int socket, int served) {
    if (static_cast<int>(ready_.size()) >= settings_.queue) {
        ++refused_;
        Refuse(socket);
        return;
    }
    ready_.push_back({socket, served});
    // Workers are started as the load asks for them, up to the setting.
    if (static_cast<int>(ready_.size()) > idleWorkers_ &&
        static_cast<int>(workers_.size()) < settings_.workers)
        workers_.emplace_back([this] { WorkerLoop(); });
    work_.notify_one();
}

void ConnectionDispatcher::PollLoop() {
    std::vector<pollfd> fds;
    for (;;) {
        std::size_t count = 0;
        // Bounds the sleep to a second even with no deadline near.
        Clock::time_point next = Clock::now() + std::chrono::seconds(1);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Past the cap the longest waiting go first: a flood of silent connections cannot keep
            // a new one out.
            const std::size_t cap = static_cast<std::size_t>(std::max(settings_.maxWaitingConnections, 1));
            while (waiting_.size() > cap) {
                Close(waiting_.front().socket);
                waiting_.erase(waiting_.begin());
                ++dropped_;
            }
            count = waiting_.size();
            // Slot 0 is the wake-up descriptor, so waiting_[i] is polled at fds[i + 1]. The
            // trimming above must come first, or the indexes would no longer match.
            fds.assign(count + 1, pollfd{});
            fds[0] = {wakeFd_, POLLIN, 0};
            for (std::size_t i = 0; i < count; ++i) {
                fds[i + 1] = {waiting_[i].socket, POLLIN, 0};
                next = std::min(next, waiting_[i].deadline);
            }
        }
        // Runs without the lock, so connections can be appended meanwhile. They land behind the
        // first `count` entries and leave the index mapping intact.
        const int r = ::poll(fds.data(), fds.size(), MillisUntil(next));
        // Unless the counter is read back to zero, the descriptor stays readable and every later
        // poll returns at once.
        if (r > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t drained = 0;
            Ignore(::read(wakeFd_, &drained, sizeof drained));
        }
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        const Clock::time_point now = Clock::now();
        std::vector<Waiting> still;
        still.reserve(waiting_.size());
        // The first `count` entries are those polled: only this loop removes entries.
        for (std::size_t i = 0; i < waiting_.size(); ++i) {
            const Waiting& w = waiting_[i];
            // Entries added during the poll have no slot and wait for the next round. A hang-up or
            // error also counts as an event, and the worker finds it when it reads. Events are
            // tested before the deadline, so a request arriving just as the idle time ends is
            // still served.
            const short events = i < count && r > 0 ? fds[i + 1].revents : 0;
            if (events != 0) {
                Enqueue(w.socket, w.served);
            } else if (i < count && w.deadline <= now) {
                ++dropped_;
                Close(w.socket);
            } else {
                still.push_back(w);
            }
        }
        waiting_.swap(still);
    }
}

void ConnectionDispatcher::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        work_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        --idleWorkers_;
        // Stopping wins over queued work: connections still in ready_ are left for Stop to close.
        if (stopping_) return;
        const Ready job = ready_.front();
        ready_.pop_front();
        ++busy_;
        lock.unlock();
        int served = job.served;
        bool timedOut = false;
        const bool keep = ServeConnection(job.socket, served, timedOut);
        lock.lock();
        --busy_;
        if (timedOut) ++dropped_;
        if (keep && !stopping_) {
            // The idle time starts afresh, while the served count travels with the connection so
            // that its request limit holds across workers.
            waiting_.push_back({job.socket, Clock::now() + settings_.idleTimeout, served});
            Wake();
        } else {
            Close(job.socket);
        }
    }
}

bool ConnectionDispatcher::ServeConnection(int socket, int& served, bool& timedOut) {
    // The buffer lives only for this visit. Bytes in it have left the socket and would not make
    // poll report it readable, so the connection may go back to waiting only once the buffer is
    // empty.
    DeadlineStream stream(socket, settings_);
    do {
        stream.BeginRequest();
        // Counted before serving, so the callback knows in time that its answer is the last. With
        // a limit of 100, a connection returning with 99 served becomes 100 here and is closed
        // after this request.
        const bool last = ++served >= settings_.requestsPerConnection;
        bool closed = false;
        const bool ok = serve_(stream, last, closed);
        timedOut = stream.timedOut();
        if (!ok || closed || last || stream.failed()) return false;
    } while (stream.buffered());  // a pipelined request is already here
    return true;
}

}  // namespace engine::backend
