#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/assets/AssetMetadata.h"

namespace Palvorn::Assets {

struct AssetsResource;
struct AssetsResourceVariant;

// Cache paths (relative to the persistent-data folder) and server addresses of resources.
class AssetsUtility {
public:
    static constexpr const char* ResourcesRelativePath = "AssetBundles";
    static constexpr const char* TemporaryFilesRelativePath = "Temp";

    // "AssetBundles/" and the path without its leading separators.
    static std::string GetFilePathInCache(std::string_view relativePath);
    // AssetBundles/resource, or AssetBundles/resource/variant.
    static std::string GetVariantCachePath(const AssetsResource& resource,
                                           const AssetsResourceVariant& variant);
    // The base without trailing "/" and the relative path without leading "/", joined by one "/";
    // none with `error` set ("Server url cannot be empty.") for an empty base.
    static std::optional<std::string> CombineUri(std::string_view baseUri, std::string_view relativeUri,
                                                 std::string* error = nullptr);
    // Temp/NAME_HASH, plus the extension its ".meta" file records (read into `metadata`, if given).
    static std::string GetTemporaryCachePathForUrl(std::string_view url,
                                                   std::optional<AssetMetadata>* metadata = nullptr);
    // Temp/NAME_HASH alone: where the URL's file is downloaded to, a stale copy's place too (the
    // download appends the extension its type gives and writes NAME_HASH.meta beside).
    static std::string GetTemporaryCacheBasePathForUrl(std::string_view url);
    // The URL's hash: the same on every run and device.
    static std::int32_t LegacyStringHash(std::string_view utf8);
    // A relative path made of plain names: not empty, not rooted, no "." or ".." parts, no
    // backslashes or control characters. Cache paths built from configuration and URLs must be.
    static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace Palvorn::Assets
