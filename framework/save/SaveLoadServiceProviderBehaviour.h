#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "framework/save/ISaveLoadServiceProvider.h"

namespace tolvanne {

// The save manager's cloud back end as a scene component.
class SaveLoadServiceProviderBehaviour : public engine::Component, public ISaveLoadServiceProvider {
public:
    // The back end can serve requests.
    virtual bool IsInitialized() const = 0;
    using ISaveLoadServiceProvider::TrySave;
    // Adds real-money spending, in hundredths of the purchase currency.
    virtual void RegisterSpendMoney(int money) = 0;
    // Replaces the buffer's content with the stored text.
    virtual void TryLoadStringDataIntoBuffer(std::shared_ptr<std::string> buffer,
                                             OnCloudLoadSuccess onSuccess, OnCloudLoadFailure onFailure) = 0;
    // The id under which the player's data is kept.
    virtual std::string GetSaveID() const = 0;
};

}  // namespace tolvanne
