/*
 * Keeps the application's settings, the list of requested addresses and the optional opener as
 * function-local statics, each built on first use, and routes an address to the store handler or
 * the opener.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/storepage/StorePage.h"

namespace engine {
namespace {
std::vector<std::string>& Urls() {
    static std::vector<std::string> urls;
    return urls;
}
std::function<void(const std::string&)>& Opener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}
}  // namespace

ApplicationSettings& Application::settings() {
    static ApplicationSettings s;
    return s;
}

// Only sets the paths; no folder is created. The other settings keep their values.
void Application::ConfigureFolders(const std::string& dataRoot, const std::string& contentDir) {
    auto& s = settings();
    s.persistentDataPath = dataRoot;
    s.temporaryCachePath = dataRoot + "/cache";
    s.dataPath = contentDir;
    s.streamingAssetsPath = contentDir + "/StreamingAssets";
}

// Does nothing when no engine is current.
void Application::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

void Application::OpenURL(const std::string& url) {
    Urls().push_back(url);
    Debug::Log("OpenURL: " + url);
    // Store pages go to the store's handler, which opens nothing here.
    if (StorePage::IsStoreAddress(url)) return StorePage::Open(url);
    // Matches the lower-case scheme at the very start; anything else is recorded but not opened.
    // Without an opener, web addresses are not opened either.
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (web && Opener()) Opener()(url);
}

const std::vector<std::string>& Application::openedUrls() {
    return Urls();
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    Opener() = std::move(opener);
}

}  // namespace engine
