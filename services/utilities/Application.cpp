/*
 * Keeps one mutex-guarded copy of the engine's folder paths and batch-mode flag. The accessors go
 * through Get, which fills the copy on the first call if CacheRuntimeValues has not; calling that
 * again reads everything anew.
 */
#include "services/utilities/Application.h"

#include <mutex>

#include "engine/platform/Application.h"

namespace Palvorn::Utilities {
namespace {

struct Values {
    std::mutex mutex;
    bool cached = false;
    std::string dataPath, persistentDataPath, temporaryCachePath, streamingAssetsPath;
    bool isBatchMode = false;
};

Values& State() {
    // Never deleted, so the values stay usable while other statics are destroyed at exit.
    static Values* v = new Values();
    return *v;
}

// The caller holds the mutex. The flag is set last, so a first read that throws leaves the values
// uncached.
void Read(Values& v) {
    v.dataPath = engine::Application::dataPath();
    v.persistentDataPath = engine::Application::persistentDataPath();
    v.temporaryCachePath = engine::Application::temporaryCachePath();
    v.streamingAssetsPath = engine::Application::streamingAssetsPath();
    v.isBatchMode = engine::Application::isBatchMode();
    v.cached = true;
}

template <class F>
auto Get(F read) {
    Values& v = State();
    std::lock_guard lock(v.mutex);
    if (!v.cached) Read(v);
    // Returned by value, so the copy is made while the lock is held.
    return read(v);
}

}  // namespace

void Application::CacheRuntimeValues() {
    Values& v = State();
    std::lock_guard lock(v.mutex);
    Read(v);
}

std::string Application::DataPath() {
    return Get([](const Values& v) { return v.dataPath; });
}
std::string Application::PersistentDataPath() {
    return Get([](const Values& v) { return v.persistentDataPath; });
}
std::string Application::TemporaryCachePath() {
    return Get([](const Values& v) { return v.temporaryCachePath; });
}
std::string Application::StreamingAssetsPath() {
    return Get([](const Values& v) { return v.streamingAssetsPath; });
}
bool Application::IsBatchMode() {
    return Get([](const Values& v) { return v.isBatchMode; });
}

}  // namespace Palvorn::Utilities
