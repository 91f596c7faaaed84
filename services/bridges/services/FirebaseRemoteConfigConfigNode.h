#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "services/core/config/ConfigNode.h"

namespace Palvorn::Firebase {

enum class RemoteConfigEditorMode : std::int32_t {
    Disabled = 0,
    UseAndroidConfiguration = 1,
    UseWebglConfiguration = 2
};

// The "core_firebaseRemoteConfig" section. The project identifiers serve only editor and web
// modes, which this system does not have; apiKey is a credential: shipped empty, never logged.
class FirebaseRemoteConfigConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "core_firebaseRemoteConfig";
    RemoteConfigEditorMode remoteConfigEditorMode = RemoteConfigEditorMode::Disabled;
    std::string appId;
    std::string apiKey;
    std::string projectId;
    std::string coreDiffKey = "CORE_CONFIG_DIFF";
    std::string Key() const override { return ConfigKey; }
};

// The platform's answer record; nothing here fills or reads it.
struct FirebaseRemoteConfigResponse {
    std::map<std::string, std::string> entries;
};

}  // namespace Palvorn::Firebase
