#pragma once
#include <cstdint>
#include <string>

namespace tolvanne {

// Remaining-time texts with one, two or three units, always in English units; "0s" for no time
// left.
class TimerFormater {
public:
    static std::string GetTime1Pos(std::int64_t time);
    static std::string GetTime2Pos(std::int64_t time);
    static std::string GetTime3Pos(std::int64_t time);
};

}  // namespace tolvanne
