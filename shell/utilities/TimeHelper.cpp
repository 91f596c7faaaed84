/*
 * Writes a duration in seconds as text, in a long and a short form. The overloads without a
 * language fetch the current one and pass it to those that take one, which split the total into
 * Parts and append the parts they keep. Parts that are zero are left out, except for the minutes
 * in one case of the short form.
 */
#include "shell/utilities/TimeHelper.h"

#include "framework/services/LocalizationAsset.h"

namespace tolvanne {

namespace {

struct Parts {
    int days, hours, minutes, seconds;
    // Each field is what the larger units leave over: 93784 gives 1 day, 2 hours, 3 minutes and 4
    // seconds.
    explicit Parts(int total)
        : days(total / 86400), hours(total % 86400 / 3600), minutes(total % 3600 / 60), seconds(total % 60) {}
};

struct Units {
    const char* day;
    const char* hour;
    const char* minute;
    const char* second;
};

// The spacing between parts belongs to the unit texts, since Put adds none of its own.
constexpr Units kLongEnglish{" day ", " h ", " min ", " sec"};
constexpr Units kLongRussian{" дни ", " ч ", " мин ", " сек"};
constexpr Units kShortEnglish{"d ", "h ", "m ", "s"};
constexpr Units kShortRussian{"д ", "ч ", "м ", "с"};

bool IsRussian(std::string_view language) {
    return language == "Russian";
}

void Put(std::string& out, int value, const char* unit) {
    out += std::to_string(value);
    out += unit;
}

}  // namespace

std::string TimeHelper::CurrentLanguage() {
    return LocalizationAsset::Main().CurrentLanguage();
}

std::string TimeHelper::GetFormattedTime(int seconds, bool couldBeEmpty) {
    return GetFormattedTime(seconds, couldBeEmpty, CurrentLanguage());
}

std::string TimeHelper::GetFormattedShortTime(int seconds) {
    return GetFormattedShortTime(seconds, CurrentLanguage());
}

std::string TimeHelper::GetFormattedTime(int seconds, bool couldBeEmpty, std::string_view language) {
    const Units& u = IsRussian(language) ? kLongRussian : kLongEnglish;
    const Parts p(seconds);
    std::string out;
    if (p.days != 0) Put(out, p.days, u.day);
    if (p.hours != 0) Put(out, p.hours, u.hour);
    if (p.minutes != 0) Put(out, p.minutes, u.minute);
    if (p.seconds != 0 && p.hours == 0) Put(out, p.seconds, u.second);
    if (out.empty() && !couldBeEmpty) Put(out, 1, u.second);
    return out;
}

std::string TimeHelper::GetFormattedShortTime(int seconds, std::string_view language) {
    const Units& u = IsRussian(language) ? kShortRussian : kShortEnglish;
    const Parts p(seconds);
    std::string out;
    if (p.days != 0) Put(out, p.days, u.day);
    if (p.hours != 0) Put(out, p.hours, u.hour);
    // After days, minutes fill the second place only when the hours are zero, and then even as 0:
    // 90000 gives 1 day and 1 hour, 86400 gives 1 day and 0 minutes. Below a day they appear
    // whenever they are not zero.
    if ((p.days != 0 && p.hours == 0) || (p.days == 0 && p.minutes != 0)) Put(out, p.minutes, u.minute);
    if (p.days == 0 && p.hours == 0 && p.seconds != 0) Put(out, p.seconds, u.second);
    if (out.empty()) Put(out, 1, u.second);
    return out;
}

}  // namespace tolvanne
