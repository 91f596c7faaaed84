#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The wallet's cloud record: amounts in the order coins, gems, pet tickets, energy (older records
// hold two or three of them).
struct PersistentStateCloud {
    std::vector<std::int64_t> currencyAmounts;
    std::int64_t infinityEnergyTime = 0;
    TOLVANNE_RECORD(PersistentStateCloud, currencyAmounts, infinityEnergyTime)
};

}  // namespace tolvanne
