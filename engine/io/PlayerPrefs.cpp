/*
 * Forwards static preference calls to one process-wide PreferenceStore. Value calls go through
 * With, which locks the facade mutex, lets Store create the store if there is none, and runs the
 * call before unlocking. OpenFile, Close, isOpen and filePath take the same mutex themselves but
 * bypass With, so they never trigger the lazy opening.
 */
#include "engine/io/PlayerPrefs.h"

#include <memory>
#include <mutex>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

struct Facade {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
};

Facade& facade() {
    static Facade* f = new Facade();  // never destroyed: prefs may be used during static teardown
    return *f;
}

std::string DefaultPath() {
    const std::string& folder = Application::persistentDataPath();
    if (folder.empty()) return {};
    return folder + "/" + PlayerPrefs::kFileName;
}

// Caller holds the facade mutex.
PreferenceStore& Store(Facade& f) {
    // The path is read only while there is no store, so a later change of the persistent path has
    // no effect until Close. An empty path makes PreferenceStore choose memory.
    if (!f.store) {
        std::string path = DefaultPath();
        if (path.empty())
            Debug::LogWarning(
                "[PlayerPrefs] No persistent data path is configured; preferences are kept in memory only.");
        f.store = std::make_unique<PreferenceStore>(path);
    }
    return *f.store;
}

// The plain auto return type yields a value, never a reference, so no result points into the store
// once the lock is gone. fn must not call PlayerPrefs again, because the mutex is not recursive.
template <class Fn>
auto With(Fn fn) {
    Facade& f = facade();
    std::lock_guard lock(f.mutex);
    return fn(Store(f));
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    With([&](PreferenceStore& s) { s.SetInt(key, value); });
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    With([&](PreferenceStore& s) { s.SetFloat(key, value); });
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    With([&](PreferenceStore& s) { s.SetString(key, value); });
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return With([&](PreferenceStore& s) { return s.GetInt(key, defaultValue); });
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return With([&](PreferenceStore& s) { return s.GetFloat(key, defaultValue); });
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return With([&](PreferenceStore& s) { return s.GetString(key, defaultValue); });
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return With([&](PreferenceStore& s) { return s.HasKey(key); });
}
std::vector<std::string> PlayerPrefs::Keys() {
    return With([](PreferenceStore& s) { return s.Keys(); });
}
PrefType PlayerPrefs::TypeOf(std::string_view key) {
    return With([&](PreferenceStore& s) { return s.TypeOf(key); });
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    With([&](PreferenceStore& s) { s.DeleteKey(key); });
}
void PlayerPrefs::DeleteAll() {
    With([](PreferenceStore& s) { s.DeleteAll(); });
}
void PlayerPrefs::Save() {
    With([](PreferenceStore& s) { s.Save(); });
}

void PlayerPrefs::Open(const std::string& folder) {
    OpenFile(folder + "/" + kFileName);
}

void PlayerPrefs::OpenFile(const std::string& path) {
    Facade& f = facade();
    std::lock_guard lock(f.mutex);
    // Destroys the old store first; assignment alone would build the new one while the old
    // connection was still open, perhaps on the same file.
    f.store.reset();
    f.store = std::make_unique<PreferenceStore>(path);
}

void PlayerPrefs::Close() {
    Facade& f = facade();
    std::lock_guard lock(f.mutex);
    f.store.reset();
}

bool PlayerPrefs::isOpen() {
    Facade& f = facade();
    std::lock_guard lock(f.mutex);
    // Also true for a store that lives in memory only.
    return f.store != nullptr;
}

std::string PlayerPrefs::filePath() {
    Facade& f = facade();
    std::lock_guard lock(f.mutex);
    // With no store open this only computes the default path and creates nothing.
    if (f.store) return f.store->persistent() ? f.store->filePath() : std::string();
    return DefaultPath();
}

}  // namespace engine
