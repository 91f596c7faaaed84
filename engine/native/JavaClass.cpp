#include "engine/native/JavaClass.h"

#include "engine/native/JavaException.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeObject.h"

namespace engine {

JavaClass::JavaClass(std::string className)
    : name_(std::move(className)), class_(NativeBridge::FindClass(name_)) {}

JavaValue JavaClass::CallStatic(const std::string& methodName, const JavaArgs& args) const {
    return NativeBridge::RecordedCall(name_, methodName, true, args, [&]() -> JavaValue {
        if (!class_) throw JavaException("java.lang.ClassNotFoundException: " + name_);
        return class_->CallStatic(methodName, args);
    });
}

JavaValue JavaClass::GetStatic(const std::string& fieldName) const {
    return NativeBridge::RecordedCall(name_, fieldName, true, {}, [&]() -> JavaValue {
        if (!class_) throw JavaException("java.lang.ClassNotFoundException: " + name_);
        return class_->GetStatic(fieldName);
    });
}

std::string JavaClass::GetStaticString(const std::string& fieldName) const {
    const JavaValue value = GetStatic(fieldName);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    throw JavaException("java.lang.ClassCastException: " + name_ + "." + fieldName + " is not a text");
}

}  // namespace engine
