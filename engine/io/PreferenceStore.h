#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The type a preference key holds (the type of its last Set).
enum class PrefType { None = 0, Int = 1, Float = 2, String = 3 };

// A key-value preference store in one SQLite file (the engine's PlayerPrefs storage).
//
// Values: 32-bit ints, 32-bit floats and strings (any bytes, embedded NULs included), by key
// (any bytes). A key holds one value of one type; a Set of another type replaces both.
//
// Type handling, as the engine does: a getter returns its default when the key is missing or
// holds another type (GetInt on a float key gives the default, GetFloat on an int key too; no
// conversions). HasKey is true whatever the type. NaN floats read back as a quiet NaN.
//
// Durability: WAL journal mode with synchronous=FULL. Every Set/Delete/DeleteAll is one SQLite
// transaction that is committed (and fsynced) before the call returns, so a process killed at
// any moment leaves each key at its old or its new value, and nothing that returned is lost, not
// even on power loss. Save() only folds the write-ahead log into the main file (a checkpoint).
//
// Damage: a file that is not a database, fails the quick integrity check, or cannot be opened
// is logged ("[PlayerPrefs] ..."), moved aside to "<file>.corrupt-<UTC time>" (with its -wal
// and -shm side files; nothing is deleted) and replaced by a fresh empty store. The same
// happens when an operation later meets corruption (a write is then retried once on the fresh
// store). If even a fresh file cannot be made (folder not writable), the store logs an error and
// keeps its values in memory for this run only (persistent() is false).
//
// SQL uses prepared statements with bound parameters only. Calls are serialised by a mutex.
class PreferenceStore {
public:
    // Opens (creating when missing, with its folder) the store file at filePath.
    // An empty path or ":memory:" gives an in-memory store.
    explicit PreferenceStore(std::string filePath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    bool HasKey(std::string_view key);
    PrefType TypeOf(std::string_view key);  // None when missing
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already durable; this checkpoints the write-ahead log into the main file.
    void Save();

    // Every key, sorted bytewise (diagnostics, tests).
    std::vector<std::string> Keys();
    // SQLite's integrity check: "ok" when sound.
    std::string IntegrityCheck();

    const std::string& filePath() const { return path_; }
    bool persistent() const { return persistent_; }
    // Where the damaged file was moved by the most recent recovery (empty when none happened).
    const std::string& lastMovedAsidePath() const { return movedAside_; }

private:
    struct Statements;
    bool OpenFile(const std::string& path, std::string& error, int& code);
    void OpenOrRecover();
    void OpenInMemory();
    void CloseDb();
    // Handles a failed SQLite call; returns true when the store was recovered (retry is sensible).
    bool OnFailure(int rc, const char* what);
    void Recover(const std::string& reason);
    template <class Bind>
    bool Write(const char* what, sqlite3_stmt* Statements::*stmt, Bind bind);
    int Lookup(std::string_view key, sqlite3_stmt*& stmt);  // leaves stmt stepped; caller resets

    std::string path_;
    bool persistent_ = false;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    std::recursive_mutex mutex_;
};

}  // namespace engine
