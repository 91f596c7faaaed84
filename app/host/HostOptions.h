#pragma once
#include <string>

namespace tolvanne::host {

struct HostOptions {
    bool headless = false;
    // The development build: the developer objects stay (tests and scripts); without it a player's build.
    bool developer = false;
    std::string dataDir;     // empty: the XDG data folder for the game
    std::string contentDir;  // empty: the built-in content folder
    double seconds = 10;     // headless run length without a script
    std::string scriptFile;
    std::string screenshotFile;  // rendered after the run
    // The device locale ("it-IT"); "none": no default locale; empty: the user's (desktop) or en-US.
    std::string locale;
    // The cloud backend's address; empty: a server in this process on a free loopback port.
    std::string backendUrl;
    std::string backendTitleId = "TOLVANNE";
    // The content server's address; empty: the backend's (the in-process one serves the built bundles).
    std::string contentServerUrl;
    std::string remoteConfigFile;        // the remote values instead of the content's defaults
    std::string launchNotificationFile;  // launch extras: the app starts as opened from a notification
    bool noGameServices = false;         // the device has no game-services platform
    std::string serveDir;                // a loopback file server over this folder; "CoreAssets" points at it
    int platformLatencyMs = 0;           // how long the platform's answers take (none: the next frame)
    double adSeconds = 15;               // how long a shown ad stays up before it ends by itself
    std::string storeKind = "GooglePlay";  // the app store: GooglePlay or AppleAppStore
    std::string storeCurrency = "USD";     // the storefront's currency
};

// $XDG_DATA_HOME/tolvanne, or ~/.local/share/tolvanne.
std::string DefaultDataDir();

}  // namespace tolvanne::host
