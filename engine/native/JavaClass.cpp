/*
 * Finds a platform class once, at construction, and routes static calls to it through the bridge's
 * recorder.
 */
#include "engine/native/JavaClass.h"

#include "engine/native/JavaException.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeObject.h"

namespace engine {

JavaClass::JavaClass(std::string className)
    : name_(std::move(className)), class_(NativeBridge::FindClass(name_)) {}

JavaValue JavaClass::CallStatic(const std::string& methodName, const JavaArgs& args) const {
    return NativeBridge::RecordedCall(name_, methodName, true, args, [&]() -> JavaValue {
        // Thrown inside the recorded call, so a missing class is logged as that call's outcome.
        if (!class_) throw JavaException("java.lang.ClassNotFoundException: " + name_);
        return class_->CallStatic(methodName, args);
    });
}

}  // namespace engine
