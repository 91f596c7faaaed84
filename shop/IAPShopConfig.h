#pragma once
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

struct IAPShopData {
    bool showNoAdsBanner = false;
    TOLVANNE_RECORD(IAPShopData, showNoAdsBanner)
};

// The shop's remote-configurable purchase configuration; for now only the no-ads banner flag.
class IAPShopConfig : public ScriptableConfig<IAPShopData> {
public:
    static constexpr const char* kAssetName = "Config/IAPShopConfig";
    bool GetNoAdsBannerStatus() const { return ConfigData().showNoAdsBanner; }
};

}  // namespace tolvanne
