#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// Digit group sizes from the decimal point leftwards; the last size repeats, a last size of 0
// stops grouping ({3} groups every three digits, {3, 2} gives 12,34,56,789).
struct GroupSizes {
    std::array<std::uint8_t, 3> sizes{3, 0, 0};
    std::uint8_t count = 1;
};

// How a culture writes numbers. Pattern numbers follow the runtime's tables:
//   numberNegativePattern   0 "(n)"  1 "-n"  2 "- n"  3 "n-"  4 "n -"
//   currencyPositivePattern 0 "$n"   1 "n$"  2 "$ n"  3 "n $"
//   currencyNegativePattern 0 "($n)" 1 "-$n" 2 "$-n"  3 "$n-" 4 "(n$)" 5 "-n$" 6 "n-$" 7 "n$-"
//                           8 "-n $" 9 "-$ n" 10 "n $-" 11 "$ n-" 12 "$ -n" 13 "n- $" 14 "($ n)"
//                           15 "(n $)" 16 "$- n"
//   percentPositivePattern  0 "n %"  1 "n%"  2 "%n"  3 "% n"
//   percentNegativePattern  0 "-n %" 1 "-n%" 2 "-%n" 3 "%-n" 4 "%n-" 5 "n-%" 6 "n%-" 7 "-% n"
//                           8 "n %-" 9 "% n-" 10 "% -n" 11 "n- %"
struct NumberFormatInfo {
    std::string_view numberDecimalSeparator = ".";
    std::string_view numberGroupSeparator = ",";
    GroupSizes numberGroupSizes{};
    int numberDecimalDigits = 2;
    int numberNegativePattern = 1;
    std::string_view negativeSign = "-";
    std::string_view positiveSign = "+";

    std::string_view currencySymbol = "\u00A4";
    std::string_view currencyDecimalSeparator = ".";
    std::string_view currencyGroupSeparator = ",";
    GroupSizes currencyGroupSizes{};
    int currencyDecimalDigits = 2;
    int currencyPositivePattern = 0;
    int currencyNegativePattern = 0;

    std::string_view percentSymbol = "%";
    std::string_view perMilleSymbol = "\u2030";
    std::string_view percentDecimalSeparator = ".";
    std::string_view percentGroupSeparator = ",";
    GroupSizes percentGroupSizes{};
    int percentDecimalDigits = 2;
    int percentPositivePattern = 0;
    int percentNegativePattern = 0;

    std::string_view nanSymbol = "NaN";
    std::string_view positiveInfinitySymbol = "Infinity";
    std::string_view negativeInfinitySymbol = "-Infinity";
};

}  // namespace engine
