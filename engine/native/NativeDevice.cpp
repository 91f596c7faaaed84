/*
 * Keeps one process-wide set of device answers behind a mutex: setters write it and getters return
 * copies, so callers hold no reference into shared state. The advertising identifier differs,
 * since its first read loads or makes a value in the data folder and then caches it. Where a
 * change also concerns the platform classes, the state is updated first and those classes are
 * called once the lock is released.
 */
#include "engine/native/NativeDevice.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/analytics/AnalyticsClass.h"
#include "engine/crash/CrashlyticsClass.h"
#include "engine/gameservices/PlayGamesPlatform.h"
#include "engine/inappmessaging/InAppMessagingClass.h"
#include "engine/io/FileReplace.h"
#include "engine/io/PrivateFiles.h"
#include "engine/native/AdvertisingIdClass.h"
#include "engine/native/LocaleClass.h"
#include "engine/native/NativeAdvertisementsClass.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/platform/Application.h"
#include "engine/push/PushMessagingClass.h"
#include "engine/remoteconfig/RemoteConfigClass.h"

namespace engine {
namespace {

// An empty id means that the identifier has not been loaded yet.
struct DeviceState {
    std::mutex mutex;
    std::optional<std::string> locale = std::string("en-US");
    bool limited = false;
    std::string error;
    std::string id;
    bool held = false;
    // Atomic: read by the platform classes while they hold their own locks.
    std::atomic<long long> latencyMs{0};
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// The loop counts hex digits, not characters, so the dashes before digits 8, 12, 16 and 20 land at
// positions 8, 13, 18 and 23 of the 36-character result, where LooksLikeGuid expects them.
std::string NewGuid() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        int v = static_cast<int>(gen() & 15);
        if (i == 12) v = 4;            // version 4
        // Keeps the two low random bits and sets the top one, so the digit is 8, 9, a or b: 13 & 3
        // is 1, which gives 9.
        if (i == 16) v = 8 | (v & 3);  // variant 1
        out += hex[v];
    }
    return out;
}

// Checks the shape only: hex digits pass in either case, and the version and variant digits are
// not looked at.
bool LooksLikeGuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void NativeDevice::SetLocale(std::optional<std::string> tag) {
    std::lock_guard lock(State().mutex);
    State().locale = std::move(tag);
}

std::optional<std::string> NativeDevice::Locale() {
    std::lock_guard lock(State().mutex);
    return State().locale;
}

// The first variable with a usable value wins. "it_IT.UTF-8" is cut to "it_IT" and becomes
// "it-IT", while "C.UTF-8" is cut to "C" and skipped.
std::string NativeDevice::EnvironmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string tag(value);
        tag = tag.substr(0, tag.find_first_of(".@"));
        if (tag == "C" || tag == "POSIX" || tag.empty()) continue;
        for (char& c : tag)
            if (c == '_') c = '-';
        return tag;
    }
    return "en-US";
}

std::string NativeDevice::LanguageName(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag.c_str(), status);
    if (U_FAILURE(status)) return "Unknown";
    icu::UnicodeString name;
    locale.getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string out;
    name.toUTF8String(out);
    return out.empty() ? "Unknown" : out;
}

void NativeDevice::SetAdTrackingLimited(bool limited) {
    std::lock_guard lock(State().mutex);
    State().limited = limited;
}
bool NativeDevice::AdTrackingLimited() {
    std::lock_guard lock(State().mutex);
    return State().limited;
}
void NativeDevice::SetAdIdError(std::string error) {
    std::lock_guard lock(State().mutex);
    State().error = std::move(error);
}
std::string NativeDevice::AdIdError() {
    std::lock_guard lock(State().mutex);
    return State().error;
}

// A missing file leaves the value empty and goes through the same check as a damaged one, so
// `valid` must reject the empty string for a first value to be made. The newline added on writing
// is dropped again by getline, so later reads return the same text.
std::string NativeDevice::KeptValue(const std::string& fileName,
                                    const std::function<bool(const std::string&)>& valid,
                                    const std::function<std::string()>& make) {
    const std::string folder = Application::persistentDataPath();
    const std::filesystem::path file = std::filesystem::path(folder.empty() ? "." : folder) / fileName;
    std::string value;
    if (std::ifstream in(file); in) std::getline(in, value);
    if (valid(value)) return value;
    value = make();
    CreatePrivateFolders(file.parent_path().string());
    WriteFileReplacing(file.string(), value + "\n", nullptr);
    return value;
}

std::string NativeDevice::AdvertisingId() {
    // Held through the file work, so two threads asking first cannot make two identifiers. The
    // mutex is not recursive, so nothing KeptValue runs here may call the locking functions of
    // this class.
    std::lock_guard lock(State().mutex);
    if (State().id.empty()) State().id = KeptValue("advertising_id", LooksLikeGuid, NewGuid);
    return State().id;
}

void NativeDevice::SetAdIdHeld(bool held) {
    {
        std::lock_guard lock(State().mutex);
        State().held = held;
    }
    // Called with the lock released and held already false, so code reached from here can use the
    // getters without blocking on the same mutex.
    if (!held) AdvertisingIdClass::ReleaseHeld();
}
bool NativeDevice::AdIdHeld() {
    std::lock_guard lock(State().mutex);
    return State().held;
}

void NativeDevice::SetAnswerLatency(std::chrono::milliseconds latency) {
    State().latencyMs = latency.count() > 0 ? static_cast<long long>(latency.count()) : 0;
}

std::chrono::milliseconds NativeDevice::AnswerLatency() {
    return std::chrono::milliseconds(State().latencyMs.load());
}

// Only the cached identifier is dropped; its file is not touched here, so the next AdvertisingId
// call reads a valid stored value back.
void NativeDevice::Reset() {
    {
        std::lock_guard lock(State().mutex);
        State().latencyMs = 0;
        State().locale = std::string("en-US");
        State().limited = false;
        State().error.clear();
        State().id.clear();
        State().held = false;
    }
    AdvertisingIdClass::CancelHeld();
    AnalyticsClass::Reset();
    RemoteConfigClass::Reset();
    PushMessagingClass::Reset();
    InAppMessagingClass::Reset();
    CrashlyticsClass::Reset();
    PlayGamesPlatform::Reset();
}

void NativeDevice::RegisterPlatformClasses() {
    NativeBridge::RegisterClass(std::make_shared<LocaleClass>());
    NativeBridge::RegisterClass(std::make_shared<AdvertisingIdClass>());
    NativeBridge::RegisterClass(std::make_shared<NativeAdvertisementsClass>());
    NativeBridge::RegisterClass(std::make_shared<PrivacyPopupClass>());
    NativeBridge::RegisterClass(std::make_shared<AnalyticsClass>());
    NativeBridge::RegisterClass(std::make_shared<RemoteConfigClass>());
    NativeBridge::RegisterClass(std::make_shared<PushMessagingClass>());
    NativeBridge::RegisterClass(std::make_shared<PlayerActivityClass>());
    NativeBridge::RegisterClass(std::make_shared<ReflectArrayClass>());
    NativeBridge::RegisterClass(std::make_shared<InAppMessagingClass>());
    NativeBridge::RegisterClass(std::make_shared<CrashlyticsClass>());
}

}  // namespace engine
