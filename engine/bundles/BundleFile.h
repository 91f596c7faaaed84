#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What an entry of a bundle holds. Bundles carry data only, never code.
enum class BundleEntryType : std::uint8_t { MapDefinition = 1, SpriteAtlas = 2, SpriteBatch = 3 };

// One named, typed data entry of a bundle.
struct BundleEntry {
    BundleEntryType type = BundleEntryType::MapDefinition;
    std::string name;
    std::vector<std::uint8_t> data;
};

// The bundle file format. All numbers little-endian:
//   header:  magic "TVBUNDLE" (8 bytes), u32 format version, u64 payload length,
//            32-byte SHA-256 digest of the payload
//   payload: u16 name length, bundle name, u32 entry count, then per entry
//            u8 type, u16 name length, entry name, u64 data length, data
// Nothing may follow the payload. A reader refuses an unknown version, a short or long file, a
// digest that does not match, unknown entry types and names that are empty or too long.
class BundleFile {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 8 + 4 + 8 + 32;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr std::uint32_t kMaxEntries = 65536;

    struct Contents {
        std::string name;
        std::vector<BundleEntry> entries;
    };
    struct ReadResult {
        bool ok = false;
        std::string error;  // why the bytes are not a bundle
        Contents contents;
    };

    static std::vector<std::uint8_t> Write(const Contents& contents);
    static ReadResult Read(std::span<const std::uint8_t> bytes);
    // True when the bytes start like a bundle (magic only; says nothing of the rest).
    static bool HasMagic(std::span<const std::uint8_t> bytes);
    // SHA-256 of the bytes.
    static std::vector<std::uint8_t> Digest(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
