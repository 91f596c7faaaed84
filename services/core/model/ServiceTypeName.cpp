/*
 * Names a service through the type registry; the typeid fallback gives the dynamic class because
 * ICoreServiceBase is polymorphic.
 */
#include "services/core/model/ServiceTypeName.h"

#include <typeinfo>

#include "services/core/model/ICoreServiceBase.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {

std::string ServiceTypeName(const ICoreServiceBase& service) {
    if (const Utilities::Type* t = Utilities::ReflectionUtility::GetTypeOf(service)) return t->FullName();
    return typeid(service).name();
}

}  // namespace Palvorn
