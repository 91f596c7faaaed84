#pragma once
#include <string>

namespace engine {

// Base of the typed objects a bundle makes from its map-definition and sprite-batch entries
// (the game's types, made by the readers registered with BundleTypes). Callers keep what they
// take by its shared pointer; unloading the bundle does not free it.
class BundleAsset {
public:
    virtual ~BundleAsset() = default;
    std::string name;
};

}  // namespace engine
