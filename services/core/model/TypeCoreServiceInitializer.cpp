/*
 * Builds the record from the service type alone: it picks the identifying type first, then stores
 * both and reads the dependencies.
 */
#include "services/core/model/TypeCoreServiceInitializer.h"

#include "services/core/model/ServiceAttributes.h"
#include "services/utilities/Type.h"

namespace Palvorn {

TypeCoreServiceInitializer::TypeCoreServiceInitializer(const Utilities::Type* serviceType) {
    // A null service type skips the search and leaves both types null.
    const Utilities::Type* identifying = serviceType;
    if (serviceType) {
        for (const Utilities::Type* contract : serviceType->GetInterfaces()) {
            if (contract->HasAttribute<ServiceIdentifyingTypeAttribute>()) {
                identifying = contract;
                break;
            }
        }
    }
    SetTypes(serviceType, identifying);
    ReadDependencies();
}

}  // namespace Palvorn
