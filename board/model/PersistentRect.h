#pragma once

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// A blocked area in the cloud record, in cells.
struct PersistentRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    TOLVANNE_RECORD(PersistentRect, x, y, width, height)
};

}  // namespace tolvanne
