#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/assets/AssetMetadata.h"
#include "services/utilities/TargetDirectory.h"

namespace Palvorn::Assets {

// The disk cache under the persistent-data folder: every cached file X (X.ext once its download
// chose an extension) has a ".meta" side file X.meta recording its version, MIME type and
// extension. No state in memory; main thread only.
class Cache {
public:
    static constexpr const char* MetaExtension = ".meta";
    static constexpr Utilities::TargetDirectory CacheTargetDirectory =
        Utilities::TargetDirectory::PersistentDataPath;

    // One listed entry: the cached file's path (with the recorded extension), or, for a damaged
    // ".meta" file, the path it belongs to without extension.
    struct Entry {
        std::string path;
        bool damaged = false;
        std::optional<AssetMetadata> record;  // none when damaged
    };

    static void DeleteFile(std::string_view relativePath, bool deleteEmptyParentDirectories);
    // Only when the file and its ".meta" (path + ".meta") both exist.
    static void MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                         Utilities::TargetDirectory targetDirectory = CacheTargetDirectory);
    // Moves the file its ".meta" names (X + extension) and the ".meta" from one extension-less
    // path to another; false when nothing was there or a step failed.
    static bool MoveCachedFile(std::string_view oldBasePath, std::string_view newBasePath);
    // The cached temporary file of a URL, if any, and whether it is at least that version.
    static std::optional<std::string> GetCachedFilePathForUrl(std::string_view remoteUrl,
                                                              std::uint32_t version, bool& isUpToDate);
    // The extension-less path's file (with the extension its ".meta" records) is there in at
    // least that version.
    static bool IsCachedVersionUpToDate(std::string_view relativePath, std::uint32_t requiredVersion);
    // The file an extension-less cache path stands for: the path plus the extension its ".meta"
    // records, or the path itself without a readable ".meta".
    static std::string ResolveCachedPath(std::string_view basePath);
    // The ".meta" of the file relativePath + fileExtension (written beside it, then renamed into
    // place); false, with the reason in `error`, when that file does not exist or the write failed.
    static bool CreateFileMeta(std::string_view relativePath, std::uint32_t version,
                               const std::string& mimeType, const std::string& fileExtension,
                               std::string* error = nullptr);
    static std::chrono::system_clock::time_point GetLastAccessTimeToFile(
        std::string_view relativePath, Utilities::TargetDirectory targetDirectory = CacheTargetDirectory);
    // The last access of a file the listing found (its path stays inside the cache); none when
    // it is missing.
    static std::optional<std::chrono::system_clock::time_point> ListedFileLastAccess(
        std::string_view relativePath);
    // Removes what downloads cut short by a kill left under the folder ("*.part"), logging each.
    static void DeleteUnfinishedDownloads(std::string_view relativePathToSearch);
    // Every cached file under the folder, found through its ".meta" file (empty ones skipped).
    static std::vector<std::string> GetFilesInDirectory(std::string_view relativePathToSearch);
    // The same with damaged and empty ".meta" files listed as damaged entries.
    static std::vector<Entry> ListDirectory(std::string_view relativePathToSearch);

    // The record of a ".meta" file; none when it is missing, empty or damaged (`damaged` tells the
    // last two apart from a missing file; a damaged one is logged once by its caller).
    static std::optional<AssetMetadata> LoadFileMeta(
        std::string_view fileMetaPath, Utilities::TargetDirectory targetDirectory = CacheTargetDirectory,
        bool* damaged = nullptr);
    static std::optional<AssetMetadata> ParseMeta(std::string_view text, bool* damaged = nullptr);
    // The extensions downloads give files; a ".meta" recording another is damaged.
    static bool IsKnownExtension(std::string_view extension);
    static bool ContainsFile(std::string_view relativePath);
};

}  // namespace Palvorn::Assets
