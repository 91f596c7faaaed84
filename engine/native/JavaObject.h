#pragma once
#include <memory>
#include <string>

#include "engine/native/JavaValue.h"

namespace engine {

// The game's handle to a platform object; every call is recorded by the bridge.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<NativeObject> object) : object_(std::move(object)) {}
    // The object an answer holds; none for a null answer.
    static JavaObject From(const JavaValue& value);

    bool IsNull() const { return !object_; }
    // Throws JavaException (also for a null object).
    JavaValue Call(const std::string& methodName, const JavaArgs& args = {}) const;
    // The text answer of a call; throws when the answer is not a text.
    std::string CallString(const std::string& methodName, const JavaArgs& args = {}) const;
    const std::shared_ptr<NativeObject>& Native() const { return object_; }
    // Lets go of the platform object.
    void Dispose() { object_.reset(); }

private:
    std::shared_ptr<NativeObject> object_;
};

}  // namespace engine
