#pragma once
#include <span>
#include <string_view>

#include "engine/text/DateTimeFormatInfo.h"
#include "engine/text/NumberFormatInfo.h"

namespace engine {

// A culture: its name and the way it writes numbers, dates and times. The invariant culture and a
// fixed table of named cultures exist for the whole run; references to them never dangle.
class CultureInfo {
public:
    static const CultureInfo& Invariant();
    // The culture every format and parse uses when none is given; invariant until set. The
    // platform layer sets it from the device settings.
    static const CultureInfo& Current();
    // False (and the current culture unchanged) when the name is not known.
    static bool SetCurrent(std::string_view name);
    static void SetCurrent(const CultureInfo& culture);

    // Case-insensitive ("en-us"); a bare language ("de") gives the first culture of that
    // language; the empty name gives the invariant culture; unknown names give nullptr.
    static const CultureInfo* Find(std::string_view name);
    // Every culture of the table, the invariant one first.
    static std::span<const CultureInfo> All();

    // "" for the invariant culture.
    std::string_view name() const { return name_; }
    // "iv" for the invariant culture.
    std::string_view twoLetterIsoLanguageName() const { return language_; }
    bool isInvariant() const { return name_.empty(); }
    const NumberFormatInfo& numberFormat() const { return number_; }
    const DateTimeFormatInfo& dateTimeFormat() const { return dateTime_; }

private:
    constexpr CultureInfo(std::string_view name, std::string_view language, const NumberFormatInfo& number,
                          const DateTimeFormatInfo& dateTime)
        : name_(name), language_(language), number_(number), dateTime_(dateTime) {}

    std::string_view name_;
    std::string_view language_;
    NumberFormatInfo number_;
    DateTimeFormatInfo dateTime_;
};

}  // namespace engine
