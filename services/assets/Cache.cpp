/*
 * Keeps downloaded files and their version records on disk as pairs. A base path names a pair:
 * BASE.meta holds JSON with the version, MIME type and extension, and the data lies at BASE plus
 * that extension, so lookups by base path read the record first. CreateFileMeta adds a record only
 * for a file already in place, and version checks and listings start from the record. Nothing is
 * held in memory between calls, so each one sees the disk as it is at that moment.
 */
#include "services/assets/Cache.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/net/HttpDownload.h"
#include "services/assets/AssetsUtility.h"
#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/logging/Log.h"
#include "services/utilities/Application.h"
#include "services/utilities/FileUtility.h"

namespace Palvorn::Assets {
namespace {

namespace fs = std::filesystem;
using Utilities::FileUtility;
using Utilities::IoErrorKind;
using Utilities::TargetDirectory;
using Log = FilteredLogger::Log;

// Callers in this namespace treat an empty result as a path that cannot be used and stop there.
std::string Full(std::string_view relativePath, TargetDirectory target = Cache::CacheTargetDirectory) {
    return FileUtility::GetGlobalPathToFile(relativePath, target);
}

void DeleteReporting(std::string_view relativePath) {
    const auto result = FileUtility::DeleteFile(relativePath, Cache::CacheTargetDirectory);
    // A file that is already gone is the wanted outcome, so only other errors are logged.
    if (!result.ok() && result.kind() != IoErrorKind::NotFound)
        Log::Warning("Error while deleting file '" + std::string(relativePath) +
                     "', because of I/O Exception.");
}

// Empty folders upwards from the path itself; the walk ends at the first folder that cannot go.
void RemoveEmptyParentDirectories(std::string_view relativePath) {
    fs::path current(relativePath);
    while (!current.empty()) {
        const std::string full = Full(current.string());
        if (full.empty()) return;
        std::error_code ec;
        // A path that is not a folder, such as the file just deleted, is passed over. For
        // "AssetBundles/ui/hd" the walk then tries "AssetBundles/ui" and "AssetBundles", and ends
        // before the persistent-data folder because the parent is empty.
        if (fs::is_directory(full, ec)) {
            if (!fs::is_empty(full, ec) || ec) return;
            fs::remove(full, ec);
            if (ec) return;
        }
        current = current.parent_path();
    }
}

// Drops the last extension: "Temp/pic_1.png" gives "Temp/pic_1", the base its ".meta" is named
// after.
std::string StemPath(std::string_view relativePath) {
    const fs::path p(relativePath);
    const fs::path parent = p.parent_path();
    const std::string stem = p.stem().string();
    return parent.empty() ? stem : (parent / stem).string();
}

}  // namespace

// ParseMeta rejects a record with an extension not listed here, so a new download type must be
// added or its files count as not cached. Empty stands for a file stored without one.
bool Cache::IsKnownExtension(std::string_view extension) {
    return extension.empty() || extension == ".mp4" || extension == ".html" || extension == ".png" ||
           extension == ".gif" || extension == ".jpg";
}

std::optional<AssetMetadata> Cache::ParseMeta(std::string_view text, bool* damaged) {
    // Set to true up front so that every early return reports damage; only an accepted record
    // clears it.
    if (damaged) *damaged = true;
    // Malformed text, one cut short included, raises the reader's format error.
    if (text.empty()) return std::nullopt;
    std::shared_ptr<AssetMetadata> record;
    try {
        record = Serialization::Json::DeserializeFromString<AssetMetadata>(text);
    } catch (const Serialization::InvalidJsonFormatException&) {
        return std::nullopt;
    }
    // The extension becomes part of a path: only the ones downloads give are accepted.
    if (!record || !IsKnownExtension(record->fileExtension)) return std::nullopt;
    if (damaged) *damaged = false;
    return *record;
}

std::optional<AssetMetadata> Cache::LoadFileMeta(std::string_view fileMetaPath,
                                                 TargetDirectory targetDirectory, bool* damaged) {
    // No result with `damaged` false means the text could not be read; with `damaged` true it was
    // read but rejected.
    if (damaged) *damaged = false;
    const auto text = FileUtility::ReadTextFile(fileMetaPath, targetDirectory);
    if (!text) return std::nullopt;
    return ParseMeta(*text, damaged);
}

bool Cache::ContainsFile(std::string_view relativePath) {
    return FileUtility::FileExists(relativePath, CacheTargetDirectory) &&
           FileUtility::FileExists(std::string(relativePath) + MetaExtension, CacheTargetDirectory);
}

// Only the record is consulted, so the returned path does not prove that the file exists.
std::string Cache::ResolveCachedPath(std::string_view basePath) {
    const auto record = LoadFileMeta(std::string(basePath) + MetaExtension);
    return record ? std::string(basePath) + record->fileExtension : std::string(basePath);
}

// Takes the base path. With version 3 required, a cached 2 is out of date, 3 is current, and 4 is
// accepted with a warning.
bool Cache::IsCachedVersionUpToDate(std::string_view relativePath, std::uint32_t requiredVersion) {
    const std::string meta = std::string(relativePath) + MetaExtension;
    // A resource without a ".meta" is simply not cached and gives no warning; the one below is for
    // a record that exists but cannot be used.
    if (!FileUtility::FileExists(meta, CacheTargetDirectory)) return false;
    bool damaged = false;
    const auto record = LoadFileMeta(meta, CacheTargetDirectory, &damaged);
    if (!record) {
        Log::Warning("Checking version of file " + std::string(relativePath) + ", but it does not exist!");
        return false;
    }
    // The file carries the extension its download chose.
    if (!FileUtility::FileExists(std::string(relativePath) + record->fileExtension, CacheTargetDirectory))
        return false;
    if (record->fileVersion > requiredVersion)
        Log::Warning("Cached resource '" + std::string(relativePath) +
                     "' version is higher than required. It can cause unexpected error in future updates.");
    return record->fileVersion >= requiredVersion;
}

// Has three outcomes: none when the record or file is missing, a path with isUpToDate false for an
// older copy, and a path with it true otherwise. For version 5, a cached 4 is still returned but
// marked stale, while 5 and 6 are current.
std::optional<std::string> Cache::GetCachedFilePathForUrl(std::string_view remoteUrl, std::uint32_t version,
                                                          bool& isUpToDate) {
    std::optional<AssetMetadata> record;
    const std::string path = AssetsUtility::GetTemporaryCachePathForUrl(remoteUrl, &record);
    isUpToDate = false;
    if (!record || !FileUtility::FileExists(path, CacheTargetDirectory)) return std::nullopt;
    if (record->fileVersion < version) return path;
    if (record->fileVersion != version)
        Log::Warning("Cached resource for URL '" + std::string(remoteUrl) +
                     "' version is higher than required. It can cause unexpected error in future updates.");
    isUpToDate = true;
    return path;
}

// Call it after the data file has its final name, BASE plus extension; a record for a missing file
// is refused.
bool Cache::CreateFileMeta(std::string_view relativePath, std::uint32_t version, const std::string& mimeType,
                           const std::string& fileExtension, std::string* error) {
    const std::string file = std::string(relativePath) + fileExtension;
    if (!FileUtility::FileExists(file, CacheTargetDirectory)) {
        if (error) *error = "Meta file cannot be created for non existing file: \"" + file + "\".";
        return false;
    }
    AssetMetadata record{version, mimeType, fileExtension};
    const std::string text = Serialization::Json::SerializeToString(record);
    // Beside it first, then over the old one in one step: a cut write never stands as the record.
    const std::string meta = std::string(relativePath) + MetaExtension;
    // The download suffix keeps ListDirectory from taking a half-written record for a real one and
    // lets DeleteUnfinishedDownloads remove a leftover.
    const std::string part = meta + engine::HttpDownload::kPartSuffix;
    auto result = FileUtility::WriteTextFile(part, text, CacheTargetDirectory);
    if (result.ok()) {
        const std::string from = Full(part), to = Full(meta);
        // Starts as an error so that an empty path, which skips the rename, counts as a failure; a
        // successful rename clears it.
        std::error_code ec = std::make_error_code(std::errc::invalid_argument);
        if (!from.empty() && !to.empty()) fs::rename(from, to, ec);
        if (ec) result = Utilities::IoResult::FromErrorCode(ec, to);
    }
    if (!result.ok()) {
        FileUtility::DeleteFile(part, CacheTargetDirectory);
        if (error) *error = result.message();
        return false;
    }
    return true;
}

// The data file is deleted only under the exact path given, so a file with an extension needs it
// in the path. The record is found either way: "Temp/pic_1.png" leads to "Temp/pic_1.meta".
void Cache::DeleteFile(std::string_view relativePath, bool deleteEmptyParentDirectories) {
    const std::string meta = std::string(relativePath) + MetaExtension;
    const std::string stemMeta = StemPath(relativePath) + MetaExtension;
    // The exact name is tried first: for a base "v1.2", "v1.2.meta" must win over "v1.meta", which
    // can belong to another file. The record goes before the data, so a deletion cut short leaves
    // a file that no longer counts as cached.
    if (FileUtility::FileExists(meta, CacheTargetDirectory))
        DeleteReporting(meta);
    else if (FileUtility::FileExists(stemMeta, CacheTargetDirectory))
        DeleteReporting(stemMeta);
    if (FileUtility::FileExists(relativePath, CacheTargetDirectory)) DeleteReporting(relativePath);
    if (deleteEmptyParentDirectories) RemoveEmptyParentDirectories(relativePath);
}

// Takes the path literally, without looking up the recorded extension, and does nothing unless
// both the file and its ".meta" exist. MoveCachedFile is the one that works from base paths.
void Cache::MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                     TargetDirectory targetDirectory) {
    const std::string oldMeta = std::string(oldRelativePath) + MetaExtension;
    if (!FileUtility::FileExists(oldRelativePath, targetDirectory) ||
        !FileUtility::FileExists(oldMeta, targetDirectory))
        return;
    FileUtility::MoveFile(oldRelativePath, newRelativePath, targetDirectory);
    FileUtility::MoveFile(oldMeta, std::string(newRelativePath) + MetaExtension, targetDirectory);
}

bool Cache::MoveCachedFile(std::string_view oldBasePath, std::string_view newBasePath) {
    const std::string oldMeta = std::string(oldBasePath) + MetaExtension;
    // Read before anything moves, because the record supplies the extension for both the old and
    // the new file name.
    const auto record = LoadFileMeta(oldMeta);
    if (!record) return false;
    const std::string oldFile = std::string(oldBasePath) + record->fileExtension;
    const std::string newFile = std::string(newBasePath) + record->fileExtension;
    if (!FileUtility::FileExists(oldFile, CacheTargetDirectory)) return false;
    // The file first: a move cut short leaves the old ".meta" naming nothing, which is not cached.
    if (!FileUtility::MoveFile(oldFile, newFile, CacheTargetDirectory).ok()) return false;
    // True only when both halves have moved; until the record arrives, the new place does not
    // count as cached.
    return FileUtility::MoveFile(oldMeta, std::string(newBasePath) + MetaExtension, CacheTargetDirectory)
        .ok();
}

std::chrono::system_clock::time_point Cache::GetLastAccessTimeToFile(std::string_view relativePath,
                                                                     TargetDirectory targetDirectory) {
    const std::string full = Full(relativePath, targetDirectory);
    struct stat info {};
    // An unusable path or failed stat gives the clock's epoch, which compares as a very old
    // access.
    if (full.empty() || ::stat(full.c_str(), &info) != 0) return {};
    using namespace std::chrono;
    // The system clock may tick more coarsely than nanoseconds, so the sum needs an explicit cast,
    // which drops the remainder.
    return system_clock::time_point(duration_cast<system_clock::duration>(seconds(info.st_atim.tv_sec) +
                                                                          nanoseconds(info.st_atim.tv_nsec)));
}

std::optional<std::chrono::system_clock::time_point> Cache::ListedFileLastAccess(
    std::string_view relativePath) {
    // Joined directly to the data folder, so it expects paths in the form ListDirectory returns. A
    // missing file gives none here, not the epoch, and so cannot pass for a very old one.
    const std::string full = Utilities::Application::PersistentDataPath() + "/" + std::string(relativePath);
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    using namespace std::chrono;
    return system_clock::time_point(duration_cast<system_clock::duration>(seconds(info.st_atim.tv_sec) +
                                                                          nanoseconds(info.st_atim.tv_nsec)));
}

void Cache::DeleteUnfinishedDownloads(std::string_view relativePathToSearch) {
    const std::string root = Utilities::Application::PersistentDataPath();
    const std::string folder = Full(relativePathToSearch);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    // Paths are collected first and removed afterwards, because deleting entries during the walk
    // could disturb the iterator.
    std::vector<fs::path> parts;
    // A failed is_regular_file skips just that entry, since increment sets `ec` anew; an error
    // from increment itself ends the walk. The suffix alone decides, so a download still writing
    // its part here would lose it.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == engine::HttpDownload::kPartSuffix && it->is_regular_file(ec))
            parts.push_back(it->path());
    for (const auto& part : parts) {
        Log::Info("Removed an unfinished download from the cache: " + part.lexically_relative(root).string());
        fs::remove(part, ec);
    }
}

// Driven by the ".meta" files: data without a record is not listed, and an entry does not prove
// that its data file exists.
std::vector<Cache::Entry> Cache::ListDirectory(std::string_view relativePathToSearch) {
    std::vector<Entry> out;
    const std::string root = Utilities::Application::PersistentDataPath();
    const std::string folder = Full(relativePathToSearch);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return out;
    // Length to cut off, including one separator: with root "/data" it is 6, so
    // "/data/Temp/pic_1.meta" becomes "Temp/pic_1.meta" and its base "Temp/pic_1".
    const std::size_t prefix = root.size() + (root.empty() || root.back() == '/' ? 0 : 1);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != MetaExtension) continue;
        const std::string full = it->path().string();
        if (full.size() <= prefix) continue;
        std::string relative = full.substr(prefix);
        const std::string base = relative.substr(0, relative.size() - std::string_view(MetaExtension).size());
        bool damaged = false;
        // Read by its full path: it was found inside the cache folder.
        std::optional<std::string> text;
        if (std::ifstream in(full, std::ios::binary); in)
            text.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto record = text ? ParseMeta(*text, &damaged) : std::nullopt;
        if (!record) {
            // A record that is empty or cannot be opened is listed as damaged too, but without a
            // warning.
            if (text && !text->empty()) Log::Warning("Damaged meta file in the assets cache: " + relative);
            // The extension is unknown without a record, so a damaged entry carries the bare base
            // path.
            out.push_back({base, true, std::nullopt});
            continue;
        }
        out.push_back({base + record->fileExtension, false, record});
    }
    // An error ends the walk early, yet the entries found so far are still returned, so the list
    // may be incomplete.
    if (ec)
        Log::Warning("Listing the assets cache folder " + std::string(relativePathToSearch) +
                     " stopped: " + ec.message());
    return out;
}

std::vector<std::string> Cache::GetFilesInDirectory(std::string_view relativePathToSearch) {
    std::vector<std::string> out;
    for (const Entry& e : ListDirectory(relativePathToSearch))
        if (!e.damaged) out.push_back(e.path);
    return out;
}

}  // namespace Palvorn::Assets
