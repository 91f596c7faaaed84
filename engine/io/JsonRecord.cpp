/*
 * Writes scalars as JSON text and reads a JSON object straight into a record in memory, guided by
 * tables of operations. Reader takes parse events and keeps a stack of frames that says where the
 * next value goes. Two parsers can drive it: FastParser through ReadIntoFast, and nlohmann through
 * ReadInto. When ReadIntoFast answers false, the text has to go through ReadInto from the start. A
 * value of the wrong type is noted by path and reading goes on, while a root that is not an object
 * ends it.
 */
#include "engine/io/JsonRecord.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/text/Utf8.h"

namespace engine::json {

// Matches the full path text, such as "inner.x". Keys inside list elements are never entered in
// present, so asking for them gives false.
bool ReadReport::has(std::string_view path) const {
    return std::find(present.begin(), present.end(), path) != present.end();
}

bool ReadReport::isMismatched(std::string_view path) const {
    return std::find(mismatched.begin(), mismatched.end(), path) != mismatched.end();
}

namespace detail {
namespace {

// Length of the valid UTF-8 sequence at s[i] (0 when invalid).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    // Bytes are compared as unsigned, since a plain char may be signed and would make 0xC3
    // negative.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    const std::size_t left = s.size() - i;
    // Reads past the current byte, so each use comes after the test of left in the same condition.
    auto cont = [&](std::size_t k) { return (at(i + k) & 0xC0) == 0x80; };
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. C3 A9
    // gives 2.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2)) return 0;
        const unsigned char c1 = at(i + 1);
        if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
        if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        const unsigned char c1 = at(i + 1);
        if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
        if (c == 0xF4 && c1 > 0x8F) return 0;  // beyond U+10FFFF
        return 4;
    }
    // ASCII bytes end up here as well, so callers ask only about bytes from 0x80 up.
    return 0;
}

// The range must hold a finite number: "1" becomes "1.0", while "0.5" and "1e+20" are left alone.
void FinishNumber(std::string& out, const char* begin, const char* end) {
    out.append(begin, end);
    // Whole numbers get ".0", as the engine writes floats (1.0); exponent forms stay as they are.
    if (std::none_of(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) out += ".0";
}

// Reads back the three strings that AppendFloat and AppendDouble write, since JSON has no literals
// for these values. The spelling must match exactly, and out is untouched when the answer is
// false.
bool NonFiniteFromString(const Scalar& ev, double& out) {
    if (ev.kind != Scalar::Kind::String || !ev.str) return false;
    const std::string& s = *ev.str;
    if (s == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (s == "Infinity") {
        out = std::numeric_limits<double>::infinity();
    } else if (s == "-Infinity") {
        out = -std::numeric_limits<double>::infinity();
    } else {
        return false;
    }
    return true;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // Copy the run of characters that need no attention in one go.
        std::size_t j = i;
        while (j < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[j]);
            // The characters that stop the run are those the code below must escape or check:
            // controls, quote, backslash and non-ASCII bytes.
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++j;
        }
        out.append(s.data() + i, j - i);
        i = j;
        if (i >= s.size()) break;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8SequenceLength(s, i);
            if (n == 0) {
                // One replacement per bad byte, so the cut-off sequence E2 82 gives two of them.
                // Moving on by a single byte lets a valid character right after it survive.
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not valid UTF-8
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
            // i has already moved past the sequence, so the step at the loop's end must not run.
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
        ++i;
    }
    out += '"';
}

void AppendFloat(std::string& out, float v) {
    if (std::isnan(v)) {
        out += "\"NaN\"";
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buf[32];
        // Formatting as float gives the shortest digits that read back as the same float. 0.1f is
        // written as 0.1, where going through double would give 0.10000000149011612. The buffer
        // holds the longest such form, so r.ec needs no check.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        FinishNumber(out, buf, r.ptr);
    }
}

void AppendDouble(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "\"NaN\"";
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        FinishNumber(out, buf, r.ptr);
    }
}

// Only true and false are taken; 0, 1 and "true" are refused and the old value stays.
bool ReadBool(bool& out, Scalar& ev) {
    if (ev.kind != Scalar::Kind::Bool) return false;
    out = ev.b;
    return true;
}

// lo and hi are the limits of the destination type, and out is written only when the value fits.
// With -128 to 127, 3.0 gives 3, while 200 and 3.5 are refused.
bool ReadSigned(std::int64_t& out, std::int64_t lo, std::int64_t hi, Scalar& ev) {
    std::int64_t v = 0;
    switch (ev.kind) {
        case Scalar::Kind::Int:
            v = ev.i;
            break;
        case Scalar::Kind::Uint:
            // Tested before the cast, which would otherwise turn a large value negative.
            if (ev.u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            v = static_cast<std::int64_t>(ev.u);
            break;
        case Scalar::Kind::Float:
            // An integral value written as a real (3.0, 1e3) is accepted.
            if (!std::isfinite(ev.d) || std::trunc(ev.d) != ev.d) return false;
            // The limits are -2^63 and 2^63, both exact as doubles. The upper one is excluded
            // because it is one past the largest value, and casting a double that does not fit is
            // undefined.
            if (ev.d < -9223372036854775808.0 || ev.d >= 9223372036854775808.0) return false;
            v = static_cast<std::int64_t>(ev.d);
            break;
        default:
            return false;
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ReadUnsigned(std::uint64_t& out, std::uint64_t hi, Scalar& ev) {
    std::uint64_t v = 0;
    switch (ev.kind) {
        case Scalar::Kind::Int:
            // Without this, -1 would wrap to the largest unsigned value and could pass the check
            // against hi.
            if (ev.i < 0) return false;
            v = static_cast<std::uint64_t>(ev.i);
            break;
        case Scalar::Kind::Uint:
            v = ev.u;
            break;
        case Scalar::Kind::Float:
            if (!std::isfinite(ev.d) || std::trunc(ev.d) != ev.d) return false;
            // The upper limit is 2^64, excluded for the same reason as in ReadSigned. -0.0 is not
            // below 0, so it passes and gives 0.
            if (ev.d < 0 || ev.d >= 18446744073709551616.0) return false;
            v = static_cast<std::uint64_t>(ev.d);
            break;
        default:
            return false;
    }
    if (v > hi) return false;
    out = v;
    return true;
}

bool ReadFloat(float& out, Scalar& ev) {
    switch (ev.kind) {
        case Scalar::Kind::Int:
            out = static_cast<float>(ev.i);
            return true;
        case Scalar::Kind::Uint:
            out = static_cast<float>(ev.u);
            return true;
        case Scalar::Kind::Float: {
            // From the number's own text: the nearest float, without rounding twice via double.
            float v = 0;
            const char* b = ev.text.data();
            const char* e = b + ev.text.size();
            auto r = std::from_chars(b, e, v);
            // Both a conversion error and leftover characters lead on to the double value below.
            if (r.ec == std::errc() && r.ptr == e) {
                out = v;
                return true;
            }
            // from_chars reports too large and too small alike, and the double tells them apart:
            // 1e39 is refused, 1e-60 becomes 0.
            if (!std::isfinite(ev.d) || std::fabs(ev.d) > FLT_MAX) return false;  // beyond the float range
            out = static_cast<float>(ev.d);  // underflow: the nearest float (0 or a subnormal)
            return true;
        }
        case Scalar::Kind::String: {
            double d = 0;
            if (!NonFiniteFromString(ev, d)) return false;
            out = static_cast<float>(d);
            return true;
        }
        default:
            return false;
    }
}

bool ReadDouble(double& out, Scalar& ev) {
    switch (ev.kind) {
        case Scalar::Kind::Int:
            out = static_cast<double>(ev.i);
            return true;
        case Scalar::Kind::Uint:
            out = static_cast<double>(ev.u);
            return true;
        case Scalar::Kind::Float:
            out = ev.d;
            return true;
        case Scalar::Kind::String:
            return NonFiniteFromString(ev, out);
        default:
            return false;
    }
}

bool ReadString(std::string& out, Scalar& ev) {
    if (ev.kind != Scalar::Kind::String || !ev.str) return false;
    // Takes the text out of the parser's own buffer, so a parser must refill that buffer before it
    // uses it again.
    out = std::move(*ev.str);
    return true;
}

namespace {

// SAX handler (the event interface of nlohmann::json's SAX): walks the
// events and writes straight into the record through the ops tables.
class Reader {
public:
    // The reader owns none of these: the record, the tables and the report must outlive it. The
    // reserve spares reallocation for up to eight open levels, and deeper nesting still works.
    Reader(void* root, const ReadOps& ops, ReadReport& report) : root_(root), rootOps_(ops), report_(report) {
        frames_.reserve(8);
    }

    bool finished() const { return finished_; }

    // nlohmann::json SAX interface.
    bool null() {
        // A null travels as a Scalar left at its defaults, the same kind that fills a list slot
        // when an object or array turns up where it does not belong.
        Scalar ev;
        return Value(ev);
    }
    bool boolean(bool v) {
        Scalar ev;
        ev.kind = Scalar::Kind::Bool;
        ev.b = v;
        return Value(ev);
    }
    bool number_integer(std::int64_t v) {
        Scalar ev;
        ev.kind = Scalar::Kind::Int;
        ev.i = v;
        return Value(ev);
    }
    bool number_unsigned(std::uint64_t v) {
        Scalar ev;
        ev.kind = Scalar::Kind::Uint;
        ev.u = v;
        return Value(ev);
    }
    bool number_float_text(double v, std::string_view text) {
        Scalar ev;
        ev.kind = Scalar::Kind::Float;
        ev.d = v;
        ev.text = text;
        return Value(ev);
    }
    bool string(std::string& v) {
        Scalar ev;
        ev.kind = Scalar::Kind::String;
        ev.str = &v;
        return Value(ev);
    }
    bool start_object(std::size_t) {
        // Inside a skipped value only the depth is tracked. For an unknown key with the value
        // {"b":[1]}, skip_ goes 1, 2, 1, 0, and normal reading resumes after the last bracket.
        if (skip_) return ++skip_, true;
        if (frames_.empty()) {
            if (finished_) return NotAnObject();
            frames_.push_back(Frame{&rootOps_, root_, true});
            return true;
        }
        // Adding a frame may move the stack and leave f dangling, so the branches below return
        // right after they push.
        Frame& f = frames_.back();
        if (f.ops->kind == OpsKind::Record) {
            if (!f.field) return ++skip_, true;  // unknown key
            const ReadOps& fo = f.field->ops();
            if (fo.kind == OpsKind::Record) {
                // The nested record is filled in place and inherits tracked, so its keys are
                // reported only if those of the outer record are.
                void* member = f.field->member(f.target);
                frames_.push_back(Frame{&fo, member, f.tracked});
                return true;
            }
            Mismatch();
            return ++skip_, true;
        }
        // Inside a list.
        ++f.index;
        const ReadOps& eo = f.ops->element();
        if (eo.kind == OpsKind::Record) {
            // The element is built inside the list and then filled through this pointer. Its frame
            // is gone before the next element is added, so a list that moves its storage does no
            // harm.
            void* element = f.ops->emplace(f.target);
            frames_.push_back(Frame{&eo, element, false});
            return true;
        }
        Scalar none;
        f.ops->pushScalar(f.target, none);  // a default element keeps the indices aligned
        Mismatch();
        return ++skip_, true;
    }
    bool key(std::string_view k) {
        // Keys inside a skipped value must not change the field selected in the frame that is
        // still open.
        if (skip_) return true;
        Frame& f = frames_.back();
        f.field = Find(f, k);
        if (!f.field) {
            // Set before Path is called, which uses it as the last part when the frame has no
            // field.
            unknownKey_ = k;
            report_.unknown.push_back(Path());
        } else if (f.tracked) {
            std::string path = Path();
            // A key that occurs twice is listed once; a second scalar value simply overwrites the
            // first.
            if (!report_.has(path)) report_.present.push_back(std::move(path));
        }
        return true;
    }
    bool end_object() { return End(); }
    bool start_array(std::size_t) {
        if (skip_) return ++skip_, true;
        if (frames_.empty()) return NotAnObject();
        Frame& f = frames_.back();
        if (f.ops->kind == OpsKind::Record) {
            if (!f.field) return ++skip_, true;
            const ReadOps& fo = f.field->ops();
            if (fo.kind == OpsKind::Array) {
                void* member = f.field->member(f.target);
                // Elements the record held before, or got from an earlier use of the same key, are
                // dropped so that the list holds just what this array brings.
                fo.clear(member);
                frames_.push_back(Frame{&fo, member, false});
                return true;
            }
            Mismatch();
            return ++skip_, true;
        }
        // A list within a list, such as a matrix: the row is added to the outer list and gets its
        // own frame. If the elements are not lists, a default one takes the slot and the array is
        // skipped.
        ++f.index;
        const ReadOps& eo = f.ops->element();
        if (eo.kind == OpsKind::Array) {
            void* element = f.ops->emplace(f.target);
            frames_.push_back(Frame{&eo, element, false});
            return true;
        }
        Scalar none;
        f.ops->pushScalar(f.target, none);
        Mismatch();
        return ++skip_, true;
    }
    bool end_array() { return End(); }

private:
    struct Frame {
        const ReadOps* ops;
        void* target;
        bool tracked;                       // a record outside lists: its keys go to report.present
        const FieldEntry* field = nullptr;  // record: the field of the current key (null: unknown)
        std::size_t next = 0;               // record: where the next key is looked for first
        std::size_t index = 0;              // list: elements so far
    };

    const FieldEntry* Find(Frame& f, std::string_view k) {
        const FieldEntry* fields = f.ops->fields;
        const std::size_t n = f.ops->fieldCount;
        auto matches = [&](std::size_t i) {
            // Lengths are compared first, so memcmp never reads beyond either name.
            return fields[i].length == k.size() && std::memcmp(fields[i].name, k.data(), k.size()) == 0;
        };
        // Keys usually come in declaration order: try the one after the last match first.
        if (f.next < n && matches(f.next)) return &fields[f.next++];
        // With fields a, b, c and keys in the order b, c, a: b is found by this search and sets
        // next to 2, c then matches at once, and a is searched for again and sets next to 1.
        for (std::size_t i = 0; i < n; ++i) {
            if (matches(i)) {
                f.next = i + 1;
                return &fields[i];
            }
        }
        return nullptr;
    }

    bool Value(Scalar& ev) {
        if (skip_) return true;
        if (frames_.empty()) return NotAnObject();
        Frame& f = frames_.back();
        if (f.ops->kind == OpsKind::Record) {
            if (!f.field) return true;  // unknown key: ignored
            const ReadOps& fo = f.field->ops();
            // A scalar given for a nested record or a list is a mismatch too, and the operations
            // of that field are not called.
            if (fo.kind != OpsKind::Scalar || !fo.scalar(f.field->member(f.target), ev)) Mismatch();
            return true;
        }
        ++f.index;
        if (!f.ops->pushScalar(f.target, ev)) Mismatch();
        return true;
    }

    bool End() {
        // Closing brackets of a skipped value only lower the depth, since no frame was pushed for
        // them.
        if (skip_) return --skip_, true;
        frames_.pop_back();
        // The root frame was the last one, so the whole object has been read.
        if (frames_.empty()) finished_ = true;
        return true;
    }

    // Answering false makes either parser stop, which is why this error ends the read while a
    // mismatch does not.
    bool NotAnObject() {
        report_.error = "JSON text is not an object";
        return false;
    }

    void Mismatch() { report_.mismatched.push_back(Path()); }

    // Path of the current selection: "a", "inner.x", "list[2].y", "matrix[1][0]".
    std::string Path() const {
        // Each open frame adds its part. While y is read in the third element of list, the frames
        // give "list", "[2]" and ".y", joined as "list[2].y".
        std::string out;
        for (const Frame& f : frames_) {
            if (f.ops->kind == OpsKind::Record) {
                if (!out.empty()) out += '.';
                if (f.field)
                    out.append(f.field->name, f.field->length);
                else
                    out += unknownKey_;
            } else {
                out += '[';
                // The test for 0 keeps the unsigned index from wrapping before the first element.
                out += std::to_string(f.index == 0 ? 0 : f.index - 1);
                out += ']';
            }
        }
        return out;
    }

    void* root_;
    const ReadOps& rootOps_;
    ReadReport& report_;
    std::vector<Frame> frames_;
    std::size_t skip_ = 0;  // depth inside a value that is being skipped
    bool finished_ = false;
    std::string unknownKey_;
};

}  // namespace

namespace {

// A strict JSON reader for the texts records are made of, feeding the record reader the same
// events in the same order as nlohmann's SAX parser. Whatever it is not sure of (a syntax error,
// a byte-order mark, invalid UTF-8, unusual escapes, numbers beyond the 64-bit or double range,
// deep nesting) it leaves to nlohmann, which then reads the text from the start and words the
// error: so both accept exactly the same texts and report the same.
class FastParser {
public:
    // Done means the text was read to its end, Stopped that the reader refused an event. After
    // Unsure the record may already hold some of the values, so the second parser writes over
    // them.
    enum class Outcome { Done, Stopped, Unsure };

    FastParser(std::string_view text, Reader& reader)
        : p_(text.data()), end_(text.data() + text.size()), r_(reader) {}

    Outcome Run() {
        // Value expects a value, Key a member name, and After a comma or the closing bracket.
        enum class State { Value, Key, After };
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) return Outcome::Unsure;
        // Holds the opening bracket of each open level, which takes the place of recursion and
        // tells what may follow a value.
        char stack[kMaxDepth];
        int depth = 0;
        State state = State::Value;
        for (;;) {
            SkipSpace();
            if (p_ == end_) return Outcome::Unsure;
            if (state == State::Key) {
                std::string_view k;
                if (*p_ != '"' || !String(k)) return Outcome::Unsure;
                // The name may lie in scratch_, so the reader has to use it before the next string
                // is decoded. key never stops the read, so its answer is not needed.
                r_.key(k);
                SkipSpace();
                if (p_ == end_ || *p_ != ':') return Outcome::Unsure;
                ++p_;
                state = State::Value;
                continue;
            }
            if (state == State::After) {
                // At least one level is open here, because a value at depth 0 leaves the loop.
                const char c = *p_++;
                if (c == ',') {
                    // After a comma a closing bracket is not accepted: in [1,] it fails as a
                    // number, and in {"a":1,} as a name.
                    state = stack[depth - 1] == '{' ? State::Key : State::Value;
                    continue;
                }
                if (c != (stack[depth - 1] == '{' ? '}' : ']')) return Outcome::Unsure;
                const bool go = stack[--depth] == '{' ? r_.end_object() : r_.end_array();
                if (!go) return Outcome::Stopped;
                if (depth == 0) break;
                continue;
            }
            // A value.
            const char c = *p_;
            if (c == '{' || c == '[') {
                if (depth == kMaxDepth) return Outcome::Unsure;
                ++p_;
                const bool object = c == '{';
                // -1 is how nlohmann's SAX interface says that the number of elements is not
                // known.
                if (!(object ? r_.start_object(static_cast<std::size_t>(-1))
                             : r_.start_array(static_cast<std::size_t>(-1))))
                    return Outcome::Stopped;
                SkipSpace();
                // Empty containers are finished here, as the states that follow an opening bracket
                // do not accept a closing one. The level is never put on the stack.
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    if (!(object ? r_.end_object() : r_.end_array())) return Outcome::Stopped;
                    if (depth == 0) break;
                    state = State::After;
                    continue;
                }
                stack[depth++] = c;
                state = object ? State::Key : State::Value;
                continue;
            }
            bool go = true;
            if (c == '"') {
                std::string_view v;
                if (!String(v)) return Outcome::Unsure;
                // The reader wants a string it may move from, so plain text is copied into
                // scratch_; decoded text is there already.
                if (v.data() != scratch_.data()) scratch_.assign(v.data(), v.size());
                go = r_.string(scratch_);
            } else if (c == 't' || c == 'f' || c == 'n') {
                const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
                // The length is tested first so that memcmp stays within the text. Extra letters,
                // as in truex, are caught by the After state.
                if (static_cast<std::size_t>(end_ - p_) < word.size() ||
                    std::memcmp(p_, word.data(), word.size()) != 0)
                    return Outcome::Unsure;
                p_ += word.size();
                go = c == 'n' ? r_.null() : r_.boolean(c == 't');
            } else {
                Outcome o = Outcome::Done;
                if (!Number(go, o)) return o;
            }
            if (!go) return Outcome::Stopped;
            if (depth == 0) break;
            state = State::After;
        }
        // Only white space may follow the value.
        SkipSpace();
        return p_ == end_ ? Outcome::Done : Outcome::Unsure;
    }

private:
    static constexpr int kMaxDepth = 256;

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Past the characters that need no attention in a string: eight at a time while none of
    // them is a quote, a backslash, a control character or a non-ASCII byte.
    void SkipPlain() {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
        // Sets the top bit of a byte that is zero. The xor below turns each byte equal to the
        // wanted character into zero: a quote gives 0x22 ^ 0x22 = 0, and 0 - 1 has its top bit
        // set. Borrows can mark neighbouring bytes too, so the result only tells whether there is
        // a match.
        auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
        while (end_ - p_ >= 8) {
            std::uint64_t v;
            // memcpy reads the eight bytes whatever the alignment of p_.
            std::memcpy(&v, p_, 8);
            const std::uint64_t special = hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\\')) |
                                          ((v - kOnes * 0x20) & ~v & kHigh) | (v & kHigh);
            if (special) break;
            p_ += 8;
        }
        // Finds the exact character in the block that stopped the fast loop, and handles the last
        // bytes when fewer than eight are left.
        while (p_ != end_) {
            const auto u = static_cast<unsigned char>(*p_);
            if (u == '"' || u == '\\' || u < 0x20 || u >= 0x80) break;
            ++p_;
        }
    }

    // The value of a run of at most 19 digits (which cannot overflow 64 bits).
    static std::uint64_t Digits(const char* b, const char* e) {
        std::uint64_t v = 0;
        for (const char* c = b; c != e; ++c) v = v * 10 + static_cast<std::uint64_t>(*c - '0');
        return v;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Reads four hex digits without moving p_, so the caller steps past them itself. "00e9" gives
    // 14 * 16 + 9 = 233.
    bool Hex4(const char* at, unsigned& out) const {
        if (end_ - at < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(at[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        return true;
    }
    // The string at p_ (on its opening quote): a view of the text when it has no escapes, else
    // of scratch_ holding it decoded.
    bool String(std::string_view& out) {
        const char* begin = ++p_;
        // run marks the start of the text not yet copied to scratch_; begin stays put for the case
        // without escapes.
        const char* run = begin;
        bool escaped = false;
        for (;;) {
            SkipPlain();
            if (p_ == end_) return false;
            const auto u = static_cast<unsigned char>(*p_);
            if (u == '"') break;
            if (u < 0x20) return false;
            if (u >= 0x80) {
                const std::size_t n =
                    Utf8SequenceLength(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
                if (n == 0) return false;
                // A valid sequence stays part of the run and is copied with it, or seen through
                // the view.
                p_ += n;
                continue;
            }
            // An escape: the text so far goes to scratch_, then the decoded character.
            if (!escaped) scratch_.clear();
            escaped = true;
            scratch_.append(run, p_);
            if (end_ - p_ < 2) return false;
            const char e = p_[1];
            p_ += 2;
            switch (e) {
                case '"':
                    scratch_ += '"';
                    break;
                case '\\':
                    scratch_ += '\\';
                    break;
                case '/':
                    scratch_ += '/';
                    break;
                case 'b':
                    scratch_ += '\b';
                    break;
                case 'f':
                    scratch_ += '\f';
                    break;
                case 'n':
                    scratch_ += '\n';
                    break;
                case 'r':
                    scratch_ += '\r';
                    break;
                case 't':
                    scratch_ += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(p_, cp)) return false;
                    p_ += 4;
                    // A low surrogate may only come second in a pair; alone it has no UTF-8 form.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u' || !Hex4(p_ + 2, low) ||
                            low < 0xDC00 || low > 0xDFFF)
                            return false;
                        p_ += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    utf8::Append(scratch_, static_cast<char32_t>(cp));
                    break;
                }
                default:
                    return false;
            }
            // The next run begins after the escape, so its raw characters are not copied.
            run = p_;
        }
        if (escaped) {
            scratch_.append(run, p_);
            out = scratch_;
        } else {
            out = std::string_view(begin, static_cast<std::size_t>(p_ - begin));
        }
        ++p_;  // the closing quote
        return true;
    }

    // The number at p_, as nlohmann classes it: without fraction or exponent a signed (with a
    // minus) or unsigned integer, else a double with the number's own text.
    bool Number(bool& go, Outcome& outcome) {
        // Set up front so that an early return false reports Unsure; after true, the caller looks
        // at go, the reader's answer.
        outcome = Outcome::Unsure;
        const char* begin = p_;
        const char* q = p_;
        const bool negative = q != end_ && *q == '-';
        if (negative) ++q;
        auto digit = [&](const char* at) { return at != end_ && *at >= '0' && *at <= '9'; };
        if (!digit(q)) return false;
        // Nothing may follow a leading zero in the integer part: in 01 the number ends after 0,
        // and the 1 then fails as a separator.
        if (*q == '0')
            ++q;
        else
            while (digit(q)) ++q;
        bool integral = true;
        if (q != end_ && *q == '.') {
            ++q;
            if (!digit(q)) return false;
            while (digit(q)) ++q;
            integral = false;
        }
        if (q != end_ && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q != end_ && (*q == '+' || *q == '-')) ++q;
            if (!digit(q)) return false;
            while (digit(q)) ++q;
            integral = false;
        }
        p_ = q;
        if (integral) {
            // Past the 64-bit range nlohmann makes the number a double: that is left to it.
            if (negative) {
                std::int64_t v = 0;
                // The length includes the minus sign. -9223372036854775808 has 20 characters and
                // takes this checked way, which refuses anything lower.
                if (q - begin > 19) {
                    const auto r = std::from_chars(begin, q, v);
                    if (r.ec != std::errc() || r.ptr != q) return false;
                } else {
                    v = -static_cast<std::int64_t>(Digits(begin + 1, q));  // at most 18 digits
                }
                go = r_.number_integer(v);
            } else {
                std::uint64_t v = 0;
                // Twenty digits may or may not fit: 18446744073709551615 does, and one more is
                // refused.
                if (q - begin > 19) {
                    const auto r = std::from_chars(begin, q, v);
                    if (r.ec != std::errc() || r.ptr != q) return false;
                } else {
                    v = Digits(begin, q);
                }
                go = r_.number_unsigned(v);
            }
            return true;
        }
        double d = 0;
        const auto r = std::from_chars(begin, q, d);
        if (r.ec != std::errc() || r.ptr != q) return false;  // beyond the double range
        go = r_.number_float_text(d, std::string_view(begin, static_cast<std::size_t>(q - begin)));
        return true;
    }

    const char* p_;
    const char* end_;
    Reader& r_;
    std::string scratch_;
};

}  // namespace

// False means only that the fast parser was unsure. True is a final answer, which may still be a
// failure described in report.error.
bool ReadIntoFast(std::string_view text, void* target, const ReadOps& ops, ReadReport& report) {
    report = ReadReport{};
    Reader reader(target, ops, report);
    FastParser parser(text, reader);
    switch (parser.Run()) {
        case FastParser::Outcome::Done:
            if (!reader.finished()) report.error = "JSON text is not an object";
            break;
        case FastParser::Outcome::Stopped:
            if (report.error.empty()) report.error = "JSON text could not be read";
            break;
        case FastParser::Outcome::Unsure:
            return false;
    }
    // A failed read reports no paths, although some fields of the record may have been written
    // before it failed.
    if (!report.ok()) {
        report.present.clear();
        report.mismatched.clear();
        report.unknown.clear();
    }
    return true;
}

namespace {

// nlohmann's parser drives the record reader; its wording of a syntax error is kept.
class ParsingReader : public Reader {
public:
    using Reader::Reader;
    bool number_float(double v, const std::string& text) { return number_float_text(v, text); }
    // JSON text has no binary values; the SAX interface asks for the method all the same.
    bool binary(nlohmann::json::binary_t&) { return false; }
    // Kept apart from report.error so that ReadInto can put the parser's wording first. Answering
    // false ends the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        syntaxError = "JSON parse error at byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }
    std::string syntaxError;
};

}  // namespace

ReadReport ReadInto(std::string_view text, void* target, const ReadOps& ops) {
    ReadReport report;
    ParsingReader reader(target, ops, report);
    // An exception thrown during the parse, by the reader or a field operation, becomes an error
    // in the report.
    try {
        const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
        // A syntax error comes first; after that, an error the reader set itself is kept, and the
        // general text is used only when there is none.
        if (!reader.syntaxError.empty()) {
            report.error = reader.syntaxError;
        } else if (!ok && report.error.empty()) {
            report.error = "JSON text could not be read";
        } else if (ok && !reader.finished()) {
            report.error = "JSON text is not an object";
        }
    } catch (const std::exception& ex) {
        report.error = std::string("JSON text could not be read: ") + ex.what();
    }
    if (!report.ok()) {
        report.present.clear();
        report.mismatched.clear();
        report.unknown.clear();
    }
    return report;
}

}  // namespace detail
}  // namespace engine::json
