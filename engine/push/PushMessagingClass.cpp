#include "engine/push/PushMessagingClass.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

struct Shared {
    std::mutex mutex;
    PushMessagingClass::Record record;
    bool failNext = false;
    std::string token;
    std::optional<std::vector<std::pair<std::string, std::string>>> extras;
};

Shared& S() {
    static Shared s;
    return s;
}

class TextObject : public NativeObject {
public:
    explicit TextObject(std::string text) : NativeObject("java.lang.String"), text_(std::move(text)) {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "toString" && args.empty()) return text_;
        return NativeObject::Call(methodName, args);
    }

private:
    std::string text_;
};

class ArrayObject : public NativeObject {
public:
    explicit ArrayObject(std::vector<std::string> items)
        : NativeObject("java.lang.Object[]"), items(std::move(items)) {}
    std::vector<std::string> items;
};

class KeySetObject : public NativeObject {
public:
    explicit KeySetObject(std::vector<std::string> keys)
        : NativeObject("java.util.Set"), keys_(std::move(keys)) {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "toArray" && args.empty())
            return std::shared_ptr<NativeObject>(std::make_shared<ArrayObject>(keys_));
        return NativeObject::Call(methodName, args);
    }

private:
    std::vector<std::string> keys_;
};

class ExtrasBundle : public NativeObject {
public:
    explicit ExtrasBundle(std::vector<std::pair<std::string, std::string>> extras)
        : NativeObject("android.os.Bundle"), extras_(std::move(extras)) {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "size" && args.empty()) return static_cast<std::int32_t>(extras_.size());
        if (methodName == "keySet" && args.empty()) {
            std::vector<std::string> keys;
            for (const auto& e : extras_) keys.push_back(e.first);
            return std::shared_ptr<NativeObject>(std::make_shared<KeySetObject>(std::move(keys)));
        }
        if (methodName == "get" && args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
            for (const auto& e : extras_)
                if (e.first == std::get<std::string>(args[0]))
                    return std::shared_ptr<NativeObject>(std::make_shared<TextObject>(e.second));
            return std::monostate{};
        }
        return NativeObject::Call(methodName, args);
    }

private:
    std::vector<std::pair<std::string, std::string>> extras_;
};

class ActivityObject : public NativeObject {
public:
    ActivityObject() : NativeObject("com.orvane.player.OrvanePlayerActivity") {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "getIntentExtras" && args.empty()) {
            const auto extras = PlayerActivityClass::LaunchExtras();
            if (!extras) return std::monostate{};
            return std::shared_ptr<NativeObject>(std::make_shared<ExtrasBundle>(*extras));
        }
        return NativeObject::Call(methodName, args);
    }
};

std::string NewToken() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    std::string t;
    const char* alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    for (int i = 0; i < 64; ++i) t += alphabet[gen() & 63];
    return t;
}

}  // namespace

JavaValue PushMessagingClass::GetStatic(const std::string& fieldName) {
    if (fieldName == "ORVANE_GAME_OBJECT") return std::string(GameObjectName);
    return NativeClass::GetStatic(fieldName);
}

JavaValue PushMessagingClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    if (!args.empty()) return NativeClass::CallStatic(methodName, args);
    std::lock_guard lock(S().mutex);
    if (methodName == "fetchToken") {
        ++S().record.tokenFetches;
        const bool fail = std::exchange(S().failNext, false);
        if (fail) ++S().record.tokenFailures;
        NativeBridge::RunInBackground(
            [fail] {
                if (fail)
                    NativeBridge::SendMessage(GameObjectName, "OnTokenFetchFailed", "SERVICE_NOT_AVAILABLE");
                else
                    NativeBridge::SendMessage(GameObjectName, "OnTokenFetchSucceeded", Token());
            },
            NativeDevice::AnswerLatency());
        return std::monostate{};
    }
    if (methodName == "clearNotifications") {
        ++S().record.cleared;
        return std::monostate{};
    }
    if (methodName == "manualRegisterNotification") {
        ++S().record.manualRegistrations;
        return std::monostate{};
    }
    return NativeClass::CallStatic(methodName, args);
}

void PushMessagingClass::FailNextTokenFetch() {
    std::lock_guard lock(S().mutex);
    S().failNext = true;
}

void PushMessagingClass::SendMessage(const std::map<std::string, std::string>& data) {
    {
        std::lock_guard lock(S().mutex);
        ++S().record.messagesSent;
    }
    NativeBridge::SendMessage(GameObjectName, "OnMessageReceived", nlohmann::json{{"data", data}}.dump());
}

std::string PushMessagingClass::Token() {
    std::lock_guard lock(S().mutex);
    if (S().token.empty())
        S().token = NativeDevice::KeptValue(
            TokenFileName, [](const std::string& t) { return t.size() == 64; }, NewToken);
    return S().token;
}

PushMessagingClass::Record PushMessagingClass::Snapshot() {
    std::lock_guard lock(S().mutex);
    return S().record;
}

void PushMessagingClass::Reset() {
    std::lock_guard lock(S().mutex);
    S().record = Record{};
    S().failNext = false;
    S().token.clear();
    S().extras.reset();
}

PlayerActivityClass::PlayerActivityClass()
    : NativeClass(ClassName), activity_(std::make_shared<ActivityObject>()) {}

JavaValue PlayerActivityClass::GetStatic(const std::string& fieldName) {
    if (fieldName == "currentActivity") return activity_;
    return NativeClass::GetStatic(fieldName);
}

void PlayerActivityClass::SetLaunchExtras(
    std::optional<std::vector<std::pair<std::string, std::string>>> extras) {
    std::lock_guard lock(S().mutex);
    S().extras = std::move(extras);
}

std::optional<std::vector<std::pair<std::string, std::string>>> PlayerActivityClass::LaunchExtras() {
    std::lock_guard lock(S().mutex);
    return S().extras;
}

bool PlayerActivityClass::ParseLaunchExtras(const std::string& json,
                                            std::vector<std::pair<std::string, std::string>>& out,
                                            std::string& error) {
    const auto j = nlohmann::ordered_json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    out.clear();
    for (const auto& [k, v] : j.items()) out.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
    return true;
}

JavaValue ReflectArrayClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    if (methodName == "get" && args.size() == 2) {
        const auto* array = std::get_if<std::shared_ptr<NativeObject>>(&args[0]);
        const auto* index = std::get_if<std::int32_t>(&args[1]);
        const auto* items = array ? dynamic_cast<ArrayObject*>(array->get()) : nullptr;
        if (!items || !index) throw JavaException("java.lang.IllegalArgumentException: Array.get");
        if (*index < 0 || static_cast<std::size_t>(*index) >= items->items.size())
            throw JavaException("java.lang.ArrayIndexOutOfBoundsException: " + std::to_string(*index));
        return std::shared_ptr<NativeObject>(
            std::make_shared<TextObject>(items->items[static_cast<std::size_t>(*index)]));
    }
    return NativeClass::CallStatic(methodName, args);
}

}  // namespace engine
