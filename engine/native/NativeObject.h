#pragma once
#include <string>

#include "engine/native/JavaException.h"
#include "engine/native/JavaValue.h"

namespace engine {

// An object on the platform side of the bridge.
class NativeObject {
public:
    explicit NativeObject(std::string className) : className_(std::move(className)) {}
    virtual ~NativeObject() = default;
    const std::string& ClassName() const { return className_; }
    // Throws JavaException for an unknown method or unfit arguments.
    virtual JavaValue Call(const std::string& methodName, const JavaArgs& args) {
        (void)args;
        throw JavaException("java.lang.NoSuchMethodError: " + className_ + "." + methodName);
    }

private:
    std::string className_;
};

// A class on the platform side: its static methods.
class NativeClass {
public:
    explicit NativeClass(std::string name) : name_(std::move(name)) {}
    virtual ~NativeClass() = default;
    const std::string& Name() const { return name_; }
    virtual JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) {
        (void)args;
        throw JavaException("java.lang.NoSuchMethodError: " + name_ + "." + methodName);
    }
    // A static field's value.
    virtual JavaValue GetStatic(const std::string& fieldName) {
        throw JavaException("java.lang.NoSuchFieldError: " + name_ + "." + fieldName);
    }

private:
    std::string name_;
};

}  // namespace engine
