/*
 * Emits the one compiled copy of the type lookups and storage operations for the common field
 * types.
 */
#include "services/utilities/TypeOf.h"

namespace Palvorn::Utilities {

#define PALVORN_INSTANTIATE_FIELD_TYPE(T)     \
    template const Type* TypeOf<T>();         \
    template const Type* DeclaredTypeOf<T>(); \
    template StorageOperations StorageOperationsFor<T>();
PALVORN_COMMON_FIELD_TYPES(PALVORN_INSTANTIATE_FIELD_TYPE)
#undef PALVORN_INSTANTIATE_FIELD_TYPE

}  // namespace Palvorn::Utilities
