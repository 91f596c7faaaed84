#pragma once
#include <memory>
#include <string>

#include "engine/native/JavaValue.h"

namespace engine {

class NativeClass;

// The game's handle to a platform class by name. A class the platform does not have is an
// answer: IsValid is false and every call throws JavaException.
class JavaClass {
public:
    explicit JavaClass(std::string className);
    bool IsValid() const { return static_cast<bool>(class_); }
    const std::string& Name() const { return name_; }
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args = {}) const;
    // Recorded as a call of the field's name with no arguments.
    JavaValue GetStatic(const std::string& fieldName) const;
    std::string GetStaticString(const std::string& fieldName) const;
    void Dispose() { class_.reset(); }

private:
    std::string name_;
    std::shared_ptr<NativeClass> class_;
};

}  // namespace engine
