/*
 * Answers GET requests on the loopback address, from bodies put in memory first and from files
 * below a root second. Faults set for a path change its answer: a redirect comes before a forced
 * status, then an endless body, then a stalled or shortened one. The handler runs off the caller's
 * thread, so the maps are guarded by mutex_; it copies the path's faults under the lock and sends
 * its answer without it.
 */
#include "engine/net/FileServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The path below the root, or none when it is rooted, climbs out or names no regular file.
std::optional<fs::path> Inside(const std::string& root, const std::string& requestPath) {
    if (root.empty()) return std::nullopt;
    // The leading slash has to go, since joining a rooted path would replace the root.
    // "/a/../b.png" becomes "b.png", while "/../x" keeps its ".." and is refused below.
    const fs::path relative = fs::path(requestPath).relative_path().lexically_normal();
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    const fs::path full = fs::path(root) / relative;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

}  // namespace

FileServer::FileServer(std::string rootDirectory) : root_(std::move(rootDirectory)) {}

FileServer::~FileServer() {
    Stop();
}

bool FileServer::Start(std::string* error) {
    if (server_) return true;
    // Stop leaves this true; without clearing it, each stall after a restart would end at once.
    stopping_ = false;
    auto server = std::make_unique<httplib::Server>();
    Configure(*server);
    // Bound on the calling thread, so port_ is known and a failure can be reported before the
    // listening thread starts.
    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1";
        return false;
    }
    port_ = port;
    server_ = std::move(server);
    thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    for (int i = 0; i < 2000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void FileServer::Stop() {
    if (!server_) return;
    // Raised before the join, so that handlers inside Pause or an endless body give up instead of
    // holding the server thread. The server is freed last because that thread uses it through a
    // raw pointer.
    stopping_ = true;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

// Keys are compared with the request path, so they need the leading slash, as in "/a.png". An
// empty content type means it is chosen by extension.
void FileServer::Put(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    bodies_[path] = {std::move(body), std::move(contentType)};
}

FileServer::PathFaults FileServer::Faults(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = faults_.find(path);
    return it == faults_.end() ? PathFaults{} : it->second;
}

// Replaces the whole record for the path, while the setters below change their own fields and keep
// the others.
void FileServer::SetFaults(const std::string& path, PathFaults faults) {
    std::lock_guard lock(mutex_);
    faults_[path] = std::move(faults);
}

void FileServer::SetStatus(const std::string& path, int status) {
    std::lock_guard lock(mutex_);
    faults_[path].status = status;
}

void FileServer::SetStall(const std::string& path, int millis, int pieces) {
    std::lock_guard lock(mutex_);
    faults_[path].stallMillis = millis;
    faults_[path].pieces = pieces;
}

void FileServer::SetContentType(const std::string& path, std::string contentType) {
    std::lock_guard lock(mutex_);
    faults_[path].contentType = std::move(contentType);
}

void FileServer::SetShortBody(const std::string& path, bool on) {
    std::lock_guard lock(mutex_);
    faults_[path].shortBody = on;
}

void FileServer::SetEndless(const std::string& path, bool on) {
    std::lock_guard lock(mutex_);
    faults_[path].endless = on;
}

void FileServer::SetRedirect(const std::string& path, std::string location) {
    std::lock_guard lock(mutex_);
    faults_[path].redirect = std::move(location);
}

void FileServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

int FileServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

std::string FileServer::ContentTypeForExtension(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".html" || ext == ".htm") return "text/html";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain";
    return "application/octet-stream";
}

std::optional<std::string> FileServer::Body(const std::string& path, std::string& contentType) const {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = bodies_.find(path); it != bodies_.end()) {
            contentType = it->second.second.empty() ? ContentTypeForExtension(path) : it->second.second;
            return it->second.first;
        }
    }
    const auto file = Inside(root_, path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    contentType = ContentTypeForExtension(path);
    return text.str();
}

// Sleeps in steps of 10 ms so that Stop is noticed soon during a long stall; false means the
// server is stopping.
bool FileServer::Pause(int millis) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void FileServer::Configure(httplib::Server& server) {
    server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        ++total_;
        PathFaults faults;
        {
            std::lock_guard lock(mutex_);
            ++counts_[req.path];
            if (const auto it = faults_.find(req.path); it != faults_.end()) faults = it->second;
        }
        if (!faults.redirect.empty()) {
            res.status = 302;
            res.set_header("Location", faults.redirect);
            return;
        }
        std::string type;
        auto body = Body(req.path, type);
        if (!faults.contentType.empty()) type = faults.contentType;
        // A forced 2xx status still carries the real body if there is one; other statuses, and a
        // missing body, get a small HTML page. Stalls and cuts do not apply on this branch.
        if (faults.status != 0 || !body) {
            res.status = faults.status != 0 ? faults.status : 404;
            if (res.status >= 200 && res.status < 300 && body) {
                res.set_content(*body, type);
            } else {
                res.set_content("<html><body>" + std::to_string(res.status) + "</body></html>", "text/html");
            }
            return;
        }
        // An empty body is left out, because repeating it would never send a byte.
        if (faults.endless && !body->empty()) {
            auto shared = std::make_shared<std::string>(std::move(*body));
            res.set_chunked_content_provider(type, [this, shared](std::size_t, httplib::DataSink& sink) {
                return !stopping_ && sink.write(shared->data(), shared->size());
            });
            return;
        }
        if (faults.stallMillis <= 0 && !faults.shortBody) {
            res.set_content(*body, type);
            return;
        }
        // Shared ownership keeps the bytes alive for the provider, which runs after this handler
        // has returned.
        auto shared = std::make_shared<std::string>(std::move(*body));
        const std::size_t total = shared->size();
        const std::size_t pieces = static_cast<std::size_t>(std::max(1, faults.pieces));
        // Rounded up, so 10 bytes in 3 pieces go out as 4, 4 and 2; the minimum of 1 keeps the
        // size above zero for an empty body.
        const std::size_t piece = std::max<std::size_t>(1, (total + pieces - 1) / pieces);
        res.set_content_provider(
            total, type,
            [this, shared, faults, piece, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // The full length is announced but only half is sent: with 10 bytes and pieces of
                // 4, the writes are 4 and 1, and the call at offset 5 ends the transfer.
                if (faults.shortBody && offset >= total / 2)
                    return false;  // cut: the client sees a short body
                // The first piece goes out at once and the stall comes before each later one, so 3
                // pieces wait twice.
                if (offset > 0 && faults.stallMillis > 0 && !Pause(faults.stallMillis)) return false;
                std::size_t n = std::min(piece, total - offset);
                if (faults.shortBody) n = std::min(n, total / 2 - offset);
                return sink.write(shared->data() + offset, n);
            });
    });
}

}  // namespace engine
