#pragma once
#include <string>

namespace Palvorn {

// The SDK's own settings per store platform, for editor import tools.
class IBvsdkConfigurationImporter {
public:
    virtual ~IBvsdkConfigurationImporter() = default;
    virtual std::string GetValueAndroid(const std::string& key) const = 0;
    virtual std::string GetValueSamsung(const std::string& key) const = 0;
    virtual std::string GetValueIos(const std::string& key) const = 0;
    virtual bool ContainsKeyAndroid(const std::string& key) const = 0;
    virtual bool ContainsKeySamsung(const std::string& key) const = 0;
    virtual bool ContainsKeyIos(const std::string& key) const = 0;
};

}  // namespace Palvorn
