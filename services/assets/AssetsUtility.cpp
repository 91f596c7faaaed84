/*
 * Turns resource identifiers and URLs into relative cache paths, joins server addresses and checks
 * that a relative path is made of plain names. Configured resources go under one folder by
 * identifier, temporary ones under another by a name and hash taken from their URL. A temporary
 * file's extension is known only from its ".meta" record, so that lookup goes through Cache and
 * reads the disk; the other methods only work on text.
 */
#include "services/assets/AssetsUtility.h"

#include <cstdlib>
#include <vector>

#include "services/assets/AssetsResource.h"
#include "services/assets/Cache.h"
#include "services/utilities/FileUtility.h"

namespace Palvorn::Assets {
namespace {

// UTF-16 code units of UTF-8 text; a malformed byte counts as one unit of its own value.
std::vector<std::uint16_t> Utf16Units(std::string_view text) {
    std::vector<std::uint16_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Without the cast a signed char would make bytes from 0x80 up negative, and the lead-byte
        // tests below would fail.
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = c;
        std::size_t len = 1;
        if (c >= 0xF0 && i + 3 < text.size() + 0) {
            cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
                 (text[i + 3] & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            len = 2;
        }
        if (cp >= 0x10000) {
            // Code points past 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string StripLeadingSeparators(std::string_view path) {
    std::size_t start = 0;
    while (start < path.size() && (path[start] == '/' || path[start] == '\\')) ++start;
    return std::string(path.substr(start));
}

}  // namespace

std::string AssetsUtility::GetFilePathInCache(std::string_view relativePath) {
    return Utilities::FileUtility::CombinePath({ResourcesRelativePath, StripLeadingSeparators(relativePath)});
}

std::string AssetsUtility::GetVariantCachePath(const AssetsResource& resource,
                                               const AssetsResourceVariant& variant) {
    // An unnamed variant is a file under the resource's own name; a named one makes that name a
    // folder, as in AssetBundles/ui/hd.
    if (variant.identifier.empty()) return GetFilePathInCache(resource.identifier);
    return GetFilePathInCache(Utilities::FileUtility::CombinePath({resource.identifier, variant.identifier}));
}

std::optional<std::string> AssetsUtility::CombineUri(std::string_view baseUri, std::string_view relativeUri,
                                                     std::string* error) {
    if (baseUri.empty()) {
        if (error) *error = "Server url cannot be empty.";
        return std::nullopt;
    }
    while (!baseUri.empty() && baseUri.back() == '/') baseUri.remove_suffix(1);
    while (!relativeUri.empty() && relativeUri.front() == '/') relativeUri.remove_prefix(1);
    // "a//" and "//b" give "a/b"; an empty relative path leaves the base with one trailing "/".
    return std::string(baseUri) + "/" + std::string(relativeUri);
}

// Units at even positions feed h1 and those at odd positions h2, in unsigned arithmetic so that
// overflow wraps; a zero unit ends the text. For "a", h1 becomes 177604, h2 stays 5381 and the
// result is 372029373. Cache file names contain this number, so a change here would orphan the
// files already stored.
std::int32_t AssetsUtility::LegacyStringHash(std::string_view utf8) {
    std::uint32_t h1 = 5381, h2 = 5381;
    const auto units = Utf16Units(utf8);
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        if (i % 2 == 0)
            h1 = (h1 * 33u) ^ units[i];
        else
            h2 = (h2 * 33u) ^ units[i];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string AssetsUtility::GetTemporaryCacheBasePathForUrl(std::string_view url) {
    std::string name(url);
    // "h/a/pic.v2.png" gives "pic.v2". The hash covers the whole URL, so equal names from
    // different folders can be told apart.
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    const std::int32_t hash = LegacyStringHash(url);
    // std::abs(INT32_MIN) is undefined because its positive value does not fit, so that one hash
    // keeps its minus sign.
    const std::string number = hash == INT32_MIN ? std::to_string(hash) : std::to_string(std::abs(hash));
    return std::string(TemporaryFilesRelativePath) + "/" + name + "_" + number;
}

std::string AssetsUtility::GetTemporaryCachePathForUrl(std::string_view url,
                                                       std::optional<AssetMetadata>* metadata) {
    const std::string base = GetTemporaryCacheBasePathForUrl(url);
    // Cleared first, so a caller's old value cannot pass for a record when none is found.
    if (metadata) metadata->reset();
    auto record = Cache::LoadFileMeta(base + Cache::MetaExtension);
    if (!record) return base;
    if (metadata) *metadata = *record;
    return base + record->fileExtension;
}

bool AssetsUtility::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // The "<=" gives "a/" a last round with start at 2, where the empty part is rejected; after a
    // normal last part, start is size + 1 and the loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        // The cast keeps UTF-8 bytes from 0x80 up from counting as negative and so as control
        // characters.
        for (const char c : part)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace Palvorn::Assets
