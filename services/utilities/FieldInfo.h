#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"
#include "services/utilities/Instance.h"

namespace Palvorn::Utilities {

// One instance field of a registered type: its name, declared type, visibility and markers,
// with type-erased access to its storage in an object of the declaring type.
class FieldInfo {
public:
    FieldInfo(std::string name, const Type* declaringType, const Type* fieldType, bool isPublic,
              std::function<void*(void*)> address, StorageOperations storage,
              std::vector<std::shared_ptr<const Attribute>> attributes)
        : name_(std::move(name)),
          declaringType_(declaringType),
          fieldType_(fieldType),
          isPublic_(isPublic),
          address_(std::move(address)),
          storage_(storage),
          attributes_(std::move(attributes)) {}

    const std::string& Name() const { return name_; }
    const Type* DeclaringType() const { return declaringType_; }
    // The declared type; for a std::shared_ptr<T> field, T.
    const Type* FieldType() const { return fieldType_; }
    bool IsPublic() const { return isPublic_; }

    const std::vector<std::shared_ptr<const Attribute>>& GetAttributes() const { return attributes_; }
    template <class A>
    const A* GetAttribute() const {
        for (const auto& a : attributes_)
            if (auto* t = dynamic_cast<const A*>(a.get())) return t;
        return nullptr;
    }
    template <class A>
    bool HasAttribute() const {
        return GetAttribute<A>() != nullptr;
    }

    // The field's storage inside `declaringObject` (the address of the declaring type's part).
    void* StorageOf(void* declaringObject) const { return address_(declaringObject); }
    const StorageOperations& Storage() const { return storage_; }

    // None when the object is none or not of the declaring type.
    Instance GetValue(const Instance& object) const {
        void* self = object.AddressAs(declaringType_);
        return self ? storage_.box(address_(self)) : Instance();
    }
    // False when the object is not of the declaring type or the value does not fit the field.
    bool SetValue(const Instance& object, const Instance& value) const {
        void* self = object.AddressAs(declaringType_);
        return self && storage_.assign(address_(self), value);
    }

private:
    std::string name_;
    const Type* declaringType_;
    const Type* fieldType_;
    bool isPublic_;
    std::function<void*(void*)> address_;
    StorageOperations storage_;
    std::vector<std::shared_ptr<const Attribute>> attributes_;
};

}  // namespace Palvorn::Utilities
