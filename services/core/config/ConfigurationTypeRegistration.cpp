/*
 * Describes the configuration types to the reflection registry: the base of each, the interfaces
 * it implements and the private fields that can be reached by name. RegisterConfigurationTypes
 * holds the descriptions and works only on the registrar it is given.
 * EnsureConfigurationTypesRegistered hands that function to the registry as a module, after the
 * JSON types. A constant at namespace scope makes this call during static initialization, and
 * later calls find the work done.
 */
#include "services/core/config/ConfigurationTypeRegistration.h"

#include "services/core/config/Config.h"
#include "services/core/config/ConfigHash.h"
#include "services/core/config/ConfigNode.h"
#include "services/core/config/ConfigNodeExtension.h"
#include "services/core/config/IBvsdkConfigurationImporter.h"
#include "services/core/config/IBvsdkConfigurationImportingConfigNode.h"
#include "services/core/config/IContainerUpdateWatcher.h"
#include "services/core/config/IExternalUpdateController.h"
#include "services/core/config/IExternalUpdateNotifier.h"
#include "services/core/config/IPropertyTreeUpdateWatcher.h"
#include "services/core/config/IVersionedConfigNode.h"
#include "services/core/config/JsonConfigNode.h"
#include "services/core/config/SerializedConfigNode.h"
#include "services/json/IDeserializationCallback.h"
#include "services/json/JsonMarkers.h"
#include "services/json/JsonTypeRegistration.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn {

void RegisterConfigurationTypes(Utilities::TypeRegistrar& r) {
    using namespace Serialization;

    r.SetModule("Core");
    r.Class<Config>().Base<PropertyTree>();

    r.Interface<IExternalUpdateController>().FormerlyKnownAs("Palvorn.Data.IExternalUpdateController");
    r.Interface<IExternalUpdateNotifier>().FormerlyKnownAs("Palvorn.Data.IExternalUpdateNotifier");
    r.Interface<IContainerUpdateWatcher>();
    r.Interface<IPropertyTreeUpdateWatcher>();
    r.Interface<IVersionedConfigNode>();
    r.Interface<IBvsdkConfigurationImporter>();
    r.Interface<IBvsdkConfigurationImportingConfigNode>();

    // Each field's name is given as text beside its member pointer, so renaming the member in the
    // class leaves the registered name as it was until the text is changed too.
    r.Class<ConfigNode>()
        .Abstract()
        .Implements<IDeserializationCallback>()
        .Implements<IExternalUpdateController>()
        .Implements<IExternalUpdateNotifier>()
        .PrivateField("useThisConfig", &ConfigNode::useThisConfig)
        .PrivateField("isUpToDateWithConfig", &ConfigNode::isUpToDateWithConfig)
        .PrivateField("googleSheetsCache", &ConfigNode::googleSheetsCache);
    r.Class<JsonConfigNode>()
        .Abstract()
        .Implements<IExternalUpdateController>()
        .Implements<IExternalUpdateNotifier>();
    // ConfigNode is named as the base here, so its interfaces are not listed again. JsonConfigNode
    // above names no base and lists its own. Of these three fields only serializedGenericData
    // carries the SerializeField marker.
    r.Class<SerializedConfigNode>()
        .Abstract()
        .Base<ConfigNode>()
        .PrivateField("serializedGenericData", &SerializedConfigNode::serializedGenericData, SerializeField())
        .PrivateField("genericData", &SerializedConfigNode::genericData)
        .PrivateField("isDirty", &SerializedConfigNode::isDirty);
    r.Class<ConfigNodeExtension>();
    r.Class<Data::Config::ConfigHash>("Palvorn.Data.Config.ConfigHash");
}

void EnsureConfigurationTypesRegistered() {
    // The initializer of a local static runs once, even when threads race to it. It also runs on
    // the first call, so a static initializer in another source file may call this before the
    // constant below has been set up.
    static const bool added = [] {
        Serialization::EnsureJsonTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Configuration", &RegisterConfigurationTypes);
        return true;
    }();
    (void)added;
}

namespace {
// Queued before anything runs, so that modules deriving from these types find them registered.
// Whatever links the configuration calls the function above, so this object is never dropped.
[[maybe_unused]] const bool registeredAtStart = (EnsureConfigurationTypesRegistered(), true);
}  // namespace

}  // namespace Palvorn
