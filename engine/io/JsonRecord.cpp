#include "engine/io/JsonRecord.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine::json {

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
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    const std::size_t left = s.size() - i;
    auto cont = [&](std::size_t k) { return (at(i + k) & 0xC0) == 0x80; };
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
    return 0;
}

void FinishNumber(std::string& out, const char* begin, const char* end) {
    out.append(begin, end);
    // Whole numbers get ".0", as the engine writes floats (1.0); exponent forms stay as they are.
    if (std::none_of(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) out += ".0";
}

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
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not valid UTF-8
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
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

bool ReadBool(bool& out, Scalar& ev) {
    if (ev.kind != Scalar::Kind::Bool) return false;
    out = ev.b;
    return true;
}

bool ReadSigned(std::int64_t& out, std::int64_t lo, std::int64_t hi, Scalar& ev) {
    std::int64_t v = 0;
    switch (ev.kind) {
        case Scalar::Kind::Int:
            v = ev.i;
            break;
        case Scalar::Kind::Uint:
            if (ev.u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            v = static_cast<std::int64_t>(ev.u);
            break;
        case Scalar::Kind::Float:
            // An integral value written as a real (3.0, 1e3) is accepted.
            if (!std::isfinite(ev.d) || std::trunc(ev.d) != ev.d) return false;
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
            if (ev.i < 0) return false;
            v = static_cast<std::uint64_t>(ev.i);
            break;
        case Scalar::Kind::Uint:
            v = ev.u;
            break;
        case Scalar::Kind::Float:
            if (!std::isfinite(ev.d) || std::trunc(ev.d) != ev.d) return false;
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
            if (r.ec == std::errc() && r.ptr == e) {
                out = v;
                return true;
            }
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
    out = std::move(*ev.str);
    return true;
}

namespace {

// SAX handler (the event interface of nlohmann::json's SAX, driven by FastParser below): walks the
// events and writes straight into the record through the ops tables.
class Reader {
public:
    Reader(void* root, const ReadOps& ops, ReadReport& report) : root_(root), rootOps_(ops), report_(report) {
        frames_.reserve(8);
    }

    bool finished() const { return finished_; }

    // nlohmann::json SAX interface.
    bool null() {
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
        if (skip_) return ++skip_, true;
        if (frames_.empty()) {
            if (finished_) return NotAnObject();
            frames_.push_back(Frame{&rootOps_, root_, true});
            return true;
        }
        Frame& f = frames_.back();
        if (f.ops->kind == OpsKind::Record) {
            if (!f.field) return ++skip_, true;  // unknown key
            const ReadOps& fo = f.field->ops();
            if (fo.kind == OpsKind::Record) {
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
        if (skip_) return true;
        Frame& f = frames_.back();
        f.field = Find(f, k);
        if (!f.field) {
            unknownKey_ = k;
            report_.unknown.push_back(Path());
        } else if (f.tracked) {
            std::string path = Path();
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
                fo.clear(member);
                frames_.push_back(Frame{&fo, member, false});
                return true;
            }
            Mismatch();
            return ++skip_, true;
        }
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
            return fields[i].length == k.size() && std::memcmp(fields[i].name, k.data(), k.size()) == 0;
        };
        // Keys usually come in declaration order: try the one after the last match first.
        if (f.next < n && matches(f.next)) return &fields[f.next++];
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
            if (fo.kind != OpsKind::Scalar || !fo.scalar(f.field->member(f.target), ev)) Mismatch();
            return true;
        }
        ++f.index;
        if (!f.ops->pushScalar(f.target, ev)) Mismatch();
        return true;
    }

    bool End() {
        if (skip_) return --skip_, true;
        frames_.pop_back();
        if (frames_.empty()) finished_ = true;
        return true;
    }

    bool NotAnObject() {
        report_.error = "JSON text is not an object";
        return false;
    }

    void Mismatch() { report_.mismatched.push_back(Path()); }

    // Path of the current selection: "a", "inner.x", "list[2].y", "matrix[1][0]".
    std::string Path() const {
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

// A strict RFC 8259 parser that emits the same SAX events as nlohmann::json::sax_parse (nlohmann's
// lexer copies strings one character at a time and dominated the read time). It accepts exactly
// what nlohmann accepts (a differential test holds it to that); nlohmann still words the error.
enum class ParseStatus { Ok, Stopped, SyntaxError };

template <class Sax>
class FastParser {
public:
    FastParser(std::string_view text, Sax& sax)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

    ParseStatus Run() {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;  // as nlohmann: skip a BOM
        enum class Next { Value, Key, After } next = Next::Value;
        for (;;) {
            if (next == Next::Key) {
                SkipWs();
                if (p_ >= end_ || *p_ != '"') return Fail("object key expected");
                std::string_view k;
                if (!Key(k)) return ParseStatus::SyntaxError;
                if (!sax_.key(k)) return ParseStatus::Stopped;
                SkipWs();
                if (p_ >= end_ || *p_ != ':') return Fail("':' expected");
                ++p_;
                next = Next::Value;
                continue;
            }
            if (next == Next::Value) {
                SkipWs();
                if (p_ >= end_) return Fail("unexpected end of input");
                const char c = *p_;
                if (c == '{') {
                    ++p_;
                    if (!sax_.start_object(static_cast<std::size_t>(-1))) return ParseStatus::Stopped;
                    SkipWs();
                    if (p_ < end_ && *p_ == '}') {
                        ++p_;
                        if (!sax_.end_object()) return ParseStatus::Stopped;
                        next = Next::After;
                    } else {
                        stack_.push_back('{');
                        next = Next::Key;
                    }
                    continue;
                }
                if (c == '[') {
                    ++p_;
                    if (!sax_.start_array(static_cast<std::size_t>(-1))) return ParseStatus::Stopped;
                    SkipWs();
                    if (p_ < end_ && *p_ == ']') {
                        ++p_;
                        if (!sax_.end_array()) return ParseStatus::Stopped;
                        next = Next::After;
                    } else {
                        stack_.push_back('[');
                    }
                    continue;
                }
                bool ok;
                if (c == '"') {
                    if (!String()) return ParseStatus::SyntaxError;
                    ok = sax_.string(buf_);
                } else if (c == '-' || (c >= '0' && c <= '9')) {
                    ParseStatus st = ParseStatus::Ok;
                    ok = Number(st);
                    if (st != ParseStatus::Ok) return st;
                } else if (Literal("true")) {
                    ok = sax_.boolean(true);
                } else if (Literal("false")) {
                    ok = sax_.boolean(false);
                } else if (Literal("null")) {
                    ok = sax_.null();
                } else {
                    return Fail("value expected");
                }
                if (!ok) return ParseStatus::Stopped;
                next = Next::After;
                continue;
            }
            // After a value.
            SkipWs();
            // As nlohmann: a NUL byte where a token would start reads as the end of the input.
            if (stack_.empty())
                return p_ == end_ || *p_ == '\0' ? ParseStatus::Ok : Fail("end of input expected");
            if (p_ >= end_) return Fail("unexpected end of input");
            const char c = *p_++;
            const char top = stack_.back();
            if (c == ',') {
                next = top == '{' ? Next::Key : Next::Value;
            } else if (c == '}' && top == '{') {
                stack_.pop_back();
                if (!sax_.end_object()) return ParseStatus::Stopped;
            } else if (c == ']' && top == '[') {
                stack_.pop_back();
                if (!sax_.end_array()) return ParseStatus::Stopped;
            } else {
                --p_;
                return Fail(top == '{' ? "',' or '}' expected" : "',' or ']' expected");
            }
        }
    }

    std::size_t errorPosition() const { return static_cast<std::size_t>(errorAt_ - begin_); }
    const char* errorText() const { return error_; }

private:
    ParseStatus Fail(const char* what) {
        error_ = what;
        errorAt_ = p_;
        return ParseStatus::SyntaxError;
    }

    void SkipWs() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (p_[i] != word[i]) return false;
        p_ += word.size();
        return true;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p_[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }

    void AppendUtf8(unsigned cp) {
        if (cp < 0x80) {
            buf_ += static_cast<char>(cp);
        } else if (cp < 0x800) {
            buf_ += static_cast<char>(0xC0 | (cp >> 6));
            buf_ += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            buf_ += static_cast<char>(0xE0 | (cp >> 12));
            buf_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buf_ += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            buf_ += static_cast<char>(0xF0 | (cp >> 18));
            buf_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            buf_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buf_ += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A key: a view into the text when it has no escapes and is plain ASCII (the usual case),
    // else the decoded text in buf_.
    bool Key(std::string_view& out) {
        const char* start = p_ + 1;
        const char* q = start;
        while (q < end_) {
            const auto c = static_cast<unsigned char>(*q);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++q;
        }
        if (q < end_ && *q == '"') {
            out = std::string_view(start, static_cast<std::size_t>(q - start));
            p_ = q + 1;
            return true;
        }
        if (!String()) return false;
        out = buf_;
        return true;
    }

    // p_ at the opening quote; the value goes to buf_.
    bool String() {
        ++p_;
        buf_.clear();
        for (;;) {
            const char* run = p_;
            while (p_ < end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            buf_.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ >= end_) return Fail("unterminated string"), false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return Fail("control character in string"), false;
            if (c >= 0x80) {
                const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
                const std::size_t n = Utf8SequenceLength(rest, 0);
                if (n == 0) return Fail("invalid UTF-8 in string"), false;
                buf_.append(p_, n);
                p_ += n;
                continue;
            }
            // An escape.
            const char* at = p_;
            ++p_;
            if (p_ >= end_) return Fail("unterminated string"), false;
            const char e = *p_++;
            switch (e) {
                case '"':
                    buf_ += '"';
                    break;
                case '\\':
                    buf_ += '\\';
                    break;
                case '/':
                    buf_ += '/';
                    break;
                case 'b':
                    buf_ += '\b';
                    break;
                case 'f':
                    buf_ += '\f';
                    break;
                case 'n':
                    buf_ += '\n';
                    break;
                case 'r':
                    buf_ += '\r';
                    break;
                case 't':
                    buf_ += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return p_ = at, Fail("bad \\u escape"), false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return p_ = at, Fail("lone low surrogate"), false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned lo = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                            return p_ = at, Fail("lone high surrogate"), false;
                        p_ += 2;
                        if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF)
                            return p_ = at, Fail("bad surrogate pair"), false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    AppendUtf8(cp);
                    break;
                }
                default:
                    return p_ = at, Fail("bad escape"), false;
            }
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(ParseStatus& st) {
        const char* s = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ >= end_) return st = Fail("digit expected"), false;
        if (*p_ == '0') {
            ++p_;
        } else if (Digit(*p_)) {
            while (p_ < end_ && Digit(*p_)) ++p_;
        } else {
            return st = Fail("digit expected"), false;
        }
        bool real = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ >= end_ || !Digit(*p_)) return st = Fail("digit expected after '.'"), false;
            while (p_ < end_ && Digit(*p_)) ++p_;
            real = true;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ >= end_ || !Digit(*p_)) return st = Fail("digit expected in exponent"), false;
            while (p_ < end_ && Digit(*p_)) ++p_;
            real = true;
        }
        if (!real) {
            if (negative) {
                std::int64_t v = 0;
                auto r = std::from_chars(s, p_, v);
                if (r.ec == std::errc()) return sax_.number_integer(v);
            } else {
                std::uint64_t v = 0;
                auto r = std::from_chars(s, p_, v);
                if (r.ec == std::errc()) return sax_.number_unsigned(v);
            }
            // Too large for 64 bits: a real, as nlohmann reads it.
        }
        double d = 0;
        auto r = std::from_chars(s, p_, d);
        if (r.ec == std::errc::result_out_of_range) {
            if (DecimalExponent(s, p_) > 0) return p_ = s, st = Fail("number overflow"), false;
            d = negative ? -0.0 : 0.0;  // underflow reads as zero, as strtod gives it
        } else if (r.ec != std::errc()) {
            return p_ = s, st = Fail("bad number"), false;
        }
        return sax_.number_float_text(d, std::string_view(s, static_cast<std::size_t>(p_ - s)));
    }

    // Rough decimal exponent of a number token (only its sign matters, for out-of-range values).
    static long DecimalExponent(const char* s, const char* e) {
        if (*s == '-') ++s;
        long intDigits = 0, leadingZeros = 0;
        bool seenNonZero = false;
        const char* q = s;
        for (; q < e && Digit(*q); ++q) {
            if (*q != '0') seenNonZero = true;
            if (seenNonZero) ++intDigits;
        }
        if (q < e && *q == '.') {
            for (++q; q < e && Digit(*q); ++q) {
                if (seenNonZero) continue;
                if (*q == '0')
                    ++leadingZeros;
                else
                    seenNonZero = true;
            }
        }
        long exp = 0;
        if (q < e && (*q == 'e' || *q == 'E')) {
            ++q;
            const bool neg = q < e && *q == '-';
            if (q < e && (*q == '+' || *q == '-')) ++q;
            for (; q < e && Digit(*q); ++q) exp = std::min(exp * 10 + (*q - '0'), 100000000L);
            if (neg) exp = -exp;
        }
        return (intDigits > 0 ? intDigits : -leadingZeros) + exp;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    Sax& sax_;
    std::string buf_;
    std::vector<char> stack_;
    const char* error_ = "";
    const char* errorAt_ = nullptr;
};

// Only the parse error of nlohmann's reading (its wording of what is wrong).
struct ErrorOnlySax {
    std::string error;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(std::int64_t) { return true; }
    bool number_unsigned(std::uint64_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        error = "JSON parse error at byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }
};

std::string NlohmannError(std::string_view text) {
    ErrorOnlySax sax;
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& ex) {
        sax.error = std::string("JSON parse error: ") + ex.what();
    }
    return sax.error;
}

// A transcript of SAX events, for the differential test of the two parsers.
struct TranscriptSax {
    std::string out;
    bool null() { return out += "n;", true; }
    bool boolean(bool b) { return out += b ? "t;" : "f;", true; }
    bool number_integer(std::int64_t v) { return out += "i" + std::to_string(v) + ";", true; }
    bool number_unsigned(std::uint64_t v) { return out += "u" + std::to_string(v) + ";", true; }
    bool number_float(double v, const std::string& t) { return number_float_text(v, t); }
    bool number_float_text(double v, std::string_view t) {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out += "d";
        out.append(buf, r.ptr);
        out += "(";
        out += t;
        out += ");";
        return true;
    }
    bool string(std::string& s) { return out += "s" + std::to_string(s.size()) + ":" + s + ";", true; }
    bool binary(nlohmann::json::binary_t&) { return out += "b;", true; }
    bool start_object(std::size_t) { return out += "{", true; }
    bool key(std::string& s) { return key(std::string_view(s)); }
    bool key(std::string_view s) {
        out += "k" + std::to_string(s.size()) + ":";
        out += s;
        out += ";";
        return true;
    }
    bool end_object() { return out += "}", true; }
    bool start_array(std::size_t) { return out += "[", true; }
    bool end_array() { return out += "]", true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace

std::optional<std::string> ParseTranscript(std::string_view text, bool withNlohmann) {
    TranscriptSax sax;
    if (withNlohmann) {
        try {
            if (!nlohmann::json::sax_parse(text.begin(), text.end(), &sax)) return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        return sax.out;
    }
    FastParser<TranscriptSax> parser(text, sax);
    if (parser.Run() != ParseStatus::Ok) return std::nullopt;
    return sax.out;
}

ReadReport ReadInto(std::string_view text, void* target, const ReadOps& ops) {
    ReadReport report;
    Reader reader(target, ops, report);
    try {
        FastParser<Reader> parser(text, reader);
        const ParseStatus status = parser.Run();
        if (status == ParseStatus::SyntaxError) {
            report.error = NlohmannError(text);
            if (report.error.empty())  // nlohmann would accept it: a disagreement, worded by us
                report.error = "JSON parse error at byte " + std::to_string(parser.errorPosition()) + ": " +
                               parser.errorText();
        } else if (status == ParseStatus::Stopped && report.error.empty()) {
            report.error = "JSON text could not be read";
        } else if (status == ParseStatus::Ok && !reader.finished()) {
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
