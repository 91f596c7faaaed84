#pragma once
#include <cstdint>
#include <string>

#include "engine/core/DataAsset.h"

namespace tolvanne {

// Developer asset: shows the stable hash of a text.
class StringPersistentHashCodeUtility : public engine::DataAsset {
public:
    std::string srcString;
    std::int32_t outPutHash = 0;

    void GetHashFromSrcString();
};

}  // namespace tolvanne
