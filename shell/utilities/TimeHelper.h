#pragma once
#include <string>
#include <string_view>

namespace tolvanne {

// Remaining-time texts in the player's language: Russian units when the localization's current
// language is exactly "Russian", English units otherwise.
class TimeHelper {
public:
    // Days, hours, minutes, then seconds only below an hour; "1 sec" when nothing was written,
    // unless couldBeEmpty.
    static std::string GetFormattedTime(int seconds, bool couldBeEmpty);
    // At most two units, seconds only below an hour; "1s" when nothing was written.
    static std::string GetFormattedShortTime(int seconds);

    // The same in a given language.
    static std::string GetFormattedTime(int seconds, bool couldBeEmpty, std::string_view language);
    static std::string GetFormattedShortTime(int seconds, std::string_view language);

    static std::string CurrentLanguage();
};

}  // namespace tolvanne
