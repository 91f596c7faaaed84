/*
 * Tells a node about an in-place patch, its own override before the outside listeners, and derives
 * a class's key, empty for a null type.
 */
#include "services/core/config/JsonConfigNode.h"

#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {

void JsonConfigNode::NotifyUpdatedExternally() {
    OnContentExternallyUpdated();
    UpdatedExternally.Invoke();
}

std::string JsonConfigNode::GetConfigKey(const Utilities::Type* type) {
    if (!type) return {};
    return Utilities::ReflectionUtility::StripAssemblyFullyQualifiedTypeName(type->AssemblyQualifiedName());
}

}  // namespace Palvorn
