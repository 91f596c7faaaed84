#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The device's answers the platform classes give: its locale, its advertising identifier and
// limit-ad-tracking setting. Hosts and tests set them; safe from any thread.
class NativeDevice {
public:
    // A language tag ("it-IT"); none: the platform has no default locale.
    static void SetLocale(std::optional<std::string> tag);
    static std::optional<std::string> Locale();
    // The tag of the user's environment (LANG and friends), else "en-US".
    static std::string EnvironmentLocale();
    // The device-language value of the engine ("Italian") for a tag.
    static std::string LanguageName(const std::string& tag);

    static void SetAdTrackingLimited(bool limited);
    static bool AdTrackingLimited();
    static void SetAdIdError(std::string error);
    static std::string AdIdError();
    // The identifier, kept in the data folder ("advertising_id"); made on first use.
    static std::string AdvertisingId();
    // While held, identifier requests get no answer; releasing answers every held one.
    static void SetAdIdHeld(bool held);
    static bool AdIdHeld();
    // How long the platform's background answers take; none by default, so an answer lands on
    // the next frame. A host option sets one to try the game against a slow device; negative is 0.
    static void SetAnswerLatency(std::chrono::milliseconds latency);
    static std::chrono::milliseconds AnswerLatency();

    // The value kept in the data folder under `fileName` when `valid` accepts it; otherwise a new
    // one from `make`, written beside and renamed, so a kill leaves the old value or the new one.
    static std::string KeptValue(const std::string& fileName,
                                 const std::function<bool(const std::string&)>& valid,
                                 const std::function<std::string()>& make);

    // Puts every setting back to its start value (tests, host teardown); held requests are
    // cancelled, never answered.
    static void Reset();

    // Registers the platform classes this device offers with the bridge.
    static void RegisterPlatformClasses();
};

}  // namespace engine
