#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"

namespace Palvorn {

// Older form of RequiredServicesAttribute, read only when that one is absent.
class RequiredModulesAttribute : public Utilities::Attribute {
public:
    explicit RequiredModulesAttribute(std::vector<std::string> typeNames = {})
        : ModulesTypeNames(std::move(typeNames)) {}
    std::vector<std::string> ModulesTypeNames;
};

}  // namespace Palvorn
