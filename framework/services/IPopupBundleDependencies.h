#pragma once
#include <string>
#include <vector>

#include "framework/remoteconfig/BaseScriptableConfig.h"

namespace tolvanne {

// A configuration asset naming the content bundles its popups' art lives in: the content-bundle
// element loads them, as optional bundles, once the asset has its remote value.
class IPopupBundleDependencies : public BaseScriptableConfig {
public:
    virtual std::vector<std::string> GetPopupsDependencyAssetBundles() const = 0;
};

}  // namespace tolvanne
