#pragma once
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/io/JsonRecord.h"
#include "framework/presentation/sound/SoundType.h"

namespace tolvanne {

struct SFXSettingsData {
    std::vector<std::string> audioClips;  // 20 slots the player does not read
    std::vector<SFXTypeSettings> sfxTypeSettings;
    TOLVANNE_RECORD(SFXSettingsData, audioClips, sfxTypeSettings)
};

// The default volume of every sound type.
class SFXSettings : public engine::DataAsset {
public:
    static constexpr const char* kAssetName = "Settings/SFXSettings";

    SFXSettingsData data;

    // Reads the content file; a missing or unreadable one logs and keeps full volumes.
    bool Load(const std::string& resource = kAssetName);
};

}  // namespace tolvanne
