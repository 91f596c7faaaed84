#pragma once
#include "engine/native/NativeObject.h"

namespace engine {

// "java.util.Locale": the device's default locale ("getDefault"), whose "getLanguage" and
// "getCountry" answer the parts of the device's language tag; null without a default locale.
class LocaleClass : public NativeClass {
public:
    static constexpr const char* ClassName = "java.util.Locale";
    LocaleClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;
};

}  // namespace engine
