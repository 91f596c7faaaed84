/*
 * Defines the developer-tool switches and the asset that reads them from JSON; both are off until
 * a record turns them on.
 */
#pragma once
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

struct DevToolsData {
    bool logsViewerEnabled = false;
    bool skipTask = false;
    TOLVANNE_RECORD(DevToolsData, logsViewerEnabled, skipTask)
};

// Remote switches of the developer tools.
class DevToolsConfig : public ScriptableConfig<DevToolsData> {
public:
    static constexpr const char* kAssetName = "Config/DevToolsConfig";

    // Goes through ConfigData, so a forced default wins over the remote value.
    bool GetLogsViewerEnabled() const { return ConfigData().logsViewerEnabled; }
    bool GetSkipTaskEnable() const { return ConfigData().skipTask; }
};

}  // namespace tolvanne
