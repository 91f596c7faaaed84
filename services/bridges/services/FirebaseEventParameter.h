#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Palvorn::Firebase {

// A value of an analytics event parameter. Callers may hand over more kinds than the platform
// takes (unsigned integers, dates): those are left out of the event.
using EventParameterValue =
    std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float, double, std::uint32_t,
                 std::uint64_t, std::chrono::system_clock::time_point>;
using EventParameters = std::map<std::string, EventParameterValue>;

}  // namespace Palvorn::Firebase
