#pragma once
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "services/core/config/IExternalUpdateController.h"
#include "services/core/config/IExternalUpdateNotifier.h"
#include "services/utilities/Type.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn {

// Base of configuration nodes that are plain objects. Such a node's key is derived from its
// class: the namespace-qualified name, ", " and the module name.
class JsonConfigNode : public IExternalUpdateController, public IExternalUpdateNotifier {
public:
    ~JsonConfigNode() override = default;

    engine::Event<> UpdatedExternally;

    bool WantsExternalUpdates() const override { return true; }
    void NotifyUpdatedExternally() override;

    static std::string GetConfigKey(const Utilities::Type* type);
    static std::string GetConfigKey(std::string_view configTypeName) { return std::string(configTypeName); }
    template <class T>
    static std::string GetConfigKey() {
        return GetConfigKey(Utilities::TypeOf<T>());
    }
    static std::string GetTypeName(const Utilities::Type* type) { return GetConfigKey(type); }

protected:
    virtual void OnContentExternallyUpdated() {}
};

}  // namespace Palvorn
