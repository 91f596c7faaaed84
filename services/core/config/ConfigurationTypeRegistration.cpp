#include "services/core/config/ConfigurationTypeRegistration.h"

#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/TimeSpan.h"
#include "services/core/config/Config.h"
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
#include "services/properties/ISmartProperty.h"
#include "services/properties/JsonObjectType.h"
#include "services/properties/PropertyTree.h"
#include "services/json/ICustomJsonSerialization.h"
#include "services/json/IDeserializationCallback.h"
#include "services/json/JsonMarkers.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn {

void RegisterConfigurationTypes(Utilities::TypeRegistrar& r) {
    using namespace Serialization;

    r.SetModule("mscorlib");
    r.Primitive<engine::Decimal>("System.Decimal", false);
    r.Primitive<engine::DateTime>("System.DateTime", false);
    r.Primitive<engine::TimeSpan>("System.TimeSpan", false);
    r.Interface<IDeserializationCallback>("System.Runtime.Serialization.IDeserializationCallback");

    r.SetModule("Core");
    r.Enum<JsonObjectType>()
        .Value("String", JsonObjectType::String)
        .Value("Object", JsonObjectType::Object)
        .Value("Number", JsonObjectType::Number)
        .Value("Boolean", JsonObjectType::Boolean)
        .Value("Array", JsonObjectType::Array)
        .Value("Null", JsonObjectType::Null);
    r.Interface<ICustomJsonSerialization>();

    r.Interface<ISmartProperty<>>("Palvorn.ISmartProperty").FormerlyKnownAs("Palvorn.Data.ISmartProperty");
    r.GenericDefinition("Palvorn.ISmartProperty`1")
        .Interface()
        .FormerlyKnownAs("Palvorn.Data.ISmartProperty`1");
    r.GenericDefinition("Palvorn.SmartProperty`1").FormerlyKnownAs("Palvorn.SmartProperty, Core");
    r.Class<PropertyTree>()
        .FormerlyKnownAs("Palvorn.Data.PropertyTree")
        .FormerlyKnownAs("Palvorn.Data.Container");
    r.Class<Config>().Base<PropertyTree>();

    r.Interface<IExternalUpdateController>().FormerlyKnownAs("Palvorn.Data.IExternalUpdateController");
    r.Interface<IExternalUpdateNotifier>().FormerlyKnownAs("Palvorn.Data.IExternalUpdateNotifier");
    r.Interface<IContainerUpdateWatcher>();
    r.Interface<IPropertyTreeUpdateWatcher>();
    r.Interface<IVersionedConfigNode>();
    r.Interface<IBvsdkConfigurationImporter>();
    r.Interface<IBvsdkConfigurationImportingConfigNode>();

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
    r.Class<SerializedConfigNode>()
        .Abstract()
        .Base<ConfigNode>()
        .PrivateField("serializedGenericData", &SerializedConfigNode::serializedGenericData, SerializeField())
        .PrivateField("genericData", &SerializedConfigNode::genericData)
        .PrivateField("isDirty", &SerializedConfigNode::isDirty);
    r.Class<ConfigNodeExtension>();
}

void EnsureConfigurationTypesRegistered() {
    static const bool added = [] {
        Utilities::ReflectionUtility::AddModule("Palvorn.Configuration", &RegisterConfigurationTypes);
        return true;
    }();
    (void)added;
}

namespace {
// Queued before anything runs, so that modules deriving from these types find them registered.
[[maybe_unused]] const bool registeredAtStart = (EnsureConfigurationTypesRegistered(), true);
}  // namespace

}  // namespace Palvorn
