// Slow and silent clients on the backend's port: they must not keep a normal client out. The
// clients are raw sockets the test holds; the timeouts are settings, made short where a test waits
// for one to pass.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/BackendServer.h"
#include "engine/net/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::backend::BackendServer;
using engine::backend::ConnectionDispatcher;
using namespace std::chrono_literals;

namespace {

// A loopback connection that sends only what the test tells it to.
class RawConnection {
public:
    // A failed socket or connect is not reported here; it only leaves connected() false, so a test
    // has to ask. The check on fd_ comes first and keeps connect from being called without a
    // descriptor.
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing the descriptor is also how a test makes a client leave: resetting the pointer that
    // holds it ends the connection as the server sees it.
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time, so the tests keep groups of
    // connections in a vector of unique_ptr.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it SIGPIPE
    // would end the whole test process, and the trickling case counts on getting false instead.
    bool Send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until the server closes its side (or, with `until`, sends that text) or `within`
    // passes; true when it did.
    bool ReadUntilClosed(std::chrono::milliseconds within, std::string* received = nullptr,
                         const char* until = nullptr) {
        // The deadline is fixed once, before the loop, so bytes that keep arriving do not extend
        // it.
        const auto end = std::chrono::steady_clock::now() + within;
        for (;;) {
            // The search runs over everything received so far, not just the last read, so a marker
            // split between two reads is still found. Without `received`, `until` has no effect.
            if (until && received && received->find(until) != std::string::npos) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the top, where the time left decides.
            // Less than a millisecond left is cut to 0 there and returns false.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;  // closed, or reset
            if (received) received->append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Content-Length is taken from the serialized body, so the request is complete as sent. It asks
// for no close, and HTTP/1.1 then keeps the connection open after the answer.
std::string LoginRequest(const std::string& customId) {
    const std::string body =
        nlohmann::json{{"TitleId", "TOLVANNE"}, {"CustomId", customId}, {"CreateAccount", true}}.dump();
    return "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A request that has begun and stops before its headers end.
const std::string kStalledRequest = "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// Blocks until the answer or the timeout, so a login stuck behind held connections fails its test
// after three seconds instead of hanging it.
int Login(const BackendServer& server, const std::string& customId) {
    HttpRequest r;
    r.method = "POST";
    r.url = server.url() + "/Client/LoginWithCustomID";
    r.body = nlohmann::json{{"TitleId", "TOLVANNE"}, {"CustomId", customId}, {"CreateAccount", true}}.dump();
    r.timeout = 3000ms;
    return HttpClient::Perform(r).status;
}

// The server's threads report what they hold; the test waits for that state, not for a time.
template <class Condition>
bool WaitUntil(Condition condition) {
    // Five seconds is only the ceiling: the condition is tried about once a millisecond, and the
    // wait ends as soon as it holds.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::unique_ptr<BackendServer> StartServer(const ConnectionDispatcher::Settings& connections) {
    BackendServer::Options options;
    options.dbPath = ":memory:";
    options.connections = connections;
    auto server = std::make_unique<BackendServer>(options);
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return the server.
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
}

TEST(BackendConnectionsTest, SilentAndStalledClientsLeaveTheServerToALogin) {
    const ConnectionDispatcher::Settings defaults;
    auto server = StartServer(defaults);
    // Twice as many silent clients as there are workers, and half as many stalled requests.
    std::vector<std::unique_ptr<RawConnection>> held;
    // With 8 workers, for example, this opens 16 silent connections and the next loop adds 4
    // stalled ones, 20 in total.
    for (int i = 0; i < 2 * defaults.workers; ++i)
        held.push_back(std::make_unique<RawConnection>(server->port()));
    for (int i = 0; i < defaults.workers / 2; ++i) {
        held.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(held.back()->Send(kStalledRequest));
    }
    for (const auto& c : held) ASSERT_TRUE(c->connected());
    EXPECT_EQ(Login(*server, "while-others-stall"), 200);
    // A login could also succeed because others had been turned away; zero refusals rules that
    // out.
    EXPECT_EQ(server->connectionStats().refused, 0);
}

TEST(BackendConnectionsTest, ARequestMustArriveWholeWithinTheReadTimeout) {
    ConnectionDispatcher::Settings settings;
    settings.workers = 2;
    // Both timeouts are shortened, so a connection is due to be closed well inside the waits
    // below, whichever of the two applies to it.
    settings.readTimeout = 200ms;
    settings.idleTimeout = 200ms;
    auto server = StartServer(settings);
    struct {
        const char* what;
        std::string start;
        bool trickle;
    } cases[] = {
        {"silent", "", false},
        {"stalled in its headers", kStalledRequest, false},
        // A byte at a time, each well within the timeout: the whole request is not.
        {"trickling", kStalledRequest, true},
    };
    for (const auto& c : cases) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.connected()) << c.what;
        if (!c.start.empty()) {
            ASSERT_TRUE(connection.Send(c.start)) << c.what;
        }
        bool closed = false;
        if (c.trickle) {
            // Each round sends one byte and listens for 20 ms, a tenth of the read timeout, so
            // about ten bytes fit into 200 ms. A timer restarted by each byte would never fire,
            // and the loop would give up after 250 rounds, about 5 s. A failed send counts as
            // closed too.
            for (int i = 0; i < 250 && !closed; ++i)
                closed = !connection.Send("X") || connection.ReadUntilClosed(20ms);
        } else {
            closed = connection.ReadUntilClosed(5s);
        }
        EXPECT_TRUE(closed) << c.what;
    }
    EXPECT_EQ(Login(*server, "after-the-slow-ones"), 200);
    // One drop for each of the three cases at least.
    EXPECT_GE(server->connectionStats().dropped, 3);
}

TEST(BackendConnectionsTest, PastTheQueueAConnectionIsRefusedInTheErrorForm) {
    ConnectionDispatcher::Settings settings;
    // One worker and one place in the queue fix what happens to each client: the first is being
    // served, the second waits, the third is refused.
    settings.workers = 1;
    settings.queue = 1;
    auto server = StartServer(settings);
    auto stalled = std::make_unique<RawConnection>(server->port());
    ASSERT_TRUE(stalled->Send(kStalledRequest));
    // The stalled request must hold the worker before the next client connects, or that client
    // could be served at once and never queue.
    ASSERT_TRUE(WaitUntil([&] { return server->connectionStats().busy == 1; }));
    RawConnection queued(server->port());
    ASSERT_TRUE(queued.Send(LoginRequest("queued")));
    ASSERT_TRUE(WaitUntil([&] { return server->connectionStats().queued == 1; }));

    RawConnection refused(server->port());
    ASSERT_TRUE(refused.Send(LoginRequest("refused")));
    std::string answer;
    // No marker is passed, so true here means the server closed the connection itself after its
    // answer.
    ASSERT_TRUE(refused.ReadUntilClosed(5s, &answer));
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    const auto body = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
    ASSERT_TRUE(body.is_object()) << answer;
    EXPECT_EQ(body.value("errorCode", 0), 1123);
    EXPECT_EQ(body.value("error", ""), "ServiceUnavailable");
    EXPECT_EQ(server->connectionStats().refused, 1);

    // The stalled client goes; the queued one is served.
    stalled.reset();
    std::string served;
    EXPECT_TRUE(queued.ReadUntilClosed(5s, &served, "\r\n\r\n"));  // kept alive: the headers will do
    EXPECT_EQ(served.rfind("HTTP/1.1 200", 0), 0u) << served;
}

TEST(BackendConnectionsTest, PastTheCapTheLongestWaitingConnectionsAreClosed) {
    ConnectionDispatcher::Settings settings;
    settings.maxWaitingConnections = 4;
    auto server = StartServer(settings);
    std::vector<std::unique_ptr<RawConnection>> silent;
    // Six connections against a cap of four are two too many, so the two opened first, 0 and 1,
    // are the ones to go.
    for (int i = 0; i < 6; ++i) {
        silent.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    EXPECT_TRUE(silent[0]->ReadUntilClosed(5s));
    EXPECT_TRUE(silent[1]->ReadUntilClosed(5s));
    // The login needs a connection of its own while silent clients are still held, so it shows
    // that a full house gives way to a newcomer.
    EXPECT_EQ(Login(*server, "a-newcomer"), 200);
}

}  // namespace
