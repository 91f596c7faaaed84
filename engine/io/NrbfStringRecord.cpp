/*
 * Writes one string as a small binary message and reads it back under a strict layout check. Write
 * appends fixed header fields, the string record and an end byte to one buffer, while Read walks
 * the same fields with a single position that advances past each one and gives up at the first
 * mismatch. PutInt32 and GetInt32 fix the byte order as little-endian, whatever the machine.
 */
#include "engine/io/NrbfStringRecord.h"

#include <cstdint>

namespace engine {
namespace {

constexpr unsigned char kHeader = 0x00;
constexpr unsigned char kString = 0x06;
constexpr unsigned char kEnd = 0x0B;

void PutInt32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Needs pos <= in.size(), or the unsigned subtraction would wrap; Read keeps to that by advancing
// only past bytes it has checked. On failure pos and v stay unchanged.
bool GetInt32(std::string_view in, std::size_t& pos, std::int32_t& v) {
    if (in.size() - pos < 4) return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 4;
    v = static_cast<std::int32_t>(u);
    return true;
}

}  // namespace

std::string NrbfStringRecord::Write(std::string_view text) {
    std::string out;
    out.push_back(static_cast<char>(kHeader));
    PutInt32(out, 1);   // root id
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kString));
    PutInt32(out, 1);  // object id
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits per byte, lowest first, the high bit meaning that more follow: 300 becomes AC 02.
    // The do-while makes an empty text still emit one zero byte.
    do {
        unsigned char b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (length);
    out.append(text);
    out.push_back(static_cast<char>(kEnd));
    return out;
}

std::optional<std::string> NrbfStringRecord::Read(std::string_view in) {
    std::size_t pos = 0;
    std::int32_t root = 0, header = 0, major = 0, minor = 0, id = 0;
    if (in.empty() || static_cast<unsigned char>(in[pos++]) != kHeader) return std::nullopt;
    if (!GetInt32(in, pos, root) || !GetInt32(in, pos, header) || !GetInt32(in, pos, major) ||
        !GetInt32(in, pos, minor) || major != 1 || minor != 0)
        return std::nullopt;
    if (pos >= in.size() || static_cast<unsigned char>(in[pos++]) != kString) return std::nullopt;
    // The root id may be any number, as long as the string record carries the same one.
    if (!GetInt32(in, pos, id) || id != root) return std::nullopt;
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        // At most five bytes for a 31-bit length.
        if (shift > 28 || pos >= in.size()) return std::nullopt;
        const auto b = static_cast<unsigned char>(in[pos++]);
        length |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // Compared with the bytes left rather than by adding to pos, so a huge declared length cannot
    // overflow.
    if (length > in.size() - pos) return std::nullopt;
    std::string text(in.substr(pos, length));
    pos += length;
    if (pos + 1 != in.size() || static_cast<unsigned char>(in[pos]) != kEnd) return std::nullopt;
    return text;
}

}  // namespace engine
