/*
 * Supplies the patterns, separators, AM/PM marks and names for date text as plain data, with
 * defaults that hold unless a culture overrides them.
 */
#pragma once
#include <array>
#include <string_view>

namespace engine {

// How a culture writes dates and times (Gregorian calendar only). The standard date and time
// formats ("d", "G", "t", ...) expand to these patterns.
struct DateTimeFormatInfo {
    // The fields are views and own no text, so whatever replaces a default must outlive this
    // struct; the string literals here last for the whole program.
    std::string_view shortDatePattern = "MM/dd/yyyy";
    std::string_view longDatePattern = "dddd, dd MMMM yyyy";
    std::string_view shortTimePattern = "HH:mm";
    std::string_view longTimePattern = "HH:mm:ss";
    std::string_view monthDayPattern = "MMMM dd";
    std::string_view yearMonthPattern = "yyyy MMMM";
    std::string_view dateSeparator = "/";
    std::string_view timeSeparator = ":";
    std::string_view amDesignator = "AM";
    std::string_view pmDesignator = "PM";
    // Index 0 is January, so a month numbered from 1 needs month - 1.
    std::array<std::string_view, 12> monthNames{"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
    std::array<std::string_view, 12> abbreviatedMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sunday comes first, matching DayOfWeek, whose values start at Sunday = 0.
    std::array<std::string_view, 7> dayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    std::array<std::string_view, 7> abbreviatedDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
};

}  // namespace engine
