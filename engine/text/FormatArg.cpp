/*
 * Turns a type-erased argument into text by switching on its kind and reading the union member
 * that belongs to it. Numbers, dates and time spans pass back whether they took the format; the
 * other kinds report success whatever the format is.
 */
#include "engine/text/FormatArg.h"

#include "engine/text/NumberFormat.h"
#include "engine/text/Utf8.h"

namespace engine {

bool FormatArg::AppendTo(std::string& out, std::string_view format, const CultureInfo& culture) const {
    switch (kind_) {
        case Kind::None:
            return true;
        case Kind::Int32:
            // Narrowing back picks the 32-bit overload and loses nothing, since the constructor
            // uses this kind only for types of four bytes or fewer.
            return text::AppendNumber(out, static_cast<std::int32_t>(i_), format, culture);
        case Kind::Int64:
            return text::AppendNumber(out, i_, format, culture);
        case Kind::UInt32:
            return text::AppendNumber(out, static_cast<std::uint32_t>(u_), format, culture);
        case Kind::UInt64:
            return text::AppendNumber(out, u_, format, culture);
        case Kind::Float:
            return text::AppendNumber(out, f_, format, culture);
        case Kind::Double:
            return text::AppendNumber(out, d_, format, culture);
        case Kind::Decimal:
            return text::AppendNumber(out, dec_, format, culture);
        case Kind::Bool:
            out += b_ ? "True" : "False";
            return true;
        case Kind::Char:
            out += static_cast<char>(c_);
            return true;
        case Kind::CodePoint:
            utf8::Append(out, c_);
            return true;
        case Kind::String:
            out.append(s_.data, s_.size);
            return true;
        case Kind::DateTime:
            return dt_.AppendTo(out, format, culture);
        case Kind::TimeSpan:
            return ts_.AppendTo(out, format, culture);
        case Kind::Enum:
            enum_.append(enum_.value, out);
            return true;
        case Kind::Custom:
            // The hook returns no status, so a format it does not take cannot be reported from
            // here.
            custom_.append(custom_.object, out, format, culture);
            return true;
    }
    return true;
}

}  // namespace engine
