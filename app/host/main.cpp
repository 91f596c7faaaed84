// tolvanne: the game in a desktop window, or headless with a script (the acceptance-test tool).
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/host/DesktopHost.h"
#include "app/host/HeadlessHost.h"
#include "app/host/HostOptions.h"

// CLI11 writes each given value straight into options while parsing, so an option left out keeps
// its default from HostOptions.
int main(int argc, char** argv) {
    tolvanne::host::HostOptions options;
    CLI::App app{"Tolvanne"};
    app.add_flag("--headless", options.headless,
                 "Run without a window on the hand-driven clock (60 fps of game time)");
    app.add_flag(
        "--developer", options.developer,
        "Start the development build, with the developer panels and tools a player's build leaves out");
    app.add_option("--data-dir", options.dataDir, "Folder for saves, preferences and the log");
    app.add_option("--content-dir", options.contentDir, "Folder the game's content is read from");
    // Zero is accepted and runs no frames. The headless host rounds the length to whole frames, so
    // 0.5 becomes 30 frames of 1/60 second.
    app.add_option("--seconds", options.seconds,
                   "Headless run length in game seconds when there is no script")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script", options.scriptFile, "Headless script to run")->check(CLI::ExistingFile);
    app.add_option("--screenshot", options.screenshotFile, "Write the last frame to this PNG");
    app.add_option("--locale", options.locale, "Device locale as a language tag (it-IT), or none");
    app.add_option(
        "--backend", options.backendUrl,
        "Cloud backend address (http://127.0.0.1:PORT); without it a backend runs in this process");
    app.add_option("--content-server", options.contentServerUrl,
                   "Content server address (https, or http on 127.0.0.1); without it the backend's");
    app.add_option("--backend-title", options.backendTitleId,
                   "Title id the game logs in to the backend with");
    app.add_option("--remote-config", options.remoteConfigFile,
                   "Remote configuration values (a JSON object of texts) instead of the built-in defaults")
        ->check(CLI::ExistingFile);
    app.add_option("--launch-notification", options.launchNotificationFile,
                   "Start as opened from a notification with these launch extras (a JSON object)")
        ->check(CLI::ExistingFile);
    app.add_flag("--no-game-services", options.noGameServices, "The device has no game-services platform");
    app.add_option("--ad-seconds", options.adSeconds, "How long a shown ad stays up (seconds)")
        ->check(CLI::Range(0.0, 3600.0));
    // Both ends of the range belong to it: 60000 is accepted and 60001 is refused while parsing.
    app.add_option("--platform-latency", options.platformLatencyMs,
                   "Milliseconds the platform takes to answer (default 0: on the next frame)")
        ->check(CLI::Range(0, 60000));
    // The match is exact, case included, so "googleplay" is refused.
    app.add_option("--store-kind", options.storeKind, "The app store: GooglePlay or AppleAppStore")
        ->check(CLI::IsMember({"GooglePlay", "AppleAppStore"}));
    app.add_option("--store-currency", options.storeCurrency, "The storefront's currency (USD, EUR, JPY)");
    app.add_option("--serve", options.serveDir,
                   "Serve this folder on a free loopback port and point the assets service at it")
        ->check(CLI::ExistingDirectory);
    // The macro returns from main when parsing throws, which covers bad input as well as --help,
    // so neither host starts with half-filled options.
    CLI11_PARSE(app, argc, argv);

    // The host's result is the process exit code. Headless, 2 means the script could not be read
    // or parsed, 1 that the boot, a command or the screenshot failed or an exception reached the
    // engine, and 0 that none of this happened.
    if (options.headless) return tolvanne::host::RunHeadless(options);
    return tolvanne::host::RunDesktop(options);
}
