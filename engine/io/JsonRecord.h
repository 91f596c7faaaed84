#pragma once
// JSON records in the manner of the engine's record serializer (JsonUtility), on nlohmann-json.
//
// A record type lists its fields once, in declaration order:
//
//     struct PersistentData {
//         int playDays = 0;
//         std::int64_t lastDayDate = 0;
//         std::vector<Task> tasks;
//         TOLVANNE_RECORD(PersistentData, playDays, lastDayDate, tasks)
//     };
//
// (the JSON key is the member's name; up to 256 fields). In a class template, name the type
// through an alias: using Self = Board<N>; TOLVANNE_RECORD(Self, cells). Where a key differs from the member,
// or for more control, write the list by hand:  static constexpr auto fields() { return std::make_tuple(
//     engine::json::Field("BubbleTimestamp", &Cell::bubbleTimestamp), ...); }
// A derived record lists its base's fields first, as the engine writes them:
//     TOLVANNE_RECORD_DERIVED(Derived, Base, ownField1, ownField2)
// Types you cannot edit get their list from outside, at global scope:
//     TOLVANNE_RECORD_EXTERNAL(game::Vector2i, x, y)
// engine::Vector2/Vector3/Quaternion ({"x","y"[,"z"[,"w"]]}) and Color/Color32 ({"r","g","b","a"})
// are records already.
//
// Field types: bool; every integer type (64-bit exact); enums (written and read as their integer
// value, any value accepted); float and double; std::string; records (nested objects);
// std::vector of any of these (arrays, nested lists too).
//
// Writing (ToJson): compact, fields in declaration order: {"a":1,"b":"x"}. Booleans true/false.
// float and double use the shortest text that reads back to the same value (std::to_chars),
// with ".0" added to whole numbers as the engine writes them (1.0, 0.1, 1e+20, -0.0); NaN and
// infinities, which JSON lacks, are written as the strings "NaN", "Infinity", "-Infinity" and read
// back from them. Strings are escaped per RFC 8259 (", \, control characters); other characters
// are written as UTF-8, and bytes that are not valid UTF-8 are written as U+FFFD. prettyPrint
// lays the same text out with 4-space indents.
//
// Reading (FromJson / FromJsonOverwrite): parser events go straight into the fields (no document
// tree). A strict reader of this module takes the common texts; whatever it is unsure of (any
// syntax error, a UTF-8 BOM, invalid UTF-8, rare escapes, numbers past the 64-bit or double
// range) is read again by nlohmann-json's SAX parser, so exactly the texts nlohmann-json accepts
// are accepted (a leading UTF-8 BOM is skipped and a NUL byte after the value ends the input, as
// there) and nlohmann-json words the error of a rejected text. The own reader exists because
// nlohmann's lexer copies strings a character at a time and took 4/5 of the read time.
// The text must be one JSON object. Fields present are
// set; missing fields keep their values (the record's defaults); unknown keys are ignored (and
// listed in report.unknown). A text that is not JSON, or not an object, fails with an error text
// and leaves the target untouched (no exception). Type mismatches do not fail the read: the field
// keeps its value and its path is listed in report.mismatched ("tasks[2].count"). What counts as
// a match:
//   integers  - JSON integers in the field's range; also numbers with an integral value (3.0, 1e3);
//   float     - any JSON number (parsed from its text to the nearest float; beyond the float range is
//               a mismatch) and the strings "NaN", "Infinity", "-Infinity"; double likewise;
//   bool      - true/false only;      string - JSON strings only;
//   record    - an object;             list - an array (replaces the list; an element of the wrong
//               type becomes a default element, so indices stay aligned);
//   null      - a mismatch for every type (the field keeps its value).
// report.present lists the fields whose key appeared (whatever the value): top-level names and,
// for nested records outside lists, dotted paths ("inner.count"); so has("name") tells a present
// empty text from a missing one. Fields inside list elements are not listed.
//
// Comparison: FieldsEqual(a, b) field by field (lists element-wise, nested records recursively;
// floats with ==, except that NaN equals NaN); EqualsDefault(r) is FieldsEqual(r, T{});
// IsZeroRecord(r) checks the engine's "all-default record": every number 0, every flag false,
// every text and list empty, nested records likewise (whatever T's member initialisers say).
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::json {

// ---- Field lists -------------------------------------------------------------------------

template <class T, class M>
struct FieldDef {
    using Owner = T;
    using Type = M;
    const char* name;
    M T::*member;
};

template <class T, class M>
constexpr FieldDef<T, M> Field(const char* name, M T::*member) {
    return {name, member};
}

// Specialise (or use TOLVANNE_RECORD_EXTERNAL) for record types you cannot edit.
template <class T>
struct RecordFields;

namespace detail {
template <class T>
concept MemberFields = requires {
    T::fields();
};
template <class T>
concept ExternalFields = requires {
    RecordFields<T>::fields();
};
}  // namespace detail

template <class T>
concept Record = detail::MemberFields<T> || detail::ExternalFields<T>;

namespace detail {
template <Record T>
constexpr auto RawFields() {
    if constexpr (MemberFields<T>)
        return T::fields();
    else
        return RecordFields<T>::fields();
}
}  // namespace detail

// The record's field list (a tuple of FieldDef), built once.
template <Record T>
const auto& FieldsOf() {
    static const auto fields = detail::RawFields<T>();
    return fields;
}

template <Record T>
constexpr std::size_t FieldCount() {
    return std::tuple_size_v<decltype(detail::RawFields<T>())>;
}

// ---- Read report ------------------------------------------------------------------------

struct ReadReport {
    std::string error;                    // empty on success
    std::vector<std::string> present;     // fields whose key appeared (paths, see above)
    std::vector<std::string> mismatched;  // fields whose value had the wrong type (kept their value)
    std::vector<std::string> unknown;     // keys that name no field (ignored)

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    bool has(std::string_view path) const;
    bool isMismatched(std::string_view path) const;
};

template <class T>
struct ReadResult {
    T value{};
    ReadReport report;

    bool ok() const { return report.ok(); }
    explicit operator bool() const { return report.ok(); }
    const std::string& error() const { return report.error; }
    bool has(std::string_view path) const { return report.has(path); }
};

// ---- Implementation details -------------------------------------------------------------

namespace detail {

template <class>
inline constexpr bool kDependentFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class M>
inline constexpr bool kIsScalar =
    std::is_arithmetic_v<M> || std::is_enum_v<M> || std::is_same_v<M, std::string>;

// Text output (JsonRecord.cpp).
void AppendEscaped(std::string& out, std::string_view text);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

inline void AppendSigned(std::string& out, std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
inline void AppendUnsigned(std::string& out, std::uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

struct Writer {
    std::string& out;
    int indent = 0;  // 0: compact
    int depth = 0;

    void Open(char c) {
        out += c;
        ++depth;
    }
    void Close(char c, bool empty) {
        --depth;
        if (indent && !empty) Newline();
        out += c;
    }
    void Next(bool first) {
        if (!first) out += ',';
        if (indent) Newline();
    }
    void Key(const char* name) {
        AppendEscaped(out, name);
        if (indent)
            out += ": ";
        else
            out += ':';
    }
    // A key already quoted and escaped.
    void QuotedKey(const std::string& quoted) {
        out += quoted;
        if (indent)
            out += ": ";
        else
            out += ':';
    }
    void Newline() {
        out += '\n';
        out.append(static_cast<std::size_t>(depth * indent), ' ');
    }
};

template <class M>
void WriteValue(Writer& w, const M& v);

// The record's keys quoted and escaped, built once.
template <Record T>
const auto& QuotedKeys() {
    static const auto keys = std::apply(
        [](const auto&... f) {
            [[maybe_unused]] auto quoted = [](const char* name) {
                std::string k;
                AppendEscaped(k, name);
                return k;
            };
            return std::array<std::string, sizeof...(f)>{quoted(f.name)...};
        },
        FieldsOf<T>());
    return keys;
}

template <Record T>
void WriteRecord(Writer& w, const T& r) {
    w.Open('{');
    bool first = true;
    const auto& keys = QuotedKeys<T>();
    std::size_t i = 0;
    std::apply(
        [&](const auto&... f) {
            ((w.Next(first), first = false, w.QuotedKey(keys[i++]), WriteValue(w, r.*(f.member))), ...);
        },
        FieldsOf<T>());
    w.Close('}', first);
}

template <class M>
void WriteValue(Writer& w, const M& v) {
    if constexpr (std::is_same_v<M, bool>) {
        w.out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<M>) {
        WriteValue(w, static_cast<std::underlying_type_t<M>>(v));
    } else if constexpr (std::is_integral_v<M> && std::is_signed_v<M>) {
        AppendSigned(w.out, static_cast<std::int64_t>(v));
    } else if constexpr (std::is_integral_v<M>) {
        AppendUnsigned(w.out, static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_same_v<M, float>) {
        AppendFloat(w.out, v);
    } else if constexpr (std::is_floating_point_v<M>) {
        AppendDouble(w.out, static_cast<double>(v));
    } else if constexpr (std::is_same_v<M, std::string>) {
        AppendEscaped(w.out, v);
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        w.Open('[');
        bool first = true;
        for (auto&& e : v) {
            w.Next(first);
            first = false;
            WriteValue<E>(w, e);
        }
        w.Close(']', first);
    } else if constexpr (Record<M>) {
        WriteRecord(w, v);
    } else {
        static_assert(kDependentFalse<M>, "engine::json: unsupported field type");
    }
}

// Type-erased reading: the SAX reader in JsonRecord.cpp drives these tables.
struct Scalar {
    enum class Kind : std::uint8_t { Null, Bool, Int, Uint, Float, String };
    Kind kind = Kind::Null;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    std::string_view text;       // a number's own text (Float)
    std::string* str = nullptr;  // a string's value (String); may be moved from
};

bool ReadBool(bool& out, Scalar& ev);
bool ReadSigned(std::int64_t& out, std::int64_t lo, std::int64_t hi, Scalar& ev);
bool ReadUnsigned(std::uint64_t& out, std::uint64_t hi, Scalar& ev);
bool ReadFloat(float& out, Scalar& ev);
bool ReadDouble(double& out, Scalar& ev);
bool ReadString(std::string& out, Scalar& ev);

enum class OpsKind : std::uint8_t { Scalar, Record, Array };
struct ReadOps;

struct FieldEntry {
    const char* name;
    std::size_t length;
    void* (*member)(void* record);
    const ReadOps& (*ops)();
};

struct ReadOps {
    OpsKind kind;
    bool (*scalar)(void* target, Scalar& ev) = nullptr;  // Scalar
    const FieldEntry* fields = nullptr;                  // Record
    std::size_t fieldCount = 0;
    void (*clear)(void* list) = nullptr;                   // Array
    void* (*emplace)(void* list) = nullptr;                // appends a default element
    bool (*pushScalar)(void* list, Scalar& ev) = nullptr;  // appends an element read from ev
    const ReadOps& (*element)() = nullptr;
};

template <class M>
bool ReadScalarInto(M& out, Scalar& ev) {
    if constexpr (std::is_same_v<M, bool>) {
        return ReadBool(out, ev);
    } else if constexpr (std::is_enum_v<M>) {
        std::underlying_type_t<M> u{};
        if (!ReadScalarInto(u, ev)) return false;
        out = static_cast<M>(u);
        return true;
    } else if constexpr (std::is_integral_v<M> && std::is_signed_v<M>) {
        std::int64_t v = 0;
        if (!ReadSigned(v, std::numeric_limits<M>::min(), std::numeric_limits<M>::max(), ev)) return false;
        out = static_cast<M>(v);
        return true;
    } else if constexpr (std::is_integral_v<M>) {
        std::uint64_t v = 0;
        if (!ReadUnsigned(v, std::numeric_limits<M>::max(), ev)) return false;
        out = static_cast<M>(v);
        return true;
    } else if constexpr (std::is_same_v<M, float>) {
        return ReadFloat(out, ev);
    } else if constexpr (std::is_floating_point_v<M>) {
        double v = 0;
        if (!ReadDouble(v, ev)) return false;
        out = static_cast<M>(v);
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return ReadString(out, ev);
    } else {
        static_assert(kDependentFalse<M>, "engine::json: unsupported scalar type");
    }
}

template <class M>
const ReadOps& OpsOf();

template <Record T, std::size_t I>
void* MemberOf(void* record) {
    return &(static_cast<T*>(record)->*(std::get<I>(FieldsOf<T>()).member));
}

template <Record T, std::size_t... I>
auto MakeFieldEntries(std::index_sequence<I...>) {
    using Tuple = std::decay_t<decltype(FieldsOf<T>())>;
    return std::array<FieldEntry, sizeof...(I)>{
        FieldEntry{std::get<I>(FieldsOf<T>()).name, std::strlen(std::get<I>(FieldsOf<T>()).name),
                   &MemberOf<T, I>, &OpsOf<typename std::tuple_element_t<I, Tuple>::Type>}...};
}

template <class M>
const ReadOps& OpsOf() {
    if constexpr (Record<M>) {
        static const auto entries = MakeFieldEntries<M>(std::make_index_sequence<FieldCount<M>()>{});
        static const ReadOps ops{
            .kind = OpsKind::Record, .fields = entries.data(), .fieldCount = entries.size()};
        return ops;
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        static const ReadOps ops{
            .kind = OpsKind::Array,
            .clear = [](void* list) { static_cast<M*>(list)->clear(); },
            .emplace = [](void* list) -> void* {
                if constexpr (std::is_same_v<E, bool>) {
                    static_cast<M*>(list)->push_back(false);
                    return nullptr;  // vector<bool> elements are not addressable (and are scalars)
                } else {
                    return &static_cast<M*>(list)->emplace_back();
                }
            },
            .pushScalar = [](void* list, Scalar& ev) -> bool {
                auto& vec = *static_cast<M*>(list);
                if constexpr (std::is_same_v<E, bool>) {
                    bool b = false;
                    const bool ok = ReadBool(b, ev);
                    vec.push_back(b);
                    return ok;
                } else if constexpr (kIsScalar<E>) {
                    return ReadScalarInto(vec.emplace_back(), ev);
                } else {
                    vec.emplace_back();
                    return false;
                }
            },
            .element = &OpsOf<E>};
        return ops;
    } else if constexpr (kIsScalar<M>) {
        static const ReadOps ops{.kind = OpsKind::Scalar, .scalar = [](void* target, Scalar& ev) {
                                     return ReadScalarInto(*static_cast<M*>(target), ev);
                                 }};
        return ops;
    } else {
        static_assert(kDependentFalse<M>, "engine::json: unsupported field type");
    }
}

// Reads text into the record at target (JsonRecord.cpp) through nlohmann's parser. The target
// may be partly written on failure; the public functions read into a copy.
ReadReport ReadInto(std::string_view text, void* target, const ReadOps& ops);
// The same through a faster reader of its own; false when it leaves the text to ReadInto
// (target and report are then partly written: start again from a fresh copy).
bool ReadIntoFast(std::string_view text, void* target, const ReadOps& ops, ReadReport& report);

template <class M>
bool ValueEquals(const M& a, const M& b) {
    if constexpr (std::is_floating_point_v<M>) {
        return a == b || (std::isnan(a) && std::isnan(b));
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!ValueEquals<E>(a[i], b[i])) return false;
        return true;
    } else if constexpr (Record<M>) {
        return std::apply(
            [&](const auto&... f) { return (ValueEquals(a.*(f.member), b.*(f.member)) && ...); },
            FieldsOf<M>());
    } else if constexpr (kIsScalar<M>) {
        return a == b;
    } else {
        static_assert(kDependentFalse<M>, "engine::json: unsupported field type");
    }
}

template <class M>
bool ValueIsZero(const M& v) {
    if constexpr (std::is_same_v<M, bool>) {
        return !v;
    } else if constexpr (std::is_enum_v<M>) {
        return static_cast<std::underlying_type_t<M>>(v) == 0;
    } else if constexpr (std::is_arithmetic_v<M>) {
        return v == 0;
    } else if constexpr (std::is_same_v<M, std::string> || IsVector<M>::value) {
        return v.empty();
    } else if constexpr (Record<M>) {
        return std::apply([&](const auto&... f) { return (ValueIsZero(v.*(f.member)) && ...); },
                          FieldsOf<M>());
    } else {
        static_assert(kDependentFalse<M>, "engine::json: unsupported field type");
    }
}

}  // namespace detail

// ---- Public operations ------------------------------------------------------------------

// JSON text of a record (or of any supported value: a list, a number...).
template <class T>
std::string ToJson(const T& value, bool prettyPrint = false) {
    std::string out;
    detail::Writer w{out, prettyPrint ? 4 : 0};
    detail::WriteValue(w, value);
    return out;
}

// Appends the compact JSON text of value to out (no intermediate string).
template <class T>
void AppendJson(std::string& out, const T& value) {
    detail::Writer w{out, 0};
    detail::WriteValue(w, value);
}

// Reads a fresh record (T{} with the present fields set).
template <Record T>
ReadResult<T> FromJson(std::string_view text) {
    ReadResult<T> result;
    if (!detail::ReadIntoFast(text, &result.value, detail::OpsOf<T>(), result.report)) {
        result.value = T{};
        result.report = detail::ReadInto(text, &result.value, detail::OpsOf<T>());
    }
    if (!result.report.ok()) result.value = T{};
    return result;
}

// Reads into an existing record: present fields are set, the others keep their values. On a parse
// failure the record is left as it was.
template <Record T>
ReadReport FromJsonOverwrite(std::string_view text, T& record) {
    T copy = record;
    ReadReport report;
    if (!detail::ReadIntoFast(text, &copy, detail::OpsOf<T>(), report)) {
        copy = record;
        report = detail::ReadInto(text, &copy, detail::OpsOf<T>());
    }
    if (report.ok()) record = std::move(copy);
    return report;
}

template <class T>
bool FieldsEqual(const T& a, const T& b) {
    return detail::ValueEquals(a, b);
}

template <Record T>
bool EqualsDefault(const T& record) {
    return detail::ValueEquals(record, T{});
}

template <Record T>
bool IsZeroRecord(const T& record) {
    return detail::ValueIsZero(record);
}

// Names of the top-level fields whose values differ, in declaration order.
template <Record T>
std::vector<std::string> DifferingFields(const T& a, const T& b) {
    std::vector<std::string> out;
    std::apply(
        [&](const auto&... f) {
            ((detail::ValueEquals(a.*(f.member), b.*(f.member)) ? void() : (void)out.emplace_back(f.name)),
             ...);
        },
        FieldsOf<T>());
    return out;
}

template <Record T>
std::vector<std::string> FieldNames() {
    return std::apply([](const auto&... f) { return std::vector<std::string>{f.name...}; }, FieldsOf<T>());
}

}  // namespace engine::json

// ---- Field-list macros ------------------------------------------------------------------

#define TOLVANNE_JSON_PARENS ()
// Rescans for up to 256 fields per record.
#define TOLVANNE_JSON_EXPAND(...) \
    TOLVANNE_JSON_EXPAND4(TOLVANNE_JSON_EXPAND4(TOLVANNE_JSON_EXPAND4(TOLVANNE_JSON_EXPAND4(__VA_ARGS__))))
#define TOLVANNE_JSON_EXPAND4(...) \
    TOLVANNE_JSON_EXPAND3(TOLVANNE_JSON_EXPAND3(TOLVANNE_JSON_EXPAND3(TOLVANNE_JSON_EXPAND3(__VA_ARGS__))))
#define TOLVANNE_JSON_EXPAND3(...) \
    TOLVANNE_JSON_EXPAND2(TOLVANNE_JSON_EXPAND2(TOLVANNE_JSON_EXPAND2(TOLVANNE_JSON_EXPAND2(__VA_ARGS__))))
#define TOLVANNE_JSON_EXPAND2(...) \
    TOLVANNE_JSON_EXPAND1(TOLVANNE_JSON_EXPAND1(TOLVANNE_JSON_EXPAND1(TOLVANNE_JSON_EXPAND1(__VA_ARGS__))))
#define TOLVANNE_JSON_EXPAND1(...) __VA_ARGS__
#define TOLVANNE_JSON_FOR_EACH(macro, T, ...) \
    __VA_OPT__(TOLVANNE_JSON_EXPAND(TOLVANNE_JSON_FOR_EACH_HELPER(macro, T, __VA_ARGS__)))
#define TOLVANNE_JSON_FOR_EACH_HELPER(macro, T, a1, ...) \
    macro(T, a1) __VA_OPT__(, TOLVANNE_JSON_FOR_EACH_AGAIN TOLVANNE_JSON_PARENS(macro, T, __VA_ARGS__))
#define TOLVANNE_JSON_FOR_EACH_AGAIN() TOLVANNE_JSON_FOR_EACH_HELPER
#define TOLVANNE_JSON_FIELD(T, m) ::engine::json::Field(#m, &T::m)

// Inside a record type: lists its fields (JSON keys = member names), in declaration order.
#define TOLVANNE_RECORD(T, ...)                                                              \
    static constexpr auto fields() {                                                         \
        return std::make_tuple(TOLVANNE_JSON_FOR_EACH(TOLVANNE_JSON_FIELD, T, __VA_ARGS__)); \
    }

// Inside a record type derived from the record Base: Base's fields first, then these.
#define TOLVANNE_RECORD_DERIVED(T, Base, ...)                                                                \
    static constexpr auto fields() {                                                                         \
        return std::tuple_cat(::engine::json::detail::RawFields<Base>(),                                     \
                              std::make_tuple(TOLVANNE_JSON_FOR_EACH(TOLVANNE_JSON_FIELD, T, __VA_ARGS__))); \
    }

// At global scope: lists the fields of a type that cannot be edited.
#define TOLVANNE_RECORD_EXTERNAL(T, ...)                                                         \
    template <>                                                                                  \
    struct engine::json::RecordFields<T> {                                                       \
        static constexpr auto fields() {                                                         \
            return std::make_tuple(TOLVANNE_JSON_FOR_EACH(TOLVANNE_JSON_FIELD, T, __VA_ARGS__)); \
        }                                                                                        \
    };

TOLVANNE_RECORD_EXTERNAL(engine::Vector2, x, y)
TOLVANNE_RECORD_EXTERNAL(engine::Vector3, x, y, z)
TOLVANNE_RECORD_EXTERNAL(engine::Quaternion, x, y, z, w)
TOLVANNE_RECORD_EXTERNAL(engine::Color, r, g, b, a)
TOLVANNE_RECORD_EXTERNAL(engine::Color32, r, g, b, a)
