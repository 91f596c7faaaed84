/*
 * Appends one field descriptor to the type being built, so fields_ keeps declaration order, and
 * Type::GetField finds the earlier one if two fields share a name.
 */
#include "services/utilities/TypeBuilder.h"

namespace Palvorn::Utilities {

void TypeBuilderBase::AddFieldInfo(std::string name, const Type* fieldType, bool isPublic,
                                   std::function<void*(void*)> address, StorageOperations storage,
                                   std::vector<std::shared_ptr<const Attribute>> markers) {
    type_->fields_.push_back(std::make_unique<FieldInfo>(std::move(name), type_, fieldType, isPublic,
                                                         std::move(address), storage, std::move(markers)));
}

}  // namespace Palvorn::Utilities
