/*
 * Describes the types that the JSON layer needs to the reflection registry and makes sure this
 * happens once. EnsureJsonTypesRegistered passes RegisterJsonTypes to the registry as a module,
 * after the logging types. The scalar table and the serializer call it before they look types up.
 */
#include "services/json/JsonTypeRegistration.h"

#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/TimeSpan.h"
#include "services/json/ICustomJsonSerialization.h"
#include "services/json/IDeserializationCallback.h"
#include "services/logging/LoggingTypeRegistration.h"
#include "services/properties/ISmartProperty.h"
#include "services/properties/JsonObjectType.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Serialization {

// SetModule comes ahead of the types meant for that module, so a new registration belongs below
// the matching call.
void RegisterJsonTypes(Utilities::TypeRegistrar& r) {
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
    // The suffix `1 is the .NET notation for a generic type with one parameter, so this entry is
    // separate from the plain interface above.
    r.GenericDefinition("Palvorn.ISmartProperty`1")
        .Interface()
        .FormerlyKnownAs("Palvorn.Data.ISmartProperty`1");
    r.GenericDefinition("Palvorn.SmartProperty`1").FormerlyKnownAs("Palvorn.SmartProperty, Core");
    r.Class<PropertyTree>()
        .FormerlyKnownAs("Palvorn.Data.PropertyTree")
        .FormerlyKnownAs("Palvorn.Data.Container");
}

void EnsureJsonTypesRegistered() {
    // The static's initialiser runs once, and the bool exists just to trigger it. Nothing called
    // inside the lambda may call this function again, since re-entering the initialiser is
    // undefined behaviour.
    static const bool added = [] {
        // The lower layers' types come first, as they would when a higher layer queues them.
        FilteredLogger::EnsureLoggingTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Serialization", &RegisterJsonTypes);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::Serialization
