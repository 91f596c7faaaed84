/*
 * Selects variants of a configured resource, by a list of acceptable identifiers or by one exact
 * name. The returned pointers refer to the resource's own members, so they must not outlive it or
 * a change to its variant list.
 */
#include "services/assets/AssetsResource.h"

#include <algorithm>

namespace Palvorn::Assets {

std::vector<AssetsResourceVariant*> AssetsResource::GetVariants() {
    std::vector<AssetsResourceVariant*> out;
    if (variants.empty()) {
        out.push_back(&defaultVariant);
    } else {
        for (auto& v : variants) out.push_back(&v);
    }
    return out;
}

AssetsResourceVariant* AssetsResource::GetVariant(const std::vector<std::string>& defaultVariants,
                                                  std::string* error) {
    if (variants.empty()) return &defaultVariant;
    // The resource's order decides, not the caller's: variants "hd", "sd" with defaults "sd", "hd"
    // give "hd".
    for (auto& v : variants)
        if (std::find(defaultVariants.begin(), defaultVariants.end(), v.identifier) != defaultVariants.end())
            return &v;
    if (error)
        *error =
            "Resource with identifier \"" + identifier +
            "\" contains at least one variant. None from default variants were found. Use GetVariant with "
            "variantName instead.";
    return nullptr;
}

// Searches the named variants only, so a resource that has just its default variant gives null
// here.
AssetsResourceVariant* AssetsResource::GetVariant(const std::string& variantIdentifier, std::string* error) {
    for (auto& v : variants)
        if (v.identifier == variantIdentifier) return &v;
    if (error)
        *error = "Variant with identifier \"" + variantIdentifier + "\" does not exist in \"" + identifier +
                 "\" resource.";
    return nullptr;
}

}  // namespace Palvorn::Assets
