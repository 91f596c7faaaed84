#pragma once
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"
#include "services/core/config/IExternalUpdateController.h"
#include "services/core/config/IExternalUpdateNotifier.h"
#include "services/json/IDeserializationCallback.h"
#include "services/utilities/GoogleSheetsCache.h"

namespace Palvorn {

// Base of the framework's configuration nodes: an engine asset filled from its configuration
// subtree and updated in place by patches. Registered as abstract: only subclasses are made.
class ConfigNode : public engine::DataAsset,
                   public Serialization::IDeserializationCallback,
                   public IExternalUpdateController,
                   public IExternalUpdateNotifier {
public:
    // Node state, not configuration: registered as non-public, so JSON leaves it alone.
    bool useThisConfig = true;
    bool isUpToDateWithConfig = true;
    Utilities::GoogleSheetsCache googleSheetsCache;

    // Raised after a patch changed the node in place.
    engine::Event<> UpdatedExternally;

    // Subclasses derive fields here (for example a time span from a count of seconds).
    void OnDeserialization(const Utilities::Instance& sender) override;
    bool WantsExternalUpdates() const override { return true; }
    void NotifyUpdatedExternally() override;

    // The node's configuration key, normally a constant of the subclass.
    virtual std::string Key() const { return {}; }
    virtual bool SupportsCache() const { return true; }
    virtual bool SupportsGoogleSheets() const { return false; }
    virtual void OnWillSerialize() {}
    virtual bool IsValid() const { return true; }
    // False: nothing was changed.
    virtual bool Validate() { return false; }
    virtual void OnOwnerContainerUpdated() {}

protected:
    virtual void OnContentExternallyUpdated() {}
};

}  // namespace Palvorn
