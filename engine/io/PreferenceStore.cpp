/*
 * Keeps typed key/value preferences in a one-table SQLite database and carries on with a fresh or
 * in-memory one when the file cannot be used. The constructor opens the file through
 * OpenOrRecover; after that, getters go through Lookup and setters and deletions through Write,
 * both using statements prepared once per connection. Errors meet in OnFailure, which may call
 * Recover and so replace the connection and its statements in the middle of a call. Public methods
 * take mutex_, and the private helpers rely on it being held already.
 */
#include "engine/io/PreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/diag/Debug.h"
#include "engine/io/DamagedFile.h"
#include "engine/io/PrivateFiles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[PlayerPrefs] ";
constexpr int kSchemaVersion = 1;

const char* const kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL, "
    "value)";

// The connection reports extended codes, whose low byte is the primary one: SQLITE_CORRUPT_INDEX
// is 779, and 779 & 0xff gives 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Binds a byte range as text or blob; an empty range binds an empty value (never NULL).
int BindBytes(sqlite3_stmt* s, int index, std::string_view bytes, bool blob) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // SQLite binds a null pointer as NULL, and a default-constructed string_view has one; for a
    // key that would break the NOT NULL constraint.
    const char* data = bytes.data() ? bytes.data() : "";
    const int n = static_cast<int>(bytes.size());
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the caller's bytes must
    // outlive the step and the bindings be cleared before they go away.
    return blob ? sqlite3_bind_blob(s, index, data, n, SQLITE_STATIC)
                : sqlite3_bind_text(s, index, data, n, SQLITE_STATIC);
}

// Copies by length, so embedded zero bytes survive. The copy is needed because SQLite's pointer
// dies at the next step, reset or finalize. A zero-length blob comes back as a null pointer and
// becomes an empty string.
std::string ColumnBytes(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    const int n = sqlite3_column_bytes(s, col);
    if (!p || n <= 0) return {};
    return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

// Resets a statement and drops its bindings (which point at caller memory) when it leaves scope.
struct ResetGuard {
    sqlite3_stmt* s;
    ~ResetGuard() {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

// A multi-line diagnostic as one short log-friendly line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > 160) text = text.substr(0, 160) + "...";
    return text;
}

// Does not follow links, so a dangling symbolic link counts as present. If the status cannot be
// read, the answer is false.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

// The statements of the current connection. Null pointers mean that no store is open, which
// Lookup, Write and Keys test before use.
struct PreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* keys = nullptr;

    void Finalize() {
        // Goes through pointers to the fields so that each can be nulled; finalizing a null
        // statement does nothing, so repeated calls and half-prepared sets are fine.
        for (sqlite3_stmt** s : {&get, &set, &del, &delAll, &keys}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }
};

PreferenceStore::PreferenceStore(std::string filePath)
    : path_(std::move(filePath)), st_(std::make_unique<Statements>()) {
    std::lock_guard lock(mutex_);
    if (path_.empty() || path_ == ":memory:") {
        OpenInMemory();
    } else {
        OpenOrRecover();
    }
}

PreferenceStore::~PreferenceStore() {
    std::lock_guard lock(mutex_);
    CloseDb();
}

// Statements go first, because sqlite3_close_v2 keeps a connection alive until its last statement
// is finalized. Can be called again when already closed.
void PreferenceStore::CloseDb() {
    st_->Finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Opens path as the store: WAL, synchronous FULL, quick check, schema, statements.
// On failure the connection is closed and error/code describe the first problem.
bool PreferenceStore::OpenFile(const std::string& path, std::string& error, int& code) {
    code = SQLITE_OK;
    const bool memory = path == ":memory:";
    if (!memory) {
        // Player data: a private folder and file (SQLite's own files copy the file's mode).
        const fs::path parent = fs::path(path).parent_path();
        // Both run before SQLite opens the path, so the folder and file have their private modes
        // by the time SQLite creates its companion files.
        if (!CreatePrivateFolders(parent.string(), &error) || !PrepareDatabaseFile(path, &error)) {
            code = SQLITE_CANTOPEN;
            return false;
        }
    }
    // A new file's set-up (mode, table, version) holds no value yet: its steps skip their syncs and
    // the finished file is synced once, before any value can be written.
    const bool empty = !memory && IsEmptyDatabaseFile(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    // what: the failing step; detail: our own description (else SQLite's message).
    auto fail = [&](int r, const std::string& what, const std::string& detail = {}) {
        code = r;
        // The message has to be built before CloseDb, since sqlite3_errmsg reads it from the
        // connection. Even a failed open usually leaves a handle, which CloseDb releases.
        error = what + ": " + (!detail.empty() ? detail : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(r));
        CloseDb();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to five seconds for another connection's lock before a call reports SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);

    // One-row pragma: returns its text (or the failing code through rc).
    auto pragma = [&](const char* sql, std::string& out) {
        sqlite3_stmt* s = nullptr;
        int r = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        if (r == SQLITE_OK) {
            r = sqlite3_step(s);
            if (r == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                // Copied here because the text belongs to the statement finalized below.
                out = t ? reinterpret_cast<const char*>(t) : "";
                r = SQLITE_OK;
            } else if (r == SQLITE_DONE) {
                r = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return r;
    };

    std::string out;
    if (empty && (rc = pragma("PRAGMA synchronous=OFF", out)) != SQLITE_OK) return fail(rc, "synchronous");
    if (!memory) {
        if ((rc = pragma("PRAGMA journal_mode=WAL", out)) != SQLITE_OK) return fail(rc, "journal_mode");
        // SQLite can decline the change without an error and answer with the mode still in effect,
        // for example "delete", so the answer itself has to be compared.
        if (out != "wal") return fail(SQLITE_CANTOPEN, "journal_mode", "'" + out + "' instead of wal");
        if ((rc = pragma("PRAGMA quick_check", out)) != SQLITE_OK) return fail(rc, "quick_check");
        if (out != "ok") return fail(SQLITE_CORRUPT, "quick_check", OneLine(out));
    }
    // FULL: the WAL is fsynced at every commit, so a returned write survives a crash or power loss
    // (a new file's from the end of its set-up on).
    if (!empty && (rc = pragma("PRAGMA synchronous=FULL", out)) != SQLITE_OK) return fail(rc, "synchronous");
    // 8388608 bytes are 8 MiB (8 * 1024 * 1024), the size to which a larger WAL file is cut back
    // once its content has been checkpointed.
    if ((rc = pragma("PRAGMA journal_size_limit=8388608", out)) != SQLITE_OK)
        return fail(rc, "journal_size_limit");
    // The table and its version in one transaction: a fresh file syncs once for both. A failure
    // closes the connection, which rolls it back.
    if ((rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "create table");
    if ((rc = sqlite3_exec(db_, kCreateSql, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "create table");
    if ((rc = pragma("PRAGMA user_version", out)) != SQLITE_OK) return fail(rc, "user_version");
    if (out == "0") {
        const std::string sql = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if ((rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc, "user_version");
    }
    if ((rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "create table");
    if (empty) {
        // Everything into the file itself, then the file and its folder to the disk.
        if ((rc = pragma("PRAGMA wal_checkpoint(TRUNCATE)", out)) != SQLITE_OK) return fail(rc, "checkpoint");
        // The first column of the checkpoint's row is its busy flag. 0 means the WAL was copied
        // and truncated, so syncing the main file is enough; otherwise part of the set-up may
        // still be in the WAL, which is then synced too.
        const bool walEmpty = out == "0";
        if (!SyncFileAndFolder(path) || (!walEmpty && !SyncFileAndFolder(path + "-wal")))
            return fail(SQLITE_IOERR, "sync", "cannot flush " + path + " to the disk");
        if ((rc = pragma("PRAGMA synchronous=FULL", out)) != SQLITE_OK) return fail(rc, "synchronous");
    }

    struct Prep {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    // The ?1, ?2 and ?3 here must match the indexes used by the bind callbacks. The upsert
    // replaces the type along with the value: SetInt on a key followed by SetString leaves one row
    // of type String, and GetInt then returns its default.
    const Prep preps[] = {
        {&st_->get, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&st_->set,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&st_->del, "DELETE FROM prefs WHERE key = ?1"},
        {&st_->delAll, "DELETE FROM prefs"},
        {&st_->keys, "SELECT key FROM prefs ORDER BY key"},
    };
    // If one statement fails to prepare, fail also finalizes those before it, so the set is either
    // complete or all null.
    for (const Prep& p : preps) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, std::string("prepare '") + p.sql + "'");
    }
    return true;
}

void PreferenceStore::OpenInMemory() {
    CloseDb();
    persistent_ = false;
    std::string error;
    int code = 0;
    // If even this fails, db_ and all statements stay null: getters then return their defaults and
    // writes do nothing.
    if (!OpenFile(":memory:", error, code)) {
        Debug::LogError(std::string(kTag) + "Cannot even open an in-memory store: " + error);
    }
}

void PreferenceStore::OpenOrRecover() {
    std::string error;
    int code = 0;
    if (OpenFile(path_, error, code)) {
        persistent_ = true;
        return;
    }
    // Masked because lock errors have extended forms too: SQLITE_BUSY_RECOVERY is 261, and 261 &
    // 0xff gives 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        // A healthy file held by someone else: never move it; this run keeps values in memory.
        Debug::LogError(std::string(kTag) + "Preference store " + path_ + " is locked (" + error +
                        "); using a temporary in-memory store for this run.");
        OpenInMemory();
        return;
    }
    Recover(error);
}

// Tries the path at most once more and then settles for memory, so it cannot loop. On return, any
// statement pointer obtained earlier is dangling and must be fetched again from st_.
void PreferenceStore::Recover(const std::string& reason) {
    // The connection is closed before the file is moved, so SQLite no longer has it open under its
    // old name.
    CloseDb();
    persistent_ = false;
    const fs::path file(path_);
    if (Exists(file)) {
        std::string why;
        const std::string dest = MoveDamagedFileAside(path_, &why);
        if (dest.empty()) {
            Debug::LogError(std::string(kTag) + "Preference store " + path_ + " is unreadable (" + reason +
                            ") and cannot be moved aside (" + why +
                            "); using a temporary in-memory store for this run.");
            OpenInMemory();
            return;
        }
        movedAside_ = dest;
        Debug::LogError(std::string(kTag) + "Preference store " + path_ + " is unreadable (" + reason +
                        "); moved it aside to " + dest + " and started a fresh store.");
    } else {
        // Nothing to move: creating the file itself failed, and would fail again.
        Debug::LogError(std::string(kTag) + "Cannot create a preference store at " + path_ + " (" + reason +
                        "); using a temporary in-memory store for this run.");
        OpenInMemory();
        return;
    }
    std::string error;
    int code = 0;
    if (OpenFile(path_, error, code)) {
        persistent_ = true;
        return;
    }
    Debug::LogError(std::string(kTag) + "Cannot create a fresh preference store at " + path_ + " (" + error +
                    "); using a temporary in-memory store for this run.");
    OpenInMemory();
}

// Returns true when Recover has replaced the store, which tells the caller that a retry makes
// sense. Damage in an in-memory store is only logged, as there is no file to move. Callers must
// have finished with their statement, because Recover finalizes it.
bool PreferenceStore::OnFailure(int rc, const char* what) {
    // Taken before Recover closes the connection that owns the message.
    const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (IsDamage(rc) && persistent_) {
        Recover(std::string(what) + ": " + msg);
        return true;
    }
    Debug::LogError(std::string(kTag) + what + " failed: " + msg + " (code " + std::to_string(rc) + ")");
    return false;
}

// On SQLITE_ROW the statement stays on its row so that the caller can read the columns, and the
// caller's ResetGuard ends it. On failure it is reset here and stmt becomes null, since OnFailure
// may finalize it and the guard must not touch it.
int PreferenceStore::Lookup(std::string_view key, sqlite3_stmt*& stmt) {
    stmt = st_->get;
    if (!stmt) return SQLITE_MISUSE;
    int rc = BindBytes(stmt, 1, key, false);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    stmt = nullptr;
    // After a recovery the fresh store is empty, so the key reads as missing either way.
    return OnFailure(rc, "read") ? SQLITE_DONE : rc;
}

// Binds and runs one modifying statement, with a second attempt only if OnFailure replaced the
// store. A SetInt that hits a corrupt page thus fails once, Recover opens a fresh store, and the
// second pass writes the value there. For other errors it logs and returns false.
template <class Bind>
bool PreferenceStore::Write(const char* what, sqlite3_stmt* Statements::*member, Bind bind) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Looked up through the member pointer on each pass, because a recovery finalizes the old
        // statement and prepares a new one.
        sqlite3_stmt* s = (*st_).*member;
        if (!s) return false;
        int rc = bind(s);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        // Done before OnFailure, while s is still valid; it also drops the pointers into the
        // caller's key and value.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_OK) return true;
        if (!OnFailure(rc, what)) return false;
    }
    return false;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Write("SetInt", &Statements::set, [&](sqlite3_stmt* s) {
        int rc = BindBytes(s, 1, key, false);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(PrefType::Int));
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 3, value);
        return rc;
    });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    Write("SetFloat", &Statements::set, [&](sqlite3_stmt* s) {
        int rc = BindBytes(s, 1, key, false);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(PrefType::Float));
        // NaN is stored as NULL by SQLite and read back as NaN.
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(s, 3, static_cast<double>(value));
        return rc;
    });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Write("SetString", &Statements::set, [&](sqlite3_stmt* s) {
        int rc = BindBytes(s, 1, key, false);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(PrefType::String));
        // Stored as a blob, so the bytes come back unchanged, with no text conversion and with
        // embedded zeros kept.
        if (rc == SQLITE_OK) rc = BindBytes(s, 3, value, true);
        return rc;
    });
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = nullptr;
    const int rc = Lookup(key, s);
    // Must follow Lookup, which sets s. It ends the read on each return path, and does nothing
    // when s is null.
    ResetGuard guard{s};
    // Types are not converted: a key stored as Float or String yields the default here, just like
    // a missing one.
    if (rc != SQLITE_ROW || sqlite3_column_int(s, 0) != static_cast<int>(PrefType::Int)) return defaultValue;
    return static_cast<int>(sqlite3_column_int64(s, 1));
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = nullptr;
    const int rc = Lookup(key, s);
    ResetGuard guard{s};
    if (rc != SQLITE_ROW || sqlite3_column_int(s, 0) != static_cast<int>(PrefType::Float))
        return defaultValue;
    // Tested first because sqlite3_column_double would turn NULL into 0.0.
    if (sqlite3_column_type(s, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    // Each float fits exactly into a double, so narrowing the stored value gives back the same
    // number.
    return static_cast<float>(sqlite3_column_double(s, 1));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = nullptr;
    const int rc = Lookup(key, s);
    ResetGuard guard{s};
    if (rc != SQLITE_ROW || sqlite3_column_int(s, 0) != static_cast<int>(PrefType::String))
        return std::string(defaultValue);
    // The returned string is built before the guard resets the statement, which would invalidate
    // the column's memory.
    return ColumnBytes(s, 1);
}

bool PreferenceStore::HasKey(std::string_view key) {
    // TypeOf takes the mutex, so it is not locked here.
    return TypeOf(key) != PrefType::None;
}

PrefType PreferenceStore::TypeOf(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = nullptr;
    const int rc = Lookup(key, s);
    ResetGuard guard{s};
    if (rc != SQLITE_ROW) return PrefType::None;
    const int t = sqlite3_column_int(s, 0);
    // A row whose type number lies outside Int to String counts as None, so HasKey is false for it
    // although Keys still lists it.
    if (t < static_cast<int>(PrefType::Int) || t > static_cast<int>(PrefType::String)) return PrefType::None;
    return static_cast<PrefType>(t);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Write("DeleteKey", &Statements::del, [&](sqlite3_stmt* s) { return BindBytes(s, 1, key, false); });
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    Write("DeleteAll", &Statements::delAll, [](sqlite3_stmt*) { return SQLITE_OK; });
}

// Committed values are already durable in the WAL; this only copies them into the main database
// file. Does nothing for an in-memory store.
void PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (!db_ || !persistent_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A passive checkpoint copies what it can without waiting for other connections, so
    // SQLITE_BUSY is no failure: the remainder stays in the WAL for a later checkpoint.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) OnFailure(rc, "Save");
}

std::vector<std::string> PreferenceStore::Keys() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    sqlite3_stmt* s = st_->keys;
    if (!s) return out;
    ResetGuard guard{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(ColumnBytes(s, 0));
    if (rc != SQLITE_DONE) {
        // The guard is disarmed and the reset done by hand, because OnFailure may finalize s and
        // the guard would then use a freed statement. The partial list is dropped in favour of an
        // empty one.
        guard.s = nullptr;
        sqlite3_reset(s);
        OnFailure(rc, "Keys");
        return {};
    }
    return out;
}

// Returns SQLite's findings one per line, or "ok" for a sound database. It only reports: damage
// found here does not start a recovery.
std::string PreferenceStore::IntegrityCheck() {
    std::lock_guard lock(mutex_);
    if (!db_) return "closed";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr);
    std::string out;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!out.empty()) out += '\n';
        const unsigned char* t = sqlite3_column_text(s, 0);
        out += t ? reinterpret_cast<const char*>(t) : "";
        // Turns SQLITE_ROW back into SQLITE_OK so that the loop condition steps again; SQLITE_DONE
        // or an error ends it.
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    // An error that stops the check goes on a line after the findings so far, so a cut-short run
    // does not look complete.
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        out += std::string(out.empty() ? "" : "\n") + sqlite3_errstr(rc);
    return out;
}

}  // namespace engine
