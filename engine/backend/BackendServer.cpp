#include "engine/backend/BackendServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/backend/BackendError.h"
#include "engine/diag/Debug.h"
#include "engine/io/DamagedFile.h"
#include "engine/io/PrivateFiles.h"
#include "engine/platform/SecureRandom.h"

namespace engine::backend {

using nlohmann::json;

// The result of a call before it becomes an httplib response. The body built by Ok or Fail repeats
// the HTTP status as "code", so the two have to agree.
struct BackendServer::Answer {
    int http = 200;
    json body;
};

namespace {

// One prepared statement; values are always bound, never spliced into the text.
class Statement {
public:
    // A statement that fails to prepare leaves stmt_ null. Step and Run then return false, so
    // callers see a failed query rather than a crash, and finalizing null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is why
    // callers may bind temporaries such as k.get<std::string>().
    Statement& Bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // True while there is a row to read. The end of the rows and an error both give false, so a
    // caller that must tell them apart has to ask sqlite3_errcode.
    bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // For statements run for their effect: one step carries out the whole write, and a row that
    // comes back is ignored.
    bool Run() {
        if (!stmt_) return false;
        const int rc = sqlite3_step(stmt_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // The text is fetched before its size, because sqlite3_column_bytes then counts the UTF-8 form
    // just produced. A NULL column reads as an empty string.
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

BackendServer::Answer Ok(json data) {
    return {200, {{"code", 200}, {"status", "OK"}, {"data", std::move(data)}}};
}

// Builds the error envelope. Codes without a case of their own answer 400, so AccountNotFound
// gives HTTP 400 with errorCode 1001, and clients must look at errorCode to tell such refusals
// apart.
BackendServer::Answer Fail(BackendErrorCode code, const std::string& message) {
    int http = 400;
    std::string status = "BadRequest";
    switch (code) {
        case BackendErrorCode::NotAuthenticated:
            http = 401;
            status = "Unauthorized";
            break;
        case BackendErrorCode::NotFound:
            http = 404;
            status = "NotFound";
            break;
        case BackendErrorCode::RequestTooLarge:
            http = 413;
            status = "PayloadTooLarge";
            break;
        case BackendErrorCode::ServiceUnavailable:
            http = 503;
            status = "ServiceUnavailable";
            break;
        case BackendErrorCode::TooManyRequests:
            http = 429;
            status = "TooManyRequests";
            break;
        case BackendErrorCode::Unknown:
            http = 500;
            status = "InternalServerError";
            break;
        default:
            break;
    }
    return {http,
            {{"code", http},
             {"status", status},
             {"error", ToString(code)},
             {"errorCode", static_cast<int>(code)},
             {"errorMessage", message}}};
}

// UTC text for whole seconds, hence the fixed ".000": 0 gives "1970-01-01T00:00:00.000Z". gmtime_r
// fills the local tm, so threads do not share a buffer.
std::string IsoTime(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return buf;
}

// A missing field and one of another type both read as empty, so callers have one case to refuse.
std::string Text(const json& body, const char* name) {
    auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts; 1 and "true" read as false.
bool Flag(const json& body, const char* name) {
    auto it = body.find(name);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// The length a text takes in an answer.
std::size_t JsonTextSize(const std::string& text) {
    // Counts the quotes and escapes too: the three characters a"b take 6 bytes, two for the quotes
    // around them and one for the backslash. Invalid UTF-8 is replaced instead of throwing.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace).size();
}

// Extended result codes keep the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
// Comparing the whole value would miss the extended forms.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Connections are handed to the dispatcher as they are accepted.
class InlineQueue final : public httplib::TaskQueue {
public:
    // Runs the task on the accepting thread itself. That is enough because the task is Front's
    // process_and_close_socket, which only passes the socket on.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

}  // namespace

// The HTTP layer: httplib parses and routes; the dispatcher owns the connections and their timing.
class BackendServer::Front final : public httplib::Server {
public:
    // The dispatcher calls back into process_request for the parsing and routing of a request. The
    // callback holds this, so a Front must stay where it was built and outlive the dispatcher's
    // work.
    Front(ConnectionDispatcher::Settings settings, std::string refusal)
        : dispatcher_(
              settings,
              [this](httplib::Stream& stream, bool last, bool& closed) {
                  return process_request(stream, last, closed, nullptr);
              },
              std::move(refusal)) {
        // httplib takes ownership of the returned queue and deletes it when the accepting loop
        // ends.
        new_task_queue = [] { return new InlineQueue; };
    }
    // The dispatcher's callback uses the httplib::Server base, so the work is stopped here, before
    // members and base are destroyed. After Shutdown this is a second Stop.
    ~Front() override { dispatcher_.Stop(); }
    // After the accepting loop has ended.
    void Shutdown() { dispatcher_.Stop(); }
    ConnectionDispatcher::Stats stats() const { return dispatcher_.stats(); }

private:
    // Takes the place of httplib's own serve-and-close step. The socket belongs to the dispatcher
    // from here on, and the accepting loop goes straight back to waiting.
    bool process_and_close_socket(socket_t sock) override {
        dispatcher_.Add(sock);
        return true;
    }

    ConnectionDispatcher dispatcher_;
};

// Opens neither the database nor a socket; Start does both. random_ draws the injected failures
// and stands in when the system's random source fails.
BackendServer::BackendServer(Options options)
    : options_(std::move(options)), random_(std::random_device{}()) {
    content_.SetFolder(options_.contentDir);
}

// Stop comes first: the listener and its connections must have ended before the database they use
// is closed.
BackendServer::~BackendServer() {
    Stop();
    if (db_) sqlite3_close(db_);
}

// The clock for session expiry and the creation limit: options_.nowMillis when it is set, else the
// system's. timeOffset_ is left out on purpose of NowSeconds alone, so shifting the reported time
// does not expire tickets.
std::int64_t BackendServer::BaseMillis() const {
    return options_.nowMillis ? options_.nowMillis()
                              : std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
}

// Rounds down for times before 1970 as well: -1500 ms gives -(2499 / 1000) = -2, where a plain
// division would give -1. The offset is added after that, in seconds.
std::int64_t BackendServer::NowSeconds() const {
    const std::int64_t ms = BaseMillis();
    const std::int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return s + timeOffset_.load();
}

// The database is opened once and stays open across Stop, so a later Start only listens again.
// While offline, Start succeeds without a socket and SetOffline(false) opens it.
bool BackendServer::Start(std::string* error) {
    if (!db_ && !OpenDatabase(error)) return false;
    if (offline_) return true;
    return Listen(error);
}

// Tries the file, and if it is damaged moves it aside and tries once more with a fresh one. An
// empty dbPath means a database in memory, which is gone once it is closed.
bool BackendServer::OpenDatabase(std::string* error) {
    const std::string path = options_.dbPath.empty() ? ":memory:" : options_.dbPath;
    bool damaged = false;
    std::string why;
    if (OpenDatabaseFile(path, &why, damaged)) return true;
    // Just damage leads to a move. A file that is locked or cannot be opened may hold good player
    // data, so it stays in place and the error goes to the caller.
    if (!damaged || !options_.moveAsideDamagedDatabase) {
        if (error) *error = why;
        return false;
    }
    std::string moveError;
    const std::string aside = MoveDamagedFileAside(path, &moveError);
    if (aside.empty()) {
        if (error) *error = why + "; it cannot be moved aside (" + moveError + ")";
        return false;
    }
    // Recorded before the second attempt, so the place of the old file is known even if the fresh
    // one fails to open.
    movedAside_ = aside;
    Debug::LogError("[Backend] The database " + path + " is unreadable (" + why + "); moved it aside to " +
                    aside + " and started a fresh one.");
    damaged = false;
    if (OpenDatabaseFile(path, error, damaged)) return true;
    return false;
}

bool BackendServer::OpenDatabaseFile(const std::string& path, std::string* error, bool& damaged) {
    damaged = false;
    // Player data: the file is the player's alone (SQLite's -wal and -shm copy its mode).
    if (path != ":memory:" && !PrepareDatabaseFile(path, error)) return false;
    // The shared way out after sqlite3_open: it judges the damage from the result code, and reads
    // the message before closing, since the message belongs to the connection. With db_ null
    // again, a later Start can retry.
    auto fail = [&](int rc, const std::string& what) {
        damaged = IsDamage(rc);
        if (error) *error = what + " " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        if (db_) sqlite3_close_v2(db_);  // closes once the open statements are finalized
        db_ = nullptr;
        return false;
    };
    // A new file's set-up (mode, tables, salt) holds no player data: its steps skip their syncs and
    // the finished file is synced once, before any request can write to it.
    const bool empty = path != ":memory:" && IsEmptyDatabaseFile(path);
    // SQLite usually hands back a connection even when opening fails; it carries the error text
    // and still has to be closed, which fail does.
    int rc = sqlite3_open(path.c_str(), &db_);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the database");
    // Two servers may share one file (a standalone one and a game's); each waits for the other.
    sqlite3_busy_timeout(db_, 5000);
    // The level to put back after the set-up, or -1 when syncs were never turned off. The flush
    // further down runs only for a value of 0 or more.
    int synchronous = -1;
    if (empty) {
        Statement mode(db_, "PRAGMA synchronous");
        if (mode.Step()) synchronous = static_cast<int>(mode.Int(0));
    }
    if (synchronous >= 0 &&
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        synchronous = -1;
    if (path != ":memory:") {
        // Opening reads nothing from the file yet, so a file that is no database at all often
        // shows itself first here, as SQLITE_NOTADB.
        rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot prepare the database");
        // Damage that reading the schema does not meet: a page the quick check finds broken.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.Step()) return fail(sqlite3_errcode(db_), "cannot check the database");
        // A sound file gives the single row "ok"; otherwise the first row describes a problem. The
        // query itself succeeded, so there is no error code for fail to judge and damaged is set
        // by hand. The text is put on one line and cut to 160 characters for the log.
        if (std::string verdict = check.Text(0); verdict != "ok") {
            damaged = true;
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            if (error) *error = "the database " + path + " fails its check: " + verdict.substr(0, 160);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return false;
        }
    }
    // One transaction for the schema and the salt: a fresh file syncs once, not at every table.
    // Immediate, so a second server on the file waits here instead of failing the salt's write.
    const char* schema =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS accounts (player_id TEXT PRIMARY KEY, created INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS login_ids (kind TEXT NOT NULL, id_hash TEXT NOT NULL, player_id TEXT NOT "
        "NULL,"
        " PRIMARY KEY (kind, id_hash));"
        "CREATE TABLE IF NOT EXISTS user_data (player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT "
        "NULL,"
        " permission TEXT NOT NULL, PRIMARY KEY (player_id, key));"
        "CREATE TABLE IF NOT EXISTS currencies (player_id TEXT NOT NULL, code TEXT NOT NULL, balance INTEGER "
        "NOT NULL,"
        " PRIMARY KEY (player_id, code));";
    char* message = nullptr;
    // On an error the transaction is left open, and closing the connection in fail rolls it back,
    // so no half-made schema remains.
    rc = sqlite3_exec(db_, schema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // Copied before the free, because SQLite allocated the message; freeing null is allowed.
        const std::string text = message ? message : "";
        sqlite3_free(message);
        return fail(rc, "cannot prepare the database (" + text + ")");
    }
    // The login-id salt is made once per database; login ids are kept only as salted hashes.
    // A salt is drawn only for a database without one: the first random bytes set the generator
    // up, which a start that reads its salt need not wait for.
    {
        Statement read(db_, "SELECT value FROM meta WHERE key = 'salt'");
        if (read.Step()) salt_ = read.Text(0);
    }
    if (salt_.empty()) {
        // 16 bytes make 32 hex digits. The immediate transaction is still open, so a second server
        // cannot store another salt between the read above and this insert.
        const std::string salt = RandomHex(16);
        Statement insert(db_, "INSERT OR IGNORE INTO meta (key, value) VALUES ('salt', ?1)");
        if (insert.Bind(1, salt).Run()) salt_ = salt;
    }
    // Without the salt the stored login hashes could not be matched and known players would look
    // new, so the open fails instead.
    if (salt_.empty()) return fail(sqlite3_errcode(db_), "cannot read the salt of the database");
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare the database");
    if (synchronous >= 0) {
        // Everything into the file itself, then the file and its folder to the disk.
        bool walEmpty = false;
        {
            // The first column is 0 when the checkpoint was not blocked. If another connection
            // held it up, pages may still sit in the -wal file, which is then flushed as well.
            Statement checkpoint(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
            walEmpty = checkpoint.Step() && checkpoint.Int(0) == 0;
        }
        // SQLITE_IOERR does not count as damage, so a failed flush never gets the file moved
        // aside.
        if (!SyncFileAndFolder(path) || (!walEmpty && !SyncFileAndFolder(path + "-wal")))
            return fail(SQLITE_IOERR, "cannot flush the database to the disk");
        const std::string restore = "PRAGMA synchronous=" + std::to_string(synchronous);
        rc = sqlite3_exec(db_, restore.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot prepare the database");
    }
    return true;
}

// Builds a new Front each time and does nothing when one is already there. On a failed bind
// server_ stays empty, so the call can be repeated.
bool BackendServer::Listen(std::string* error) {
    std::lock_guard lock(listenMutex_);
    if (server_) return true;
    // A copy, so the options keep their own value: with a body limit of 1,000,000 bytes the
    // dispatcher is told 1,065,536.
    ConnectionDispatcher::Settings connections = options_.connections;
    // Room for the request line and headers beside the largest body.
    connections.maxRequestBytes = options_.limits.maxBodyBytes + (64u << 10);
    // This refusal is handed over as raw HTTP text, so its Content-Length is counted from the very
    // string that follows the headers.
    const Answer busy = Fail(BackendErrorCode::ServiceUnavailable, "The server is busy; try again");
    const std::string body = busy.body.dump();
    auto server = std::make_unique<Front>(
        connections,
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    Configure(*server);
    // port_ keeps the port of an earlier listen and wins over the option, so clients find the
    // server at the same address after an offline spell. If the system first picked 49213, going
    // back online binds 49213 again. Only a first listen without a configured port takes any free
    // one.
    int port = port_;
    if (port > 0 || options_.port > 0) {
        if (port <= 0) port = options_.port;
        if (!server->bind_to_port("127.0.0.1", port)) {
            if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
            return false;
        }
    } else {
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            if (error) *error = "cannot listen on 127.0.0.1";
            return false;
        }
    }
    port_ = port;
    server_ = std::move(server);
    // The thread works on a plain pointer, which holds because Stop joins it before server_ is
    // reset.
    thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    // The socket listens from bind on; the loop only has to start accepting.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above ends after at most 2000 sleeps of about a millisecond. It also matters to
    // Stop, since httplib's stop acts on a loop that is already running.
    listening_ = true;
    return true;
}

// The order matters: stop ends the accepting loop, the join makes sure no new socket reaches the
// dispatcher, Shutdown ends its work, and only then is the Front destroyed. The database and the
// tickets stay, so a session carries on after listening again.
void BackendServer::Stop() {
    std::lock_guard lock(listenMutex_);
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_->Shutdown();
    server_.reset();
    listening_ = false;
}

// Going online can fail, for instance when another process took the port meanwhile. offline_ is
// already false then, so Start can try the listen again.
bool BackendServer::SetOffline(bool offline) {
    offline_ = offline;
    if (!db_) return true;  // not started yet: Start honours it
    if (offline) {
        Stop();
        return true;
    }
    return Listen(nullptr);
}

// The rate is held to 0..1: -0.2 becomes 0 and 1.7 becomes 1. The code goes into the failures of
// the client calls; the content route answers a plain 503 whatever it is.
void BackendServer::SetFailRate(double rate, int code) {
    failRate_ = rate < 0 ? 0 : rate > 1 ? 1 : rate;
    failCode_ = code;
}

// Sets the limits and routes on a server that is not listening yet.
void BackendServer::Configure(httplib::Server& server) {
    server.set_payload_max_length(options_.limits.maxBodyBytes);
    // The dispatcher keeps the timing; the answers' Keep-Alive header follows it.
    const auto idle = std::chrono::duration_cast<std::chrono::seconds>(options_.connections.idleTimeout);
    // Whole seconds only: an idle time of 500 ms is cut to 0 and raised to 1.
    server.set_keep_alive_timeout(std::max<std::int64_t>(1, idle.count()));
    server.set_keep_alive_max_count(
        static_cast<std::size_t>(std::max(1, options_.connections.requestsPerConnection)));
    // The route takes any call name made of letters, and Handle decides whether it exists. Other
    // paths under /Client/ match no route and get their 404 from the error handler.
    server.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        Answer a = Handle(req.matches[1], req);
        res.status = a.http;
        // Replaces invalid UTF-8 in the answer, where a plain dump would throw and turn the call
        // into a 500.
        res.set_content(a.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    });
    server.Get(R"(/(android|ios)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (InjectFailure()) {
            res.status = 503;
            res.set_content("Injected failure", "text/plain");
            return;
        }
        ContentFolder::Answer a = content_.Get(req.matches[1], req.matches[2]);
        res.status = a.status;
        if (a.status == 200)
            res.set_content(std::move(a.body), "application/octet-stream");
        else
            res.set_content("Not found", "text/plain");
    });
    // Refusals made by the HTTP layer itself (an oversize body, an unknown path) in the same shape.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib runs this handler for error statuses in general, so the refusals written by
        // Handle pass through too and must keep their body.
        if (!res.body.empty()) return;  // the call's own refusal
        const BackendErrorCode code = res.status == 413   ? BackendErrorCode::RequestTooLarge
                                      : res.status == 404 ? BackendErrorCode::NotFound
                                                          : BackendErrorCode::InvalidParams;
        Answer a =
            Fail(code, res.status == 413 ? "The request body is too large" : "The request was refused");
        // Fail picks its status from the code, which may differ from what httplib sends: a 414
        // maps to InvalidParams and would say 400. The body is brought into line with the
        // response.
        a.body["code"] = res.status;
        res.set_content(a.body.dump(), "application/json");
    });
    // An exception that leaves a handler becomes a 500 in the usual envelope, with a fixed message
    // instead of the exception's text.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Answer a = Fail(BackendErrorCode::Unknown, "Internal server error");
        res.status = a.http;
        res.set_content(a.body.dump(), "application/json");
    });
}

// Two upper-case digits per byte, high half first: 0xAF becomes "AF". The fallback takes
// stateMutex_, so call this without holding that lock, as Login does by making the ticket before
// it locks.
std::string BackendServer::RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (!SecureRandomBytes(raw.data(), raw.size())) {
        std::lock_guard lock(stateMutex_);
        for (auto& b : raw) b = static_cast<unsigned char>(random_());
    }
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : raw) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// SHA-256 over salt, kind and id, as 64 lower-case hex digits. The kind is part of the input, so
// the same id gives different hashes for "ios" and "custom"; a lookup must use the kind it was
// stored with. Changing this format would cut existing accounts off from their logins.
std::string BackendServer::HashLoginId(const std::string& kind, const std::string& id) const {
    const std::string input = salt_ + '\n' + kind + '\n' + id;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

// Gives the player of the request's ticket, or an empty string. expired is set just once per
// ticket: the expired ticket is removed here, so its next use is reported as an unknown one.
std::string BackendServer::SessionPlayer(const httplib::Request& req, bool& expired) {
    expired = false;
    const std::string ticket = req.get_header_value("X-Authorization");
    if (ticket.empty()) return {};
    const std::int64_t now = BaseMillis();
    std::lock_guard lock(stateMutex_);
    auto it = sessions_.find(ticket);
    if (it == sessions_.end()) return {};
    if (now < it->second.expiresAtMillis) return it->second.player;
    expired = true;
    // accountSessions_ lists each player's tickets and has to match sessions_, so the ticket
    // leaves both.
    auto& tickets = accountSessions_[it->second.player];
    tickets.erase(std::remove(tickets.begin(), tickets.end(), ticket), tickets.end());
    if (tickets.empty()) accountSessions_.erase(it->second.player);
    // Last, because the player's name read above lives in this entry.
    sessions_.erase(it);
    return {};
}

// A sliding window of 60 seconds per address. With a limit of 3 and creations at 0, 10,000 and
// 20,000 ms, a fourth is refused at 59,999 and allowed at 60,000, when the first one drops out.
bool BackendServer::AllowAccountCreation(const std::string& address) {
    const std::int64_t now = BaseMillis();
    std::lock_guard lock(stateMutex_);
    auto& times = creations_[address];
    while (!times.empty() && times.front() <= now - 60'000) times.pop_front();
    // A refused attempt is not recorded, so repeated tries do not lengthen the wait.
    if (static_cast<int>(times.size()) >= options_.limits.accountsPerAddressPerMinute) return false;
    times.push_back(now);
    // The other addresses' old entries go too, so the map holds only the last minute's.
    for (auto it = creations_.begin(); it != creations_.end();) {
        while (!it->second.empty() && it->second.front() <= now - 60'000) it->second.pop_front();
        // The current address stays in the map, as the entry just added is newer than the cut-off.
        it = it->second.empty() ? creations_.erase(it) : std::next(it);
    }
    return true;
}

// Finds the account behind a login id, or creates it if asked, and then issues a ticket. An
// earlier ticket of the account stays valid until it expires or is pushed out.
BackendServer::Answer BackendServer::Login(const std::string& kind, const std::string& id, bool create,
                                           const std::string& address) {
    if (id.empty() || id.size() > 256) return Fail(BackendErrorCode::InvalidParams, "A login id is required");
    const std::string hash = HashLoginId(kind, id);
    std::string player;
    bool created = false;
    {
        // Held from the lookup to the commit, so two requests with the same new id cannot both
        // find it missing and create two accounts. Between two servers on one file, the primary
        // key of login_ids makes the second insert fail.
        std::lock_guard lock(dbMutex_);
        Statement find(db_, "SELECT player_id FROM login_ids WHERE kind = ?1 AND id_hash = ?2");
        find.Bind(1, kind).Bind(2, hash);
        if (find.Step()) player = find.Text(0);
        if (player.empty()) {
            if (!create) return Fail(BackendErrorCode::AccountNotFound, "User not found");
            if (!AllowAccountCreation(address))
                return Fail(BackendErrorCode::TooManyRequests,
                            "Too many accounts were created from this address; try again in a minute");
            player = RandomHex(8);
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            Statement account(db_, "INSERT INTO accounts (player_id, created) VALUES (?1, ?2)");
            Statement link(db_, "INSERT INTO login_ids (kind, id_hash, player_id) VALUES (?1, ?2, ?3)");
            // The link is tried only after the account row went in, and a failure of either rolls
            // back both, so no account is left without a login id.
            const bool ok = account.Bind(1, player).Bind(2, NowSeconds()).Run() &&
                            link.Bind(1, kind).Bind(2, hash).Bind(3, player).Run();
            sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
            if (!ok) return Fail(BackendErrorCode::Unknown, "The account could not be created");
            created = true;
        }
    }
    const std::string ticket = RandomHex(24);
    // In milliseconds of the unshifted clock: a session of 3600 seconds ends 3,600,000 ms from
    // now.
    const std::int64_t expires = BaseMillis() + options_.limits.sessionSeconds * 1000;
    {
        std::lock_guard lock(stateMutex_);
        sessions_[ticket] = {player, expires};
        auto& tickets = accountSessions_[player];
        tickets.push_back(ticket);
        // The new ticket is at the back, so the oldest login is the one signed out when an account
        // goes over its limit.
        while (static_cast<int>(tickets.size()) > kMaxSessionsPerAccount) {
            sessions_.erase(tickets.front());
            tickets.pop_front();
        }
    }
    return Ok({{"PlayFabId", player}, {"SessionTicket", ticket}, {"NewlyCreated", created}});
}

// The delay applies even when the failure rate is 0, and it is slept before the lock is taken so
// that other requests are not held up.
bool BackendServer::InjectFailure() {
    if (const int ms = latencyMs_.load(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const double rate = failRate_.load();
    if (rate <= 0) return false;
    std::lock_guard lock(stateMutex_);
    // The draw lies in [0, 1), so a rate of 1 fails each time. random_ is shared between threads,
    // hence the lock.
    return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

// Runs one client call. Logins and the remote config need no ticket and are answered first; the
// other calls pass the ticket check and then run under dbMutex_.
BackendServer::Answer BackendServer::Handle(const std::string& call, const httplib::Request& req) {
    if (InjectFailure()) {
        const auto code = static_cast<BackendErrorCode>(failCode_.load());
        return Fail(code, std::string("Injected failure: ") + ToString(code));
    }
    // Parsing without exceptions marks bad input as discarded. An empty body would be discarded
    // too, so it is replaced by an empty object and a call such as GetTime can be posted without
    // one.
    json body = json::parse(req.body, nullptr, false);
    if (req.body.empty()) body = json::object();
    if (body.is_discarded() || !body.is_object())
        return Fail(BackendErrorCode::InvalidParams, "The body is not a JSON object");

    if (call == "LoginWithAndroidDeviceID" || call == "LoginWithIOSDeviceID" || call == "LoginWithCustomID") {
        if (Text(body, "TitleId") != options_.titleId)
            return Fail(BackendErrorCode::InvalidParams, "Unknown title");
        if (call == "LoginWithAndroidDeviceID")
            return Login("android", Text(body, "AndroidDeviceId"), Flag(body, "CreateAccount"),
                         req.remote_addr);
        if (call == "LoginWithIOSDeviceID")
            return Login("ios", Text(body, "DeviceId"), Flag(body, "CreateAccount"), req.remote_addr);
        return Login("custom", Text(body, "CustomId"), Flag(body, "CreateAccount"), req.remote_addr);
    }
    if (call == "GetTitleRemoteConfig") {
        if (Text(body, "TitleId") != options_.titleId)
            return Fail(BackendErrorCode::InvalidParams, "Unknown title");
        return Ok({{"Data", RemoteConfig()}});
    }

    bool expired = false;
    // Done before dbMutex_ is taken; it locks stateMutex_ and lets it go again.
    const std::string player = SessionPlayer(req, expired);
    if (player.empty())
        return Fail(BackendErrorCode::NotAuthenticated, expired ? "The session has expired; log in again"
                                                                : "This call needs a valid session ticket");
    // Held to the end of the call. The requests share one connection, and the lock keeps one
    // call's transaction from mixing with another's statements.
    std::lock_guard lock(dbMutex_);
    if (call == "GetTime") return Ok({{"Time", IsoTime(NowSeconds())}});
    if (call == "GetUserData") {
        auto keys = body.find("Keys");
        json data = json::object();
        if (keys != body.end() && !keys->is_array())
            return Fail(BackendErrorCode::InvalidParams, "Keys must be a list");
        // Writes rows into data by key, so a key asked for twice appears once and a key without a
        // row is left out.
        auto add = [&](Statement& s) {
            while (s.Step()) data[s.Text(0)] = {{"Value", s.Text(1)}, {"Permission", s.Text(2)}};
        };
        // No Keys and an empty list both mean all of the player's data.
        if (keys == body.end() || keys->empty()) {
            Statement all(db_, "SELECT key, value, permission FROM user_data WHERE player_id = ?1");
            all.Bind(1, player);
            add(all);
        } else {
            for (const auto& k : *keys) {
                if (!k.is_string()) return Fail(BackendErrorCode::InvalidParams, "Keys must be texts");
                Statement one(
                    db_, "SELECT key, value, permission FROM user_data WHERE player_id = ?1 AND key = ?2");
                one.Bind(1, player).Bind(2, k.get<std::string>());
                add(one);
            }
        }
        return Ok({{"Data", data}});
    }
    if (call == "UpdateUserData") return UpdateUserData(player, body);
    if (call == "AddUserVirtualCurrency") {
        const std::string code = Text(body, "VirtualCurrency");
        auto amount = body.find("Amount");
        if (code.empty() || code.size() > 8 || amount == body.end() || !amount->is_number_integer())
            return Fail(BackendErrorCode::InvalidParams, "A currency code and a whole amount are required");
        const std::int64_t add = amount->get<std::int64_t>();
        if (add < INT32_MIN || add > INT32_MAX)
            return Fail(BackendErrorCode::InvalidParams, "The amount is out of range");
        // One query gives the number of currencies held and whether this one is among them. An
        // account at the limit can still change a currency it has. Without rows the sum is NULL,
        // which reads as 0, and the count is 0 as well.
        Statement known(db_, "SELECT count(*), sum(code = ?2) FROM currencies WHERE player_id = ?1");
        known.Bind(1, player).Bind(2, code);
        if (known.Step() && known.Int(1) == 0 && known.Int(0) >= kMaxCurrenciesPerAccount)
            return Fail(
                BackendErrorCode::DataLimitExceeded,
                "An account holds at most " + std::to_string(kMaxCurrenciesPerAccount) + " currencies");
        // The first change creates the row with the amount as its balance; later ones add to it,
        // so a balance of 50 and an amount of -20 give 30.
        Statement put(db_,
                      "INSERT INTO currencies (player_id, code, balance) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (player_id, code) DO UPDATE SET balance = balance + excluded.balance");
        if (!put.Bind(1, player).Bind(2, code).Bind(3, add).Run())
            return Fail(BackendErrorCode::Unknown, "The balance could not be changed");
        // Read back because the addition happened inside SQLite.
        Statement read(db_, "SELECT balance FROM currencies WHERE player_id = ?1 AND code = ?2");
        read.Bind(1, player).Bind(2, code);
        const std::int64_t balance = read.Step() ? read.Int(0) : 0;
        return Ok(
            {{"PlayFabId", player}, {"VirtualCurrency", code}, {"BalanceChange", add}, {"Balance", balance}});
    }
    if (call == "LinkCustomID") {
        const std::string id = Text(body, "CustomId");
        if (id.empty() || id.size() > 256)
            return Fail(BackendErrorCode::InvalidParams, "A custom id is required");
        const std::string hash = HashLoginId("custom", id);
        Statement find(db_, "SELECT player_id FROM login_ids WHERE kind = 'custom' AND id_hash = ?1");
        find.Bind(1, hash);
        // find stays on its row from here on, and the owner is read from it again below, so it
        // must not be stepped a second time.
        const bool linked = find.Step();
        if (linked && find.Text(0) != player && !Flag(body, "ForceLink"))
            return Fail(BackendErrorCode::LinkedIdAlreadyClaimed,
                        "The custom id is linked to another account");
        Statement own(db_, "SELECT count(*) FROM login_ids WHERE kind = 'custom' AND player_id = ?1");
        own.Bind(1, player);
        // The limit counts only for an id that is new to this account, so linking one's own id
        // again passes even at the limit. The owner is read only when a row was found.
        if ((!linked || find.Text(0) != player) && own.Step() && own.Int(0) >= kMaxCustomIdsPerAccount)
            return Fail(
                BackendErrorCode::DataLimitExceeded,
                "An account links at most " + std::to_string(kMaxCustomIdsPerAccount) + " custom ids");
        // An id that already has a row changes hands here; the check above lets another player's
        // id through only with ForceLink.
        Statement link(db_,
                       "INSERT INTO login_ids (kind, id_hash, player_id) VALUES ('custom', ?1, ?2) "
                       "ON CONFLICT (kind, id_hash) DO UPDATE SET player_id = excluded.player_id");
        link.Bind(1, hash).Bind(2, player).Run();
        return Ok(json::object());
    }
    if (call == "UnlinkCustomID") {
        const std::string id = Text(body, "CustomId");
        // The player is part of the condition, so an id linked to another account is left alone.
        // An id that matches nothing still answers OK.
        Statement del(db_, "DELETE FROM login_ids WHERE kind = 'custom' AND id_hash = ?1 AND player_id = ?2");
        del.Bind(1, HashLoginId("custom", id)).Bind(2, player).Run();
        return Ok(json::object());
    }
    // Removes the player's rows from four tables in one transaction. login_ids is cleared for all
    // kinds, so a later login with the same device finds no account and needs CreateAccount.
    if (call == "DeletePlayer") {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool ok = true;
        for (const char* sql :
             {"DELETE FROM user_data WHERE player_id = ?1", "DELETE FROM currencies WHERE player_id = ?1",
              "DELETE FROM login_ids WHERE player_id = ?1", "DELETE FROM accounts WHERE player_id = ?1"}) {
            Statement s(db_, sql);
            // Run stands before ok, so the remaining deletes are still tried after one fails; the
            // rollback then undoes them together.
            ok = s.Bind(1, player).Run() && ok;
        }
        sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        if (!ok) return Fail(BackendErrorCode::Unknown, "The player could not be deleted");
        // The tickets go only once all the deletes have run, so after a failed deletion the player
        // is still logged in. This nests stateMutex_ inside dbMutex_, the order Login uses too.
        std::lock_guard state(stateMutex_);
        if (auto it = accountSessions_.find(player); it != accountSessions_.end()) {
            for (const std::string& ticket : it->second) sessions_.erase(ticket);
            accountSessions_.erase(it);
        }
        return Ok(json::object());
    }
    // An unknown call gets here only with a valid ticket; without one it has been answered with
    // NotAuthenticated.
    return Fail(BackendErrorCode::NotFound, "No such call");
}

// Called with the database lock held.
BackendServer::Answer BackendServer::UpdateUserData(const std::string& player, const json& body) {
    auto data = body.find("Data");
    if (data == body.end() || !data->is_object())
        return Fail(BackendErrorCode::InvalidParams, "Data must be an object");
    // One permission covers all keys written by the call, and it replaces the one a key had
    // before.
    std::string permission = Text(body, "Permission");
    if (permission.empty()) permission = "Private";
    if (permission != "Private" && permission != "Public")
        return Fail(BackendErrorCode::InvalidParams, "Unknown permission");
    for (const auto& [k, v] : data->items())
        if (!v.is_string() && !v.is_null())
            return Fail(BackendErrorCode::InvalidParams, "Values must be texts");
    // The input has been checked in full by now, so the refusals above need no rollback.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = true;
    for (const auto& [k, v] : data->items()) {
        // A null value removes the key; removing one that does not exist counts as success.
        if (v.is_null()) {
            Statement del(db_, "DELETE FROM user_data WHERE player_id = ?1 AND key = ?2");
            ok = del.Bind(1, player).Bind(2, k).Run() && ok;
        } else {
            Statement put(db_,
                          "INSERT INTO user_data (player_id, key, value, permission) VALUES (?1, ?2, ?3, ?4) "
                          "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
                          "permission = excluded.permission");
            ok = put.Bind(1, player).Bind(2, k).Bind(3, v.get<std::string>()).Bind(4, permission).Run() && ok;
        }
    }
    // What the account would hold: the whole change is refused when it goes past a limit.
    std::size_t bytes = 0;
    int keys = 0;
    // Read inside the open transaction, so the totals include the change just made. The block ends
    // the query before the commit or rollback.
    if (ok) {
        Statement all(db_, "SELECT key, value FROM user_data WHERE player_id = ?1");
        all.Bind(1, player);
        while (all.Step()) {
            ++keys;
            // Sizes as they appear in an answer: key hp with value 10 counts 4 + 4 = 8 bytes with
            // the quotes. The permission is not counted.
            bytes += JsonTextSize(all.Text(0)) + JsonTextSize(all.Text(1));
        }
    }
    // Reaching a limit exactly is allowed. The test looks at the whole account, so even a change
    // that removes keys is refused if what remains is still too much.
    const bool within =
        bytes <= options_.limits.maxAccountDataBytes && keys <= options_.limits.maxAccountKeys;
    sqlite3_exec(db_, ok && within ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (!ok) return Fail(BackendErrorCode::Unknown, "The data could not be stored");
    if (!within)
        return Fail(BackendErrorCode::DataLimitExceeded,
                    "The account would hold " + std::to_string(bytes) + " bytes in " + std::to_string(keys) +
                        " keys; it may hold " + std::to_string(options_.limits.maxAccountDataBytes) +
                        " bytes in " + std::to_string(options_.limits.maxAccountKeys) + " keys");
    return Ok({{"DataVersion", 1}});
}

// The lock keeps Stop from destroying the server meanwhile. Without a listener the result is a
// default Stats, and each new listen starts with a new dispatcher.
ConnectionDispatcher::Stats BackendServer::connectionStats() {
    std::lock_guard lock(listenMutex_);
    return server_ ? server_->stats() : ConnectionDispatcher::Stats{};
}

// Kept in memory alone; a key set again, here or by LoadRemoteConfig, takes the later value.
void BackendServer::SetRemoteConfig(const std::string& key, const std::string& value) {
    std::lock_guard lock(stateMutex_);
    remoteConfig_[key] = value;
}

// Adds the file's entries to those already there and leaves other keys as they are. The file is
// read and parsed in full first, so a failure changes nothing.
bool BackendServer::LoadRemoteConfig(const std::string& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = file + " is not a JSON object";
        return false;
    }
    std::lock_guard lock(stateMutex_);
    // Values are kept as texts: a string goes in without its quotes, while 5, true or an object
    // are stored as their JSON text.
    for (const auto& [k, v] : j.items()) remoteConfig_[k] = v.is_string() ? v.get<std::string>() : v.dump();
    return true;
}

// Returns a copy made under the lock, so the caller can read it while the settings change.
std::map<std::string, std::string> BackendServer::RemoteConfig() const {
    std::lock_guard lock(stateMutex_);
    return remoteConfig_;
}

std::vector<BackendServer::UserDataEntry> BackendServer::UserDataOf(const std::string& playerId) {
    std::vector<UserDataEntry> out;
    std::lock_guard lock(dbMutex_);
    if (!db_) return out;
    // The cast makes length count bytes rather than characters: "é" counts 2 in UTF-8. This is the
    // raw size, without the quotes and escapes that UpdateUserData adds for its limit.
    Statement s(db_,
                "SELECT key, length(CAST(value AS BLOB)) FROM user_data WHERE player_id = ?1 ORDER BY key");
    s.Bind(1, playerId);
    while (s.Step()) out.push_back({s.Text(0), static_cast<std::size_t>(s.Int(1))});
    return out;
}

// Tells a missing key, which gives nullopt, from a stored empty text. Before the database is open
// the answer is nullopt too.
std::optional<std::string> BackendServer::UserValue(const std::string& playerId, const std::string& key) {
    std::lock_guard lock(dbMutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT value FROM user_data WHERE player_id = ?1 AND key = ?2");
    s.Bind(1, playerId).Bind(2, key);
    if (s.Step()) return s.Text(0);
    return std::nullopt;
}

// A currency the player never had and a balance of zero both give 0.
std::int64_t BackendServer::BalanceOf(const std::string& playerId, const std::string& currency) {
    std::lock_guard lock(dbMutex_);
    if (!db_) return 0;
    Statement s(db_, "SELECT balance FROM currencies WHERE player_id = ?1 AND code = ?2");
    s.Bind(1, playerId).Bind(2, currency);
    return s.Step() ? s.Int(0) : 0;
}

// Counts the accounts in the file, including those another server sharing it has created.
int BackendServer::AccountCount() {
    std::lock_guard lock(dbMutex_);
    if (!db_) return 0;
    Statement s(db_, "SELECT count(*) FROM accounts");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace engine::backend
