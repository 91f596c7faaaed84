// Text formatting and parsing: a composite format either applies or is refused (the unchecked
// form then shows it unchanged), and numbers and dates that parse are written in their
// round-trip forms and read back to the same value.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "engine/text/CultureInfo.h"
#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/Format.h"
#include "engine/text/NumberParse.h"

using namespace engine;

// The first byte picks the culture by remainder; the bytes after it, up to the first NUL, are the
// format, and those after the NUL are the value to parse. So the bytes 3, "N2", NUL, "1.5" format
// with "N2" and parse "1.5".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    if (size < 1) return 0;
    const auto cultures = CultureInfo::All();
    const CultureInfo& culture = cultures[data[0] % cultures.size()];
    const std::string_view rest = fuzzing::Text(data + 1, size - 1);
    // Without a NUL, cut is npos: the format takes the whole rest and the value must be set to
    // empty explicitly, because npos + 1 wraps to 0 and would return the whole text as the value.
    const std::size_t cut = rest.find('\0');
    const std::string_view format = rest.substr(0, cut);
    const std::string_view value = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

    // A fixed date keeps a run repeatable from its input alone.
    const DateTime date(2026, 1, 15, 12, 30, 45, 123, DateTimeKind::Utc);
    const auto checked = text::TryFormat(culture, format, 42, -3.25, std::string("text"), date,
                                         Decimal::Parse("1.5").value_or(Decimal()));
    const std::string unchecked = text::Format(culture, format, 42, -3.25, std::string("text"), date,
                                               Decimal::Parse("1.5").value_or(Decimal()));
    // A refused format has nothing to compare; it only has to get through Format without failing.
    if (checked) fuzzing::Check(*checked == unchecked, "checked and unchecked forms differ");
    (void)text::TryToString(FormatArg(-3.25), format, culture);
    (void)text::TryToString(FormatArg(date), format, culture);

    // NaN never equals itself, so the comparison below holds only for finite values.
    if (const auto d = text::TryParseDouble(value, culture); d && std::isfinite(*d)) {
        const std::string r = text::ToString(FormatArg(*d), "R", culture);
        const auto back = text::TryParseDouble(r, culture);
        fuzzing::Check(back && *back == *d, "double does not read back from '" + r + "'");
    }
    if (const auto m = text::TryParseDecimal(value, culture)) {
        const std::string r = m->ToString({}, culture);
        const auto back = text::TryParseDecimal(r, culture);
        fuzzing::Check(back && *back == *m, "decimal does not read back from '" + r + "'");
    }
    // Written and read back in the invariant culture, whichever culture parsed the value. Only the
    // ticks are compared, so a changed kind would pass.
    if (const auto t = DateTime::TryParse(value, culture); t && t->kind() != DateTimeKind::Local) {
        const std::string o = t->ToString("o", CultureInfo::Invariant());
        const auto back = DateTime::TryParse(o, CultureInfo::Invariant());
        fuzzing::Check(back && back->ticks() == t->ticks(), "date does not read back from '" + o + "'");
    }
    return 0;
}
