#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn {

// Services this one needs: each full type name must be matched by exactly one service.
class RequiredServicesAttribute : public Utilities::Attribute {
public:
    explicit RequiredServicesAttribute(std::vector<std::string> typeNames = {})
        : RequiredServicesTypeNames(std::move(typeNames)) {}
    template <class... T>
    static RequiredServicesAttribute Of() {
        return RequiredServicesAttribute({Utilities::CppTypeName<T>()...});
    }
    std::vector<std::string> RequiredServicesTypeNames;
};

}  // namespace Palvorn
