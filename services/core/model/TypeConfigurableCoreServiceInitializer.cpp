/*
 * Chooses the class that fills one service role. The constructor fixes the role and leaves the
 * service type null; Initialize then takes the configured name, or the default when none is
 * configured, and reads the dependencies of the class found. When no suitable class is found the
 * service type is null, so CanCreateInstance returns false.
 */
#include "services/core/model/TypeConfigurableCoreServiceInitializer.h"

#include <stdexcept>

#include "services/core/model/ServiceAttributes.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {

using FilteredLogger::Log;
using Utilities::ReflectionUtility;
using Utilities::Type;

TypeConfigurableCoreServiceInitializer::TypeConfigurableCoreServiceInitializer(
    const Type* serviceIdentifyingType, std::shared_ptr<PropertyTree> configuration)
    : configuration_(std::move(configuration)) {
    if (!serviceIdentifyingType)
        Utilities::Exceptions::Throw(std::invalid_argument("serviceIdentifyingType"));
    SetTypes(nullptr, serviceIdentifyingType);
}

const std::type_info& TypeConfigurableCoreServiceInitializer::TypeDefiningAttributeType() {
    return typeid(ServiceTypeKeyAttribute);
}

void TypeConfigurableCoreServiceInitializer::Initialize() {
    // The types must be set first, because ReadDependencies works on the current service type.
    SetTypes(ResolveServiceType(), ServiceIdentifyingType());
    if (ServiceType()) ReadDependencies();
}

const Type* TypeConfigurableCoreServiceInitializer::ResolveServiceType() {
    const Type* role = ServiceIdentifyingType();
    if (!role) return nullptr;
    const auto* key = role->GetAttribute<ServiceTypeKeyAttribute>();
    if (!key) {
        Log::Error("Cannot Initialize Service of type " + role->FullName() +
                   ". No 'ServiceTypeKeyAttribute' found on it.");
        return nullptr;
    }
    std::string configured;
    if (configuration_)
        if (auto property = configuration_->GetProperty(key->TypeKey, std::string()))
            configured = property->Value();
    const Type* type = nullptr;
    // The default applies only when the configured value is empty. With an unknown configured name
    // and a valid default, the result is null, not the default, so a misspelt name shows up as an
    // error.
    if (!configured.empty()) {
        type = ReflectionUtility::GetTypeIncludingFormerNames(configured);
        if (!type) {
            Log::Error(
                "The reflected type " + configured +
                " was not found in Assembly. This might have happened because of namespace change. Please "
                "verify your 'Services Facade Config'");
            return nullptr;
        }
    } else if (!key->DefaultType.empty()) {
        // A default that resolves to nothing gives null without a log entry, as does a role with
        // neither name.
        type = ReflectionUtility::GetTypeIncludingFormerNames(key->DefaultType);
    }
    // Configuration, and through patches remote configuration, names the type: only a real
    // implementation of the role may be created for it.
    if (type && !ReflectionUtility::InheritsOrImplements(type, role)) {
        Log::Error("'" + type->FullName() + "' is not an implementation of '" + role->FullName() +
                   "'. Invalid 'Services Facade Config'.");
        return nullptr;
    }
    return type;
}

}  // namespace Palvorn
