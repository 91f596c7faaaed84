/*
 * Holds the fixed table of cultures and the process-wide choice of the current one. Small
 * constexpr builders fill the number and date formats of each row, and the table is built once, on
 * the first call of All. Invariant and Find hand out entries of that table, and the current
 * culture is a single atomic pointer, normally into it. The order of the rows matters: the
 * invariant culture must be first, and the first row of a language answers for the bare language
 * name.
 */
#include "engine/text/CultureInfo.h"

#include <array>
#include <atomic>

namespace engine {
namespace {

// Two bytes in UTF-8, so code that writes or skips a group separator must treat it as a string and
// not as one char.
constexpr std::string_view kNbsp = "\u00A0";

// Separators shared by the number, currency and percent forms.
constexpr NumberFormatInfo Separators(std::string_view decimal, std::string_view group) {
    // Whatever is not assigned here or in Numbers keeps the default of NumberFormatInfo.
    NumberFormatInfo n;
    n.numberDecimalSeparator = n.currencyDecimalSeparator = n.percentDecimalSeparator = decimal;
    n.numberGroupSeparator = n.currencyGroupSeparator = n.percentGroupSeparator = group;
    return n;
}

// The five or six integers are positional and share a type, so a swapped pair still compiles. The
// German row's 2, 3, 8, 0, 0 means two currency digits, currency patterns 3 and 8, and percent
// patterns 0 and 0. The negative number pattern is 1 unless a row gives its own, as ar-SA does
// with 3.
constexpr NumberFormatInfo Numbers(std::string_view decimal, std::string_view group,
                                   std::string_view currency, int currencyDigits, int currencyPositive,
                                   int currencyNegative, int percentPositive, int percentNegative,
                                   int numberNegative = 1) {
    NumberFormatInfo n = Separators(decimal, group);
    n.currencySymbol = currency;
    n.currencyDecimalDigits = currencyDigits;
    n.currencyPositivePattern = currencyPositive;
    n.currencyNegativePattern = currencyNegative;
    n.percentPositivePattern = percentPositive;
    n.percentNegativePattern = percentNegative;
    n.numberNegativePattern = numberNegative;
    return n;
}

// All arguments are strings in a fixed order, so a swapped pair compiles too. Text inside a
// pattern that holds format letters must be quoted: in the Spanish "d 'de' MMMM" an unquoted d
// would be replaced by the day.
constexpr DateTimeFormatInfo Dates(std::string_view shortDate, std::string_view longDate,
                                   std::string_view shortTime, std::string_view longTime,
                                   std::string_view monthDay, std::string_view yearMonth,
                                   std::string_view dateSeparator, std::string_view am = "AM",
                                   std::string_view pm = "PM") {
    // Day names, month names and the time separator are not arguments and keep their defaults.
    // That is why the Finnish row writes the points of "H.mm" into the pattern itself.
    DateTimeFormatInfo d;
    d.shortDatePattern = shortDate;
    d.longDatePattern = longDate;
    d.shortTimePattern = shortTime;
    d.longTimePattern = longTime;
    d.monthDayPattern = monthDay;
    d.yearMonthPattern = yearMonth;
    // This is what a '/' in a date pattern turns into, so "dd/MM/yyyy" with the separator "-"
    // would print hyphens.
    d.dateSeparator = dateSeparator;
    d.amDesignator = am;
    d.pmDesignator = pm;
    return d;
}

// Changes ASCII letters only and asks no locale, so a name matches the same way on every device.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::atomic<const CultureInfo*>& CurrentSlot() {
    // Built on first use, so static initialisers in other files can already ask for the current
    // culture. It starts at the invariant one and is not null unless someone stores null, which
    // the reference taken by SetCurrent rules out.
    static std::atomic<const CultureInfo*> slot{&CultureInfo::Invariant()};
    return slot;
}

}  // namespace

std::span<const CultureInfo> CultureInfo::All() {
    // The array size must equal the number of rows. One row too many does not compile, and neither
    // does one too few, as CultureInfo has no default constructor. Among rows of one language the
    // first wins a bare name: "pt" gives pt-BR, "zh" gives zh-CN and "en" gives en-US, so moving
    // rows changes what Find returns.
    static const std::array<CultureInfo, 27> table{
        CultureInfo("", "iv", NumberFormatInfo{}, DateTimeFormatInfo{}),
        CultureInfo(
            "en-US", "en", Numbers(".", ",", "$", 2, 0, 1, 1, 1),
            Dates("M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt", "MMMM d", "MMMM yyyy", "/")),
        CultureInfo("en-GB", "en", Numbers(".", ",", "\u00A3", 2, 0, 1, 1, 1),
                    Dates("dd/MM/yyyy", "dd MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", "/")),
        CultureInfo(
            "de-DE", "de", Numbers(",", ".", "\u20AC", 2, 3, 8, 0, 0),
            Dates("dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm", "HH:mm:ss", "d. MMMM", "MMMM yyyy", ".")),
        CultureInfo("fr-FR", "fr", Numbers(",", kNbsp, "\u20AC", 2, 3, 8, 0, 0),
                    Dates("dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", "/")),
        CultureInfo("es-ES", "es", Numbers(",", ".", "\u20AC", 2, 3, 8, 0, 0),
                    Dates("dd/MM/yyyy", "dddd, d 'de' MMMM 'de' yyyy", "H:mm", "H:mm:ss", "d 'de' MMMM",
                          "MMMM 'de' yyyy", "/")),
        CultureInfo("it-IT", "it", Numbers(",", ".", "\u20AC", 2, 3, 8, 1, 1),
                    Dates("dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", "/")),
        CultureInfo("pt-BR", "pt", Numbers(",", ".", "R$", 2, 2, 9, 1, 1),
                    Dates("dd/MM/yyyy", "dddd, d 'de' MMMM 'de' yyyy", "HH:mm", "HH:mm:ss", "d 'de' MMMM",
                          "MMMM 'de' yyyy", "/")),
        CultureInfo("ru-RU", "ru", Numbers(",", kNbsp, "\u20BD", 2, 3, 8, 0, 0),
                    Dates("dd.MM.yyyy", "dddd, d MMMM yyyy '\u0433.'", "HH:mm", "HH:mm:ss", "d MMMM",
                          "MMMM yyyy", ".")),
        CultureInfo("tr-TR", "tr", Numbers(",", ".", "\u20BA", 2, 0, 1, 2, 2),
                    Dates("d.MM.yyyy", "d MMMM yyyy dddd", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", ".",
                          "\u00D6\u00D6", "\u00D6S")),
        CultureInfo(
            "ja-JP", "ja", Numbers(".", ",", "\u00A5", 0, 0, 1, 1, 1),
            Dates("yyyy/MM/dd", "yyyy'\u5E74'M'\u6708'd'\u65E5'", "H:mm", "H:mm:ss", "M'\u6708'd'\u65E5'",
                  "yyyy'\u5E74'M'\u6708'", "/", "\u5348\u524D", "\u5348\u5F8C")),
        CultureInfo(
            "zh-CN", "zh", Numbers(".", ",", "\u00A5", 2, 0, 1, 1, 1),
            Dates("yyyy/M/d", "yyyy'\u5E74'M'\u6708'd'\u65E5'", "H:mm", "H:mm:ss", "M'\u6708'd'\u65E5'",
                  "yyyy'\u5E74'M'\u6708'", "/", "\u4E0A\u5348", "\u4E0B\u5348")),
        CultureInfo(
            "ko-KR", "ko", Numbers(".", ",", "\u20A9", 0, 0, 1, 1, 1),
            Dates("yyyy-MM-dd", "yyyy'\uB144' M'\uC6D4' d'\uC77C' dddd", "tt h:mm", "tt h:mm:ss",
                  "M'\uC6D4' d'\uC77C'", "yyyy'\uB144' M'\uC6D4'", "-", "\uC624\uC804", "\uC624\uD6C4")),
        CultureInfo("ar-SA", "ar", Numbers(".", ",", "\u0631.\u0633.\u200F", 2, 2, 3, 1, 1, 3),
                    Dates("dd/MM/yyyy", "dddd, dd MMMM, yyyy", "hh:mm tt", "hh:mm:ss tt", "dd MMMM",
                          "MMMM, yyyy", "/", "\u0635", "\u0645")),
        CultureInfo(
            "zh-HK", "zh", Numbers(".", ",", "HK$", 2, 0, 1, 1, 1),
            Dates("d/M/yyyy", "yyyy'\u5E74'M'\u6708'd'\u65E5'", "H:mm", "H:mm:ss", "M'\u6708'd'\u65E5'",
                  "yyyy'\u5E74'M'\u6708'", "/", "\u4E0A\u5348", "\u4E0B\u5348")),
        CultureInfo(
            "da-DK", "da", Numbers(",", ".", "kr.", 2, 3, 8, 0, 0),
            Dates("dd-MM-yyyy", "dddd 'den' d. MMMM yyyy", "HH:mm", "HH:mm:ss", "d. MMMM", "MMMM yyyy", "-")),
        CultureInfo("nl-NL", "nl", Numbers(",", ".", "\u20AC", 2, 2, 12, 0, 0),
                    Dates("d-M-yyyy", "dddd d MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", "-")),
        CultureInfo("fi-FI", "fi", Numbers(",", kNbsp, "\u20AC", 2, 3, 8, 0, 0),
                    Dates("d.M.yyyy", "dddd d. MMMM yyyy", "H.mm", "H.mm.ss", "d. MMMM", "MMMM yyyy", ".")),
        CultureInfo("hi-IN", "hi", Numbers(".", ",", "\u20B9", 2, 2, 12, 1, 1),
                    Dates("dd-MM-yyyy", "dd MMMM yyyy", "HH:mm", "HH:mm:ss", "dd MMMM", "MMMM, yyyy", "-",
                          "\u092A\u0942\u0930\u094D\u0935\u093E\u0939\u094D\u0928",
                          "\u0905\u092A\u0930\u093E\u0939\u094D\u0928")),
        CultureInfo(
            "id-ID", "id", Numbers(",", ".", "Rp", 0, 0, 1, 1, 1),
            Dates("dd/MM/yyyy", "dddd, dd MMMM yyyy", "HH.mm", "HH.mm.ss", "d MMMM", "MMMM yyyy", "/")),
        CultureInfo("ms-MY", "ms", Numbers(".", ",", "RM", 2, 0, 1, 1, 1),
                    Dates("d/MM/yyyy", "dd MMMM yyyy", "h:mm tt", "h:mm:ss tt", "d MMMM", "MMMM yyyy", "/",
                          "PG", "PTG")),
        CultureInfo(
            "nb-NO", "nb", Numbers(",", kNbsp, "kr", 2, 2, 9, 0, 0),
            Dates("dd.MM.yyyy", "dddd d. MMMM yyyy", "HH:mm", "HH:mm:ss", "d. MMMM", "MMMM yyyy", ".")),
        CultureInfo(
            "pl-PL", "pl", Numbers(",", kNbsp, "z\u0142", 2, 3, 8, 0, 0),
            Dates("dd.MM.yyyy", "dddd, d MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", ".")),
        CultureInfo("pt-PT", "pt", Numbers(",", kNbsp, "\u20AC", 2, 3, 8, 0, 0),
                    Dates("dd/MM/yyyy", "dddd, d 'de' MMMM 'de' yyyy", "HH:mm", "HH:mm:ss", "d 'de' MMMM",
                          "MMMM 'de' yyyy", "/")),
        CultureInfo("sv-SE", "sv", Numbers(",", kNbsp, "kr", 2, 3, 8, 0, 0),
                    Dates("yyyy-MM-dd", "dddd d MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", "-",
                          "fm", "em")),
        CultureInfo("th-TH", "th", Numbers(".", ",", "\u0E3F", 2, 0, 1, 1, 1),
                    Dates("d/M/yyyy", "dddd d MMMM yyyy", "H:mm", "H:mm:ss", "d MMMM", "MMMM yyyy", "/")),
        CultureInfo("vi-VN", "vi", Numbers(",", ".", "\u20AB", 0, 3, 8, 0, 0),
                    Dates("dd/MM/yyyy", "dddd, d MMMM, yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy", "/",
                          "SA", "CH")),
    };
    return table;
}

const CultureInfo& CultureInfo::Invariant() {
    // Depends on the invariant culture staying the first row.
    return All().front();
}

const CultureInfo& CultureInfo::Current() {
    // Pairs with the release store in SetCurrent: a thread that sees the new pointer also sees the
    // finished culture behind it.
    return *CurrentSlot().load(std::memory_order_acquire);
}

bool CultureInfo::SetCurrent(std::string_view name) {
    const CultureInfo* culture = Find(name);
    // Leaves before the slot is touched, so a failed lookup keeps the earlier culture.
    if (!culture) return false;
    SetCurrent(*culture);
    return true;
}

void CultureInfo::SetCurrent(const CultureInfo& culture) {
    // Only the address is kept. Pass an entry of the table and not a local copy, which would leave
    // the slot dangling once it is destroyed.
    CurrentSlot().store(&culture, std::memory_order_release);
}

// Runs two passes: full names first, then languages, so a full name is not shadowed by the
// language of an earlier row.
const CultureInfo* CultureInfo::Find(std::string_view name) {
    const auto all = All();
    for (const CultureInfo& culture : all)
        if (EqualsIgnoreCase(culture.name_, name)) return &culture;
    // A name with a hyphen gets no second pass: "de-AT" gives nullptr and does not fall back to
    // de-DE. The pass also skips the first row, so "iv" does not find the invariant culture.
    if (name.find('-') == std::string_view::npos)
        for (const CultureInfo& culture : all.subspan(1))
            if (EqualsIgnoreCase(culture.language_, name)) return &culture;
    return nullptr;
}

}  // namespace engine
