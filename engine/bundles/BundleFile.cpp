/*
 * Writes and reads the bundle container: a fixed header, then a payload of named entries. Write
 * builds the payload first, since the header carries its length and digest. Read works from the
 * outside in: magic, version, length, digest, and only then the entries through a Cursor, so
 * parsing starts on a payload that matches its digest. The first failed check ends the read with
 * an error and empty contents.
 */
#include "engine/bundles/BundleFile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr std::size_t kDigestSize = 32;

// Lowest byte first: 300 in two bytes is 0x2C, 0x01.
void PutU(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Read takes a name back only if it is 1 to 255 bytes long and holds no zero byte.
void PutName(std::vector<std::uint8_t>& out, const std::string& s) {
    PutU(out, s.size(), 2);
    out.insert(out.end(), s.begin(), s.end());
}

// Bounded little-endian reads over the payload; every read checks what is left.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> b) : bytes_(b) {}
    // On false neither v nor the position changes. n may be at most 8, the width of v.
    bool U(std::uint64_t& v, int n) {
        if (left() < static_cast<std::size_t>(n)) return false;
        v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return true;
    }
    // The test compares n with what is left rather than adding it to pos_, so a huge n cannot
    // wrap. out is a view into the source bytes, not a copy.
    bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
        if (left() < n) return false;
        out = bytes_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    // After false the position may already be past the length or the name, so the caller has to
    // stop reading.
    bool Name(std::string& s) {
        std::uint64_t n = 0;
        std::span<const std::uint8_t> raw;
        if (!U(n, 2) || n == 0 || n > BundleFile::kMaxNameLength || !Take(n, raw)) return false;
        s.assign(raw.begin(), raw.end());
        return s.find('\0') == std::string::npos;
    }
    // U and Take never move pos_ past the end, so this cannot wrap.
    std::size_t left() const { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Takes the wide number so that the test comes before the cast to the enum.
bool KnownType(std::uint64_t t) {
    return t == static_cast<std::uint64_t>(BundleEntryType::MapDefinition) ||
           t == static_cast<std::uint64_t>(BundleEntryType::SpriteAtlas) ||
           t == static_cast<std::uint64_t>(BundleEntryType::SpriteBatch);
}

BundleFile::ReadResult Fail(std::string why) {
    BundleFile::ReadResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

std::vector<std::uint8_t> BundleFile::Digest(std::span<const std::uint8_t> bytes) {
    // Sized for the largest digest OpenSSL makes, then cut to the 32 bytes of SHA-256.
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr);
    out.resize(length);
    return out;
}

bool BundleFile::HasMagic(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

std::vector<std::uint8_t> BundleFile::Write(const Contents& contents) {
    std::vector<std::uint8_t> payload;
    PutName(payload, contents.name);
    PutU(payload, contents.entries.size(), 4);
    for (const BundleEntry& e : contents.entries) {
        PutU(payload, static_cast<std::uint8_t>(e.type), 1);
        PutName(payload, e.name);
        PutU(payload, e.data.size(), 8);
        payload.insert(payload.end(), e.data.begin(), e.data.end());
    }
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    out.reserve(kHeaderSize + payload.size());
    PutU(out, kVersion, 4);
    PutU(out, payload.size(), 8);
    const auto digest = Digest(payload);
    out.insert(out.end(), digest.begin(), digest.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

BundleFile::ReadResult BundleFile::Read(std::span<const std::uint8_t> bytes) {
    if (!HasMagic(bytes)) return Fail("not a bundle");
    if (bytes.size() < kHeaderSize) return Fail("truncated header");
    Cursor header(bytes.subspan(sizeof kMagic));
    std::uint64_t version = 0, length = 0;
    std::span<const std::uint8_t> digest;
    // The results can be ignored: after the size check at least 44 bytes follow the magic, just
    // what these three reads take (4 + 8 + 32).
    header.U(version, 4);
    header.U(length, 8);
    header.Take(kDigestSize, digest);
    if (version != kVersion) return Fail("unsupported bundle version " + std::to_string(version));
    const std::size_t available = bytes.size() - kHeaderSize;
    // The length must match exactly: a 100-byte file has to state 48, as the header takes 52.
    if (length != available)
        return Fail(length > available ? "truncated payload" : "bytes after the payload");
    const auto payload = bytes.subspan(kHeaderSize);
    const auto actual = Digest(payload);
    if (!std::equal(actual.begin(), actual.end(), digest.begin(), digest.end()))
        return Fail("payload digest mismatch");

    ReadResult r;
    Cursor in(payload);
    std::uint64_t count = 0;
    if (!in.Name(r.contents.name)) return Fail("bad bundle name");
    if (!in.U(count, 4) || count > kMaxEntries) return Fail("bad entry count");
    for (std::uint64_t i = 0; i < count; ++i) {
        BundleEntry e;
        std::uint64_t type = 0, size = 0;
        std::span<const std::uint8_t> data;
        if (!in.U(type, 1) || !KnownType(type)) return Fail("entry " + std::to_string(i) + ": unknown type");
        if (!in.Name(e.name)) return Fail("entry " + std::to_string(i) + ": bad name");
        // size is compared as 64 bits before Take gets it as size_t, which could be narrower.
        if (!in.U(size, 8) || size > in.left() || !in.Take(size, data))
            return Fail("entry " + std::to_string(i) + ": data past the payload");
        e.type = static_cast<BundleEntryType>(type);
        e.data.assign(data.begin(), data.end());
        r.contents.entries.push_back(std::move(e));
    }
    if (in.left() != 0) return Fail("bytes after the last entry");
    r.ok = true;
    return r;
}

}  // namespace engine
