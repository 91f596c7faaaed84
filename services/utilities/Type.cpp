/*
 * Answers questions about a registered type by walking the base links and fields that the type
 * builders fill in. IsAssignableFrom and CastTo follow the same links, one asking whether a path
 * exists, the other adjusting a pointer along it. The queries change nothing, and the field
 * pointers they hand out stay owned by the descriptor.
 */
#include "services/utilities/Type.h"

#include <algorithm>

#include "services/utilities/FieldInfo.h"
#include "services/utilities/Instance.h"

namespace Palvorn::Utilities {

// Defined here because the header only forward-declares FieldInfo, which the unique_ptr members
// need complete to delete.
Type::Type() = default;
Type::~Type() = default;

std::string Type::AssemblyQualifiedName() const {
    return moduleName_.empty() ? fullName_ : fullName_ + ", " + moduleName_;
}

std::vector<const Type*> Type::GetInterfaces() const {
    std::vector<const Type*> out;
    auto add = [&out](const Type* t) {
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    };
    // A contract reached by two paths is walked twice, but `add` lists it once.
    std::vector<const Type*> pending{this};
    while (!pending.empty()) {
        const Type* t = pending.back();
        pending.pop_back();
        for (const BaseLink& link : t->bases_) {
            if (link.type->isInterface_) add(link.type);
            pending.push_back(link.type);
        }
    }
    return out;
}

bool Type::IsAssignableFrom(const Type* other) const {
    if (!other) return false;
    if (other == this || isRootObject_) return true;
    for (const BaseLink& link : other->bases_)
        if (IsAssignableFrom(link.type)) return true;
    return false;
}

// Each link's cast may shift the address, as C++ does for a second base, so the pointer is
// converted step by step. The root object is matched without any shift.
void* Type::CastTo(void* object, const Type* target) const {
    if (!object || !target) return nullptr;
    if (target == this || target->isRootObject_) return object;
    for (const BaseLink& link : bases_)
        if (void* p = link.type->CastTo(link.cast(object), target)) return p;
    return nullptr;
}

bool Type::ContainsGenericParameters() const {
    if (isGenericDefinition_) return true;
    if (isArray_ && elementType_) return elementType_->ContainsGenericParameters();
    return std::any_of(genericArguments_.begin(), genericArguments_.end(),
                       [](const Type* a) { return a->ContainsGenericParameters(); });
}

std::vector<const FieldInfo*> Type::GetFields() const {
    std::vector<const FieldInfo*> out;
    out.reserve(fields_.size());
    for (const auto& f : fields_) out.push_back(f.get());
    return out;
}

const FieldInfo* Type::GetField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f->Name() == name) return f.get();
    return nullptr;
}

Instance Type::CreateInstance() const {
    return factory_ ? factory_() : Instance();
}

}  // namespace Palvorn::Utilities
