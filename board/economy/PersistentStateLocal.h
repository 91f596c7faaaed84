#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The wallet's former local record (the energy balance alone); read, never written.
struct PersistentStateLocal {
    std::vector<std::int64_t> currencyAmounts;
    std::int64_t infinityEnergyTime = 0;
    TOLVANNE_RECORD(PersistentStateLocal, currencyAmounts, infinityEnergyTime)
};

}  // namespace tolvanne
