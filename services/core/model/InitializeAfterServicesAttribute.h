#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn {

// Services this one starts after when they are present; ordering only.
class InitializeAfterServicesAttribute : public Utilities::Attribute {
public:
    explicit InitializeAfterServicesAttribute(std::vector<std::string> typeNames = {})
        : ServicesTypeNames(std::move(typeNames)) {}
    template <class... T>
    static InitializeAfterServicesAttribute Of() {
        return InitializeAfterServicesAttribute({Utilities::CppTypeName<T>()...});
    }
    std::vector<std::string> ServicesTypeNames;
};

}  // namespace Palvorn
