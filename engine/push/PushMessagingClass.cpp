/*
 * Answers in C++ the calls made by name on the Java classes for push messaging, the player
 * activity and array access; a call that is not handled goes on to the base class. A token fetch
 * returns at once and reports later by message from a background job. Launch extras are parsed
 * from JSON, stored, and then read step by step: activity, bundle, key set, array, array element,
 * text. The static methods share one state behind a mutex that is not recursive, so code holding
 * it must not call another method that locks it.
 */
#include "engine/push/PushMessagingClass.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <unordered_map>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

struct Shared {
    std::mutex mutex;
    PushMessagingClass::Record record;
    // Good for one fetch: fetchToken reads and clears it in one step.
    bool failNext = false;
    // Empty until Token() first needs it.
    std::string token;
    // No value and an empty list differ: the first makes getIntentExtras answer null, the second
    // gives a bundle of size 0.
    std::optional<std::vector<std::pair<std::string, std::string>>> extras;
};

Shared& S() {
    static Shared s;
    return s;
}

// Wraps a text as an object, because readers of bundle values and array elements call toString()
// on what they get.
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

// Has no methods of its own to call by name. ReflectArrayClass recognises it by dynamic_cast and
// reads items directly, which is why the field is public.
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

// Holds its own copy of the extras, so a bundle already handed out does not change when
// SetLaunchExtras is called again. The index stores positions in that list, which stay right
// because the list is not altered after construction.
class ExtrasBundle : public NativeObject {
public:
    explicit ExtrasBundle(std::vector<std::pair<std::string, std::string>> extras)
        : NativeObject("android.os.Bundle"), extras_(std::move(extras)) {
        // A reader asks for every key in turn: found by hash, the first of a repeated key.
        index_.reserve(extras_.size());
        // With a=1, b=2, a=3 the index holds a at 0 and b at 1, since try_emplace leaves an
        // existing entry alone; get("a") then gives 1.
        for (std::size_t i = 0; i < extras_.size(); ++i) index_.try_emplace(extras_[i].first, i);
    }
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "size" && args.empty()) return static_cast<std::int32_t>(extras_.size());
        if (methodName == "keySet" && args.empty()) {
            std::vector<std::string> keys;
            for (const auto& e : extras_) keys.push_back(e.first);
            return std::shared_ptr<NativeObject>(std::make_shared<KeySetObject>(std::move(keys)));
        }
        if (methodName == "get" && args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
            const auto found = index_.find(std::get<std::string>(args[0]));
            if (found == index_.end()) return std::monostate{};
            return std::shared_ptr<NativeObject>(std::make_shared<TextObject>(extras_[found->second].second));
        }
        return NativeObject::Call(methodName, args);
    }

private:
    std::vector<std::pair<std::string, std::string>> extras_;
    std::unordered_map<std::string, std::size_t> index_;
};

class ActivityObject : public NativeObject {
public:
    ActivityObject() : NativeObject("com.orvane.player.OrvanePlayerActivity") {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "getIntentExtras" && args.empty()) {
            // Read on each call, so an activity object obtained earlier still sees extras that
            // were set afterwards.
            const auto extras = PlayerActivityClass::LaunchExtras();
            if (!extras) return std::monostate{};
            return std::shared_ptr<NativeObject>(std::make_shared<ExtrasBundle>(*extras));
        }
        return NativeObject::Call(methodName, args);
    }
};

// The launch extras' JSON read as events in one pass: the object's members in order (a repeated
// key keeps its first place and takes the last value), a nested value as its compact JSON text.
// Every object finds its keys through a hash index, so a text with many keys reads in linear time;
// nesting past the limit stops the read instead of the stack.
class ExtrasReader {
public:
    using Json = nlohmann::ordered_json;

    std::vector<std::pair<std::string, std::string>> extras;
    std::string error;

    bool null() { return Scalar(nullptr); }
    bool boolean(bool value) { return Scalar(value); }
    bool number_integer(Json::number_integer_t value) { return Scalar(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Scalar(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Scalar(value); }
    // Text is split by depth: {"a":"x","b":["x"]} gives a the bare text x, but b the text ["x"]
    // with its quotes. Sending a direct member through Scalar would dump it as JSON and add quotes
    // there too.
    bool string(std::string& value) {
        if (frames_.size() == 1) return Put(std::move(value));  // a member's text stays as it is
        return Scalar(std::move(value));
    }
    bool binary(Json::binary_t&) { return NotAnObject(); }  // JSON text has none
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(std::string& name) {
        // Kept until the value arrives. Each open object has a frame of its own, so the keys of a
        // nested object do not overwrite the outer key that is still waiting for its value.
        frames_.back().key = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // The parser's own message is dropped: a syntax error gives the same reason as a text whose
    // top value is not an object.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return NotAnObject();
    }

private:
    // An open object or array; the top object's members go to `extras`, so it has no node.
    struct Frame {
        Json* node = nullptr;
        std::unordered_map<std::string, std::size_t> index;
        std::string key;
    };

    bool NotAnObject() {
        if (error.empty()) error = "not a JSON object";
        return false;
    }

    bool Scalar(Json value) {
        if (frames_.empty()) return NotAnObject();
        // A direct member that is not a text becomes its JSON form: 5 gives "5", true gives "true"
        // and null gives the four letters "null".
        if (frames_.size() == 1) return Put(value.dump());
        Insert(std::move(value));
        return true;
    }

    bool Open(Json container) {
        // The first container must be the top object. It gets a frame without a node, which is why
        // the code tests for a depth of one before it uses a node.
        if (frames_.empty()) {
            if (!container.is_object()) return NotAnObject();
            frames_.emplace_back();
            return true;
        }
        // The frames count the open containers, the top object included. With a limit of 32, the
        // top object and 31 levels inside it are accepted, and opening one more stops the parse.
        if (frames_.size() >= PlayerActivityClass::kMaxLaunchExtrasDepth) {
            error = "nested deeper than " + std::to_string(PlayerActivityClass::kMaxLaunchExtrasDepth) +
                    " levels";
            return false;
        }
        Json* node = nullptr;
        if (frames_.size() == 1) {
            // Only one direct member can be open at a time, so a single tree is enough. The
            // container is moved into place before its address is taken, because the frames below
            // point into it.
            member_ = std::move(container);
            node = &member_;
        } else {
            node = Insert(std::move(container));
        }
        frames_.emplace_back().node = node;
        return true;
    }

    bool Close() {
        frames_.pop_back();
        // After the pop, no frames means that the top object has ended, and two or more mean that
        // an outer nested value is still open. Exactly one means that a direct member is complete
        // and can be turned into text.
        if (frames_.size() != 1) return true;
        // A member's nested value is complete. The reader checked its text, so nothing is replaced.
        const bool put = Put(member_.dump(-1, ' ', false, Json::error_handler_t::replace));
        member_ = nullptr;
        return put;
    }

    // Into the innermost open container (an array, or an object under the frame's key); the slot
    // stays in place until that container closes, since only the innermost one grows.
    Json* Insert(Json value) {
        Frame& frame = frames_.back();
        if (frame.node->is_array()) {
            auto& array = *frame.node->get_ptr<Json::array_t*>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = *frame.node->get_ptr<Json::object_t*>();
        // The size is read before the new member is added, so it is that member's position: in an
        // object with two members the third gets index 2.
        const auto [at, fresh] = frame.index.try_emplace(frame.key, object.size());
        if (fresh) {
            // Appends straight to the underlying vector. The ordered object's own insertion would
            // search through the keys first, which the index has already done.
            object.emplace_back(frame.key, std::move(value));
            return &object.back().second;
        }
        Json& slot = (object.begin() + static_cast<std::ptrdiff_t>(at->second))->second;
        slot = std::move(value);
        return &slot;
    }

    bool Put(std::string value) {
        const std::string& key = frames_.front().key;
        // For {"a":1,"b":2,"a":3} the second a finds position 0 and replaces the value there, so
        // the result is a=3, b=2.
        const auto [at, fresh] = top_.try_emplace(key, extras.size());
        if (fresh)
            extras.emplace_back(key, std::move(value));
        else
            extras[at->second].second = std::move(value);
        return true;
    }

    std::vector<Frame> frames_;
    std::unordered_map<std::string, std::size_t> top_;
    Json member_;
};

std::string NewToken() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    std::string t;
    const char* alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    // The mask keeps the low six bits, 0 to 63, and the alphabet has exactly 64 characters, so
    // every index is in range. The length of 64 is also what Token() checks in a kept value;
    // change both together.
    for (int i = 0; i < 64; ++i) t += alphabet[gen() & 63];
    return t;
}

}  // namespace

JavaValue PushMessagingClass::GetStatic(const std::string& fieldName) {
    if (fieldName == "ORVANE_GAME_OBJECT") return std::string(GameObjectName);
    return NativeClass::GetStatic(fieldName);
}

JavaValue PushMessagingClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    // The methods handled below take no arguments, so a call with arguments goes to the base class
    // before the lock is taken.
    if (!args.empty()) return NativeClass::CallStatic(methodName, args);
    std::lock_guard lock(S().mutex);
    if (methodName == "fetchToken") {
        ++S().record.tokenFetches;
        // The outcome is fixed when the fetch is asked for, not when it is answered: a
        // FailNextTokenFetch that comes later applies to the next fetch.
        const bool fail = std::exchange(S().failNext, false);
        if (fail) ++S().record.tokenFailures;
        // On success the job calls Token(), which takes the mutex held here, so the job must not
        // run inside this call.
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
        // Only the counter needs the lock; it is released before the message goes out.
        std::lock_guard lock(S().mutex);
        ++S().record.messagesSent;
    }
    NativeBridge::SendMessage(GameObjectName, "OnMessageReceived", nlohmann::json{{"data", data}}.dump());
}

std::string PushMessagingClass::Token() {
    std::lock_guard lock(S().mutex);
    // Filled under the lock, so two threads asking first at the same time get the same token.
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
    // Drops only the copy in memory; the next Token() asks for the kept value again.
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
    // Checked before parsing, so an oversized text costs no parsing work. A text of exactly the
    // limit is accepted.
    if (json.size() > kMaxLaunchExtrasBytes) {
        error = "larger than " + std::to_string(kMaxLaunchExtrasBytes) + " bytes";
        return false;
    }
    ExtrasReader reader;
    if (!nlohmann::ordered_json::sax_parse(json, &reader)) {
        error = reader.error.empty() ? std::string("not a JSON object") : reader.error;
        return false;
    }
    // Assigned only after the whole text was read, so a failure leaves the caller's list as it
    // was.
    out = std::move(reader.extras);
    return true;
}

JavaValue ReflectArrayClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    if (methodName == "get" && args.size() == 2) {
        const auto* array = std::get_if<std::shared_ptr<NativeObject>>(&args[0]);
        const auto* index = std::get_if<std::int32_t>(&args[1]);
        // Ends up null for an argument of another type, for a null object and for an object that
        // is not an array; all of these give the same exception below.
        const auto* items = array ? dynamic_cast<ArrayObject*>(array->get()) : nullptr;
        if (!items || !index) throw JavaException("java.lang.IllegalArgumentException: Array.get");
        // The sign is tested before the cast, which would turn -1 into a huge number. With three
        // items the valid indexes are 0 to 2.
        if (*index < 0 || static_cast<std::size_t>(*index) >= items->items.size())
            throw JavaException("java.lang.ArrayIndexOutOfBoundsException: " + std::to_string(*index));
        return std::shared_ptr<NativeObject>(
            std::make_shared<TextObject>(items->items[static_cast<std::size_t>(*index)]));
    }
    return NativeClass::CallStatic(methodName, args);
}

}  // namespace engine
