#pragma once
#include <cstdint>
#include <string>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// A rectangle of board cells: columns x..x+width-1, rows y..y+height-1.
struct BoardRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    TOLVANNE_RECORD(BoardRect, x, y, width, height)

    bool operator==(const BoardRect&) const = default;
    // "(x,y,width,height)", as analytics names an area.
    std::string ToString() const {
        return "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
               std::to_string(height) + ")";
    }
};

}  // namespace tolvanne
