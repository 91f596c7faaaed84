/*
 * Ties the save modules on one object to the save manager. Creation looks them up and registers
 * them under this component's ids, the start tells the manager that the scene has begun, and save
 * requests pass straight on to it.
 */
#include "framework/save/SaveLoadProxy.h"

#include "engine/core/GameObject.h"
#include "framework/save/SaveLoadManager.h"

namespace tolvanne {

void SaveLoadProxy::Awake() {
    localClient = GetComponent<ISaveLoadingClientLocal>();
    cloudClient = GetComponent<ISaveLoadingClientCloud>();
    // An object may carry just one kind of module; the kind not found registers nothing.
    if (cloudClient)
        SaveLoadManager::RegisterCloudSaveLoadingModule(saveClientIDCloud, priority, loadOnStart,
                                                        cloudClient);
    if (localClient)
        SaveLoadManager::RegisterLocalSaveLoadingModule(saveClientIDLocal, priority, loadOnStart,
                                                        localClient);
}

void SaveLoadProxy::Start() {
    SaveLoadManager::OnSceneStart();
}

void SaveLoadProxy::RequestLocalSave() {
    // A request made while paused is dropped, not kept for later.
    if (!PauseSaving) SaveLoadManager::SaveLocal();
}

void SaveLoadProxy::RequestCloudSave() {
    if (!PauseSaving) SaveLoadManager::SaveCloud();
}

std::string SaveLoadProxy::GetCloudSaveID() const {
    return SaveLoadManager::GetCloudSaveID();
}

}  // namespace tolvanne
