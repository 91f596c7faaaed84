#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/ISaveLoadingClientLocal.h"

namespace tolvanne {

// Registers the save modules on its own object with the save manager and carries their save
// requests. The cloud module registers first, then the local one.
class SaveLoadProxy : public engine::Component {
public:
    // Editor fields. Module ids are the keys of the stored records: a module keeps its ids.
    std::int32_t saveClientIDLocal = 0;
    std::int32_t saveClientIDCloud = 0;
    bool loadOnStart = true;
    std::int32_t priority = 0;

    // Found at creation.
    ISaveLoadingClientLocal* localClient = nullptr;
    ISaveLoadingClientCloud* cloudClient = nullptr;

    // While set, this proxy's save requests are ignored.
    bool PauseSaving = false;

    void RequestLocalSave();
    void RequestCloudSave();
    std::string GetCloudSaveID() const;

    void Awake() override;
    void Start() override;
};

}  // namespace tolvanne
