#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "services/assets/AssetsResource.h"
#include "services/assets/AssetsServerConfig.h"
#include "services/core/config/ConfigNode.h"

namespace Palvorn::Assets {

// The "CoreAssets" section.
class AssetsConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "CoreAssets";
    std::int32_t timeout = 60000;                  // milliseconds, for every download
    std::int32_t temporaryResourcesRetention = 7;  // days a temporary file may go unused
    std::shared_ptr<AssetsServerConfig> serverConfig;
    std::vector<AssetsResource> resources;

    std::string Key() const override { return ConfigKey; }
    // The retention as a span, computed on first read.
    std::chrono::seconds TemporaryResourcesRetentionTimeSpan();

private:
    std::optional<std::chrono::seconds> retentionSpan_;
};

// Older name of the node.
class [[deprecated(
    "This type for Assets Config Node is obsolete. Use AssetsConfigNode instead.")]] AssetsConfig
    : public AssetsConfigNode{};

}  // namespace Palvorn::Assets
