#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"

namespace Palvorn {

// Older form of InitializeAfterServicesAttribute, read only when that one is absent.
class InitializeAfterModulesAttribute : public Utilities::Attribute {
public:
    explicit InitializeAfterModulesAttribute(std::vector<std::string> typeNames = {})
        : ModulesTypeNames(std::move(typeNames)) {}
    std::vector<std::string> ModulesTypeNames;
};

}  // namespace Palvorn
