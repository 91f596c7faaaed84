#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/CultureInfo.h"
#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/TimeSpan.h"

namespace engine {

namespace format_detail {
void ToString() = delete;  // keeps the lookup below to ADL

template <class T>
concept MemberToStringWithFormat = requires(const T& v, std::string_view f, const CultureInfo& c) {
    { v.ToString(f, c) } -> std::convertible_to<std::string>;
};
template <class T>
concept MemberToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept FreeToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};
template <class T>
concept Hooked = MemberToStringWithFormat<T> || MemberToString<T> || FreeToString<T>;
}  // namespace format_detail

// One argument of a composite format, type-erased without copying: strings and hooked objects
// are referenced, so an argument must not outlive the value it was made from (it lives for one
// call). Integers, float, double, Decimal, bool, characters, strings, DateTime, TimeSpan,
// enumerations (their free ToString(value) found by argument-dependent lookup, else their
// number) and classes with a ToString hook: a member ToString(format, culture) or ToString(),
// or a free ToString(value).
class FormatArg {
public:
    enum class Kind : std::uint8_t {
        None,
        Int32,
        Int64,
        UInt32,
        UInt64,
        Float,
        Double,
        Decimal,
        Bool,
        Char,       // one byte of UTF-8 text
        CodePoint,  // a Unicode character, written as UTF-8
        String,
        DateTime,
        TimeSpan,
        Enum,
        Custom
    };

    // Nothing: prints as empty text, like a null argument.
    constexpr FormatArg() {}                // spelled out: g++ 12 deletes the defaulted one over this union
    constexpr FormatArg(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    template <class T>
    requires(std::integral<T> ||
             std::is_enum_v<T>) constexpr FormatArg(T value) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_enum_v<T> && format_detail::FreeToString<T>) {
            kind_ = Kind::Enum;
            enum_ = {static_cast<std::int64_t>(value), [](std::int64_t v, std::string& out) {
                         using format_detail::ToString;
                         out += ToString(static_cast<T>(v));
                     }};
        } else if constexpr (std::is_enum_v<T>) {
            *this = FormatArg(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::same_as<T, bool>) {
            kind_ = Kind::Bool;
            b_ = value;
        } else if constexpr (std::same_as<T, char> || std::same_as<T, char8_t>) {
            kind_ = Kind::Char;
            c_ = static_cast<unsigned char>(value);
        } else if constexpr (std::same_as<T, char16_t> || std::same_as<T, char32_t> ||
                             std::same_as<T, wchar_t>) {
            kind_ = Kind::CodePoint;
            c_ = static_cast<char32_t>(static_cast<std::make_unsigned_t<T>>(value));
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
            i_ = value;
        } else {
            kind_ = sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64;
            u_ = value;
        }
    }
    constexpr FormatArg(float value) : kind_(Kind::Float), f_(value) {}      // NOLINT
    constexpr FormatArg(double value) : kind_(Kind::Double), d_(value) {}    // NOLINT
    FormatArg(const Decimal& value) : kind_(Kind::Decimal), dec_(value) {}   // NOLINT
    FormatArg(const DateTime& value) : kind_(Kind::DateTime), dt_(value) {}  // NOLINT
    FormatArg(const TimeSpan& value) : kind_(Kind::TimeSpan), ts_(value) {}  // NOLINT
    constexpr FormatArg(std::string_view value)
        : kind_(Kind::String), s_{value.data(), value.size()} {}                 // NOLINT
    FormatArg(const std::string& value) : FormatArg(std::string_view(value)) {}  // NOLINT
    // A null pointer prints as empty text.
    constexpr FormatArg(const char* value)  // NOLINT
        : FormatArg(value ? std::string_view(value) : std::string_view()) {}

    template <class T>
    requires(std::is_class_v<T>&& format_detail::Hooked<T> &&
             !std::convertible_to<const T&, std::string_view>)
        FormatArg(const T& value) {  // NOLINT(google-explicit-constructor)
        SetHooked(value);
    }

    Kind kind() const { return kind_; }

    // Appends the value in the format (empty: its default text); false, `out` unchanged, when
    // the value does not take the format. Texts, characters and booleans ("True"/"False")
    // ignore the format.
    bool AppendTo(std::string& out, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current()) const;

private:
    using CustomFn = void (*)(const void* object, std::string& out, std::string_view format,
                              const CultureInfo& culture);
    struct StringRef {
        const char* data;
        std::size_t size;
    };
    struct CustomRef {
        const void* object;
        CustomFn append;
    };
    // Enumerations arrive by value, so their number is kept rather than a reference.
    struct EnumRef {
        std::int64_t value;
        void (*append)(std::int64_t value, std::string& out);
    };

    template <class T>
    void SetHooked(const T& value) {
        kind_ = Kind::Custom;
        custom_ = {&value,
                   [](const void* object, std::string& out, std::string_view format, const CultureInfo& c) {
                       const T& v = *static_cast<const T*>(object);
                       if constexpr (format_detail::MemberToStringWithFormat<T>) {
                           out += v.ToString(format, c);
                       } else if constexpr (format_detail::MemberToString<T>) {
                           out += v.ToString();
                       } else {
                           using format_detail::ToString;
                           out += ToString(v);
                       }
                   }};
    }

    Kind kind_ = Kind::None;
    union {
        std::int64_t i_ = 0;
        std::uint64_t u_;
        float f_;
        double d_;
        bool b_;
        char32_t c_;
        StringRef s_;
        CustomRef custom_;
        EnumRef enum_;
        Decimal dec_;
        DateTime dt_;
        TimeSpan ts_;
    };
};

}  // namespace engine
