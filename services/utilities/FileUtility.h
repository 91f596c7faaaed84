#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/utilities/IoResult.h"
#include "services/utilities/TargetDirectory.h"

namespace Palvorn::Utilities {

// Every file access of the framework: paths relative to a target folder. The streaming-assets
// folder is read-only; a relative path that is rooted or climbs out of its folder is refused.
// Reads answer a missing file with none; writes, moves, deletions and directory changes report
// every failure in their result (refusals are also logged).
class FileUtility {
public:
    static constexpr std::string_view FileProtocol = "file://";
    static constexpr std::string_view DirectorySeparatorString = "/";

    // The complete path of a file; empty, with a logged error, for a refused path or an unknown folder.
    static std::string GetGlobalPathToFile(std::string_view relativeFilePath,
                                           TargetDirectory targetDirectory);

    static bool FileExists(std::string_view relativePath, TargetDirectory targetDirectory);
    static bool DirectoryExists(std::string_view relativeDirectory, TargetDirectory targetDirectory);

    // None for a missing file. A failure that the reading rule does not end quietly is stored in
    // `error` when one is given (streaming-assets reads report every failure there).
    static std::optional<std::vector<std::uint8_t>> ReadBinaryFile(std::string_view relativePath,
                                                                   TargetDirectory targetDirectory,
                                                                   IoResult* error = nullptr);
    // Text files of the streaming-assets folder come back line by line, each line ended by "\n".
    static std::optional<std::string> ReadTextFile(std::string_view relativePath,
                                                   TargetDirectory targetDirectory,
                                                   IoResult* error = nullptr);

    // Replaces the file, creating missing folders.
    static IoResult WriteBinaryFile(std::string_view relativePath, std::span<const std::uint8_t> data,
                                    TargetDirectory targetDirectory);
    static IoResult WriteTextFile(std::string_view relativePath, std::string_view data,
                                  TargetDirectory targetDirectory);

    // The checks and folder creation happen in the call, whose result reports their failures and a
    // failure to open the file; the write itself runs on the platform's worker pool, which then
    // calls `callback` (on that worker thread) with the write's result.
    using WriteCallback = std::function<void(const IoResult&)>;
    static IoResult WriteBinaryFileAsync(std::string_view relativePath, std::vector<std::uint8_t> data,
                                         TargetDirectory targetDirectory, WriteCallback callback);
    static IoResult WriteTextFileAsync(std::string_view relativePath, std::string data,
                                       TargetDirectory targetDirectory, WriteCallback callback);

    // Deleting a missing file succeeds.
    static IoResult DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory);
    // Within one folder. A missing source gives NotFound; an occupied target is refused.
    static IoResult MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                             TargetDirectory targetDirectory);
    static IoResult CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory);
    // With everything in it; deleting a missing folder succeeds.
    static IoResult DeleteDirectory(std::string_view relativePath, TargetDirectory targetDirectory);

    // Joins the non-empty pieces, a "/" after every piece but the last unless it ends with one.
    static std::string CombinePath(std::initializer_list<std::string_view> paths);
    static std::string CombinePath(const std::vector<std::string>& paths);
    // "file://" before a path that is not a URL yet.
    static std::string FixPathFileProtocol(std::string_view filePath);
    // The package file's name in a package URL replaced by "base".
    static std::string GetFilePathInBaseApk(std::string_view streamingAssetsFilePath);

    static std::uint32_t GetHResultFromErrorCode(std::uint32_t code) {
        return IoResult::GetHResultFromErrorCode(code);
    }
    static std::uint32_t GetErrorCodeFromHresult(std::uint32_t hResult) {
        return IoResult::GetErrorCodeFromHresult(hResult);
    }
};

}  // namespace Palvorn::Utilities
