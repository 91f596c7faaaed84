#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Settings of the running application and device. The host fills them at start-up; tests set
// what they need. Folders are created on first use by whoever writes to them.
struct ApplicationSettings {
    std::string persistentDataPath;   // the game's data folder (saves, caches, preference store)
    std::string dataPath;             // the read-only package folder: the content folder
    std::string streamingAssetsPath;  // read-only; content folder's StreamingAssets
    std::string temporaryCachePath;
    std::string platform = "Android";
    std::string version = "1.0.0";
    std::string identifier = "com.palvorn.tolvanne";
    std::string productName = "Tolvanne";
    std::string companyName = "Palvorn";
    std::string deviceModel = "Desktop";
    std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
    std::string operatingSystem = "Linux";
    std::string systemLanguage = "English";
    bool isEditor = false;
    // A development build keeps the developer objects that a production build switches off.
    bool isDevelopmentBuild = false;
    bool isBatchMode = false;  // true when headless
    int targetFrameRate = 60;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 420;
};

class Application {
public:
    static ApplicationSettings& settings();
    // Default folders below root (data) and the content folder; called by hosts and tests.
    static void ConfigureFolders(const std::string& dataRoot, const std::string& contentDir);

    static const std::string& persistentDataPath() { return settings().persistentDataPath; }
    static const std::string& dataPath() { return settings().dataPath; }
    static const std::string& streamingAssetsPath() { return settings().streamingAssetsPath; }
    static const std::string& temporaryCachePath() { return settings().temporaryCachePath; }
    static const std::string& platform() { return settings().platform; }
    static const std::string& version() { return settings().version; }
    static const std::string& identifier() { return settings().identifier; }
    static const std::string& productName() { return settings().productName; }
    static const std::string& companyName() { return settings().companyName; }
    static const std::string& systemLanguage() { return settings().systemLanguage; }
    static bool isEditor() { return settings().isEditor; }
    static bool isDevelopmentBuild() { return settings().isDevelopmentBuild; }
    // What a player runs: neither the editor nor a development build.
    static bool isProductionBuild() { return !settings().isEditor && !settings().isDevelopmentBuild; }
    static bool isMobilePlatform() {
        return settings().platform == "Android" || settings().platform == "IPhonePlayer";
    }
    static bool isBatchMode() { return settings().isBatchMode; }
    static int targetFrameRate() { return settings().targetFrameRate; }
    static void setTargetFrameRate(int fps) { settings().targetFrameRate = fps; }

    // Asks the host to end the run after this frame.
    static void Quit();
    // Always recorded and logged; store addresses go to the store-page handler; otherwise the
    // desktop opens only http/https addresses, headless none.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
};

struct SystemInfo {
    static const std::string& deviceModel() { return Application::settings().deviceModel; }
    static const std::string& deviceUniqueIdentifier() {
        return Application::settings().deviceUniqueIdentifier;
    }
    static const std::string& operatingSystem() { return Application::settings().operatingSystem; }
};

struct Screen {
    static int width() { return Application::settings().screenWidth; }
    static int height() { return Application::settings().screenHeight; }
    static float dpi() { return Application::settings().screenDpi; }
    static void SetSize(int w, int h) {
        Application::settings().screenWidth = w;
        Application::settings().screenHeight = h;
    }
    static void SetDpi(float d) { Application::settings().screenDpi = d; }
};

}  // namespace engine
