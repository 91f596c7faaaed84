#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace engine {

// A plain-HTTP file server on 127.0.0.1 only, for tests and the host's --serve: it answers GET
// requests with the files of one folder (never outside it) or with bodies put in memory. Fault
// switches per path make the download failure paths reachable: a chosen status code, a chosen
// Content-Type, a body sent in pieces with pauses (a stall), a body cut short of its declared
// length, a body that never ends, and a redirect. Safe to change while requests run.
class FileServer {
public:
    struct PathFaults {
        int status = 0;           // 0: the normal answer
        std::string contentType;  // empty: chosen from the file's extension
        int stallMillis = 0;      // pause before each piece after the first
        int pieces = 2;           // pieces the body is sent in when it stalls
        bool shortBody = false;   // declare the whole length, send half, close
        bool endless = false;     // chunked, no length: the body again and again until the client goes
        std::string redirect;     // answer 302 to this location
    };

    explicit FileServer(std::string rootDirectory = {});
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    bool Start(std::string* error = nullptr);  // a free port
    void Stop();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A body served at the path (leading "/"), before the folder's files.
    void Put(const std::string& path, std::string body, std::string contentType = {});
    PathFaults Faults(const std::string& path) const;  // the default when none are set
    void SetFaults(const std::string& path, PathFaults faults);
    void ClearFaults();
    // One switch of a path, the others kept.
    void SetStatus(const std::string& path, int status);
    void SetStall(const std::string& path, int millis, int pieces = 2);
    void SetContentType(const std::string& path, std::string contentType);
    void SetShortBody(const std::string& path, bool on);
    void SetEndless(const std::string& path, bool on);
    void SetRedirect(const std::string& path, std::string location);
    // GET requests that reached the path.
    int RequestCount(const std::string& path) const;
    int TotalRequests() const { return total_.load(); }

    static std::string ContentTypeForExtension(const std::string& path);

private:
    void Configure(httplib::Server& server);
    std::optional<std::string> Body(const std::string& path, std::string& contentType) const;
    bool Pause(int millis) const;

    std::string root_;
    mutable std::mutex mutex_;
    std::map<std::string, PathFaults> faults_;
    std::map<std::string, std::pair<std::string, std::string>> bodies_;
    std::map<std::string, int> counts_;
    std::atomic<int> total_ = 0;
    std::atomic<bool> stopping_ = false;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

}  // namespace engine
