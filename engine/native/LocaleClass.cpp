/*
 * Answers the device's default locale as an object holding a language and a country split from the
 * device's tag. Each getDefault call reads the tag anew, while an object already given out keeps
 * the parts it was built with.
 */
#include "engine/native/LocaleClass.h"

#include <cctype>
#include <memory>

#include "engine/native/NativeDevice.h"

namespace engine {
namespace {

class LocaleObject : public NativeObject {
public:
    explicit LocaleObject(const std::string& tag) : NativeObject(LocaleClass::ClassName) {
        const auto dash = tag.find('-');
        // Without a dash, find answers npos and substr takes the whole tag; the country then stays
        // empty. "pt-br-x" gives "pt" and "BR".
        language_ = tag.substr(0, dash);
        // The cast to unsigned char is required because tolower is undefined for negative char
        // values.
        for (char& c : language_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (dash != std::string::npos) {
            country_ = tag.substr(dash + 1);
            country_ = country_.substr(0, country_.find('-'));
            for (char& c : country_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "getLanguage" && args.empty()) return language_;
        if (methodName == "getCountry" && args.empty()) return country_;
        return NativeObject::Call(methodName, args);
    }

private:
    std::string language_;
    std::string country_;
};

}  // namespace

JavaValue LocaleClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    if (methodName == "getDefault" && args.empty()) {
        const auto tag = NativeDevice::Locale();
        // No tag means a null answer, so callers must check for null before asking for the
        // language.
        if (!tag) return std::monostate{};
        return std::shared_ptr<NativeObject>(std::make_shared<LocaleObject>(*tag));
    }
    return NativeClass::CallStatic(methodName, args);
}

}  // namespace engine
