#pragma once
#include <string>
#include <vector>

#include "services/assets/AssetsResourceVariant.h"

namespace Palvorn::Assets {

class AssetsService;

// A configured resource by identifier, with a default variant or named variants.
struct AssetsResource {
    std::string identifier;
    AssetsResourceVariant defaultVariant;
    std::vector<AssetsResourceVariant> variants;

    const std::string& Identifier() const { return identifier; }
    bool HasVariants() const { return !variants.empty(); }
    // The variants, or the default variant alone.
    std::vector<AssetsResourceVariant*> GetVariants();
    // The first variant whose identifier is among the default variants (none: a resource without
    // variants gives its default variant); null with `error` set when there is none.
    AssetsResourceVariant* GetVariant(const std::vector<std::string>& defaultVariants, std::string* error);
    AssetsResourceVariant* GetVariant(const std::string& variantIdentifier, std::string* error);
};

}  // namespace Palvorn::Assets
