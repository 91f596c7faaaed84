/*
 * Turns a target folder and a relative path into a complete path, then works on it with POSIX and
 * std::filesystem calls. File operations resolve their path through GetGlobalPathToFile first, and
 * the changing ones stop when it comes back empty. Writes then create the parent folder, open the
 * file and send the bytes; the asynchronous form leaves only this last step to a worker, which
 * takes over the open descriptor. Streaming assets can be read but not changed, and file lookups
 * there may fall back to a second path. No state is kept between calls.
 */
#include "services/utilities/FileUtility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "engine/io/PrivateFiles.h"
#include "engine/platform/WorkerPool.h"
#include "services/logging/Log.h"
#include "services/utilities/Application.h"

namespace Palvorn::Utilities {

using FilteredLogger::Log;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCantWriteStreamingAssets = "You can't write to Streaming assets in runtime!";
constexpr const char* kCantModifyStreamingAssets = "You can't modify Streaming Assets in runtime!";
constexpr const char* kNoParentDirectory = "Can't get parent directory of target path ";

// An empty relative path gives the folder itself. "/data" and "/data/" joined with "a.txt" both
// give "/data/a.txt".
std::string JoinPath(const std::string& directory, std::string_view relative) {
    if (relative.empty()) return directory;
    if (directory.empty()) return std::string(relative);
    if (directory.back() == '/') return directory + std::string(relative);
    return directory + "/" + std::string(relative);
}

// A relative path must name something inside its folder.
bool StaysInside(std::string_view relative) {
    if (relative.empty()) return true;
    if (relative.front() == '/') return false;
    // Works on the text alone: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and
    // fails. Normalizing moves any leftover ".." to the front, so the first component is enough to
    // check.
    const fs::path normal = fs::path(relative).lexically_normal();
    return normal.empty() || *normal.begin() != "..";
}

// Whether `path`, with every link in it that exists followed, still lies in `base` (itself resolved).
bool ResolvesInside(const std::string& base, const std::string& path) {
    if (base.empty()) return true;
    std::error_code ec;
    // weakly_canonical resolves the part that exists and only normalizes the rest, so a file that
    // is still to be created can be checked too.
    std::string realBase = fs::weakly_canonical(base, ec).string();
    if (ec) return false;
    const std::string real = fs::weakly_canonical(path, ec).string();
    if (ec) return false;
    while (realBase.size() > 1 && realBase.back() == '/') realBase.pop_back();
    // The prefix test below would look for "//" here and reject every path under the root.
    if (realBase == "/") return true;
    // The added "/" keeps out siblings: with base "/data/app", the path "/data/app2/x" shares the
    // prefix but lies outside.
    return real == realBase || real.starts_with(realBase + "/");
}

bool IsRegularOrSpecialFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a file counts and a dangling link does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so even a dangling link occupies its name. MoveFile needs
    // this for its target check.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Reads until the end of the stream, however the file reports its size.
IoResult ReadAll(const std::string& path, std::vector<std::uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IoResult::FromErrno(errno, path);
    std::vector<std::uint8_t> buffer(64 * 1024);
    IoResult result;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            // A signal arrived before any data did; the read is simply repeated.
            if (errno == EINTR) continue;
            result = IoResult::FromErrno(errno, path);
            break;
        }
        if (n == 0) break;
        // After a later error, out still holds the chunks read so far; the callers discard them.
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    ::close(fd);
    return result;
}

// Takes over fd and closes it on success and on failure, so callers must not use it afterwards.
IoResult WriteAllTo(int fd, std::span<const std::uint8_t> data, const std::string& path) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return IoResult::FromErrno(error, path);
        }
        // write may take fewer bytes than offered: if 4 of 10 are taken, the next round starts at
        // offset 4 with 6 left.
        written += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so this result counts as part of the
    // write.
    if (::close(fd) != 0) return IoResult::FromErrno(errno, path);
    return {};
}

int OpenForWriting(const std::string& path, int extraFlags) {
    // The caller passes the access mode in extraFlags. O_TRUNC drops the old content at opening,
    // so a write that fails later does not bring it back.
    return engine::OpenPrivateFile(path, O_CREAT | O_TRUNC | extraFlags);
}

// The streaming-assets file to read: the path itself, else its base-package form.
std::string ChoosePackagePath(const std::string& path) {
    if (IsRegularOrSpecialFile(path)) return path;
    const std::string base = FileUtility::GetFilePathInBaseApk(path);
    // When nothing in the path was replaced, base equals path and a second look would repeat the
    // first.
    if (base != path && IsRegularOrSpecialFile(base)) return base;
    return {};
}

// Lines as a line reader gives them ("\n", "\r" and "\r\n" end a line), each followed by "\n".
std::string NormalizeLines(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // The output grows by one byte at most, the final "\n"; each "\r\n" shrinks to one.
    out.reserve(bytes.size() + 1);
    // True while the current line has characters but no line end yet.
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\n' || c == '\r') {
            out += '\n';
            open = false;
            // Skips the second half of "\r\n", which would otherwise add an empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out += c;
            open = true;
        }
    }
    // "a\r\nb" becomes "a\nb\n", while "a\n" gets no second line end and empty input stays empty.
    if (open) out += '\n';
    return out;
}

// The parent folder of a complete path, created when missing.
IoResult PrepareParent(const std::string& fullPath) {
    // A bare name such as "a.txt", possible with the Global folder, has no parent and is refused.
    const fs::path parent = fs::path(fullPath).parent_path();
    if (parent.empty()) {
        Log::Error(kNoParentDirectory + fullPath);
        return IoResult::Failure(IoErrorKind::Refused, kNoParentDirectory + fullPath);
    }
    if (IsDirectory(parent.string())) return {};
    // The path is already complete, so Global passes it on unchanged instead of putting a folder
    // before it.
    return FileUtility::CreateDirectory(parent.string(), TargetDirectory::Global);
}

IoResult Refuse(const char* message) {
    Log::Error(message);
    return IoResult::Failure(IoErrorKind::Refused, message);
}

// Does not log, because GetGlobalPathToFile logs the paths it refuses.
IoResult RefusedPath(std::string_view relativePath) {
    return IoResult::Failure(IoErrorKind::Refused, "Refused path '" + std::string(relativePath) + "'");
}

}  // namespace

std::string FileUtility::GetGlobalPathToFile(std::string_view relativeFilePath,
                                             TargetDirectory targetDirectory) {
    std::string base;
    switch (targetDirectory) {
        case TargetDirectory::Global:
            // Global takes the path as given, without the two checks below; a path that is not
            // rooted then depends on the working directory.
            return std::string(relativeFilePath);
        case TargetDirectory::DataPath:
            base = Application::DataPath();
            break;
        case TargetDirectory::PersistentDataPath:
            base = Application::PersistentDataPath();
            break;
        case TargetDirectory::Cache:
            base = Application::TemporaryCachePath();
            break;
        case TargetDirectory::StreamingAssets:
            base = Application::StreamingAssetsPath();
            break;
        default:
            Log::Error(
                "Specified argument was out of the range of valid values. (Parameter 'targetDirectory')");
            return {};
    }
    // The text is judged before the file system is asked; links, which the text cannot show, are
    // left to ResolvesInside.
    if (!StaysInside(relativeFilePath)) {
        Log::Error("The path '" + std::string(relativeFilePath) + "' leaves its target directory '" + base +
                   "' and is refused.");
        return {};
    }
    std::string path = JoinPath(base, relativeFilePath);
    // A link inside the folder may point anywhere: what counts is where the path really leads.
    if (!ResolvesInside(base, path)) {
        Log::Error("The path '" + std::string(relativeFilePath) + "' leaves its target directory '" + base +
                   "' through a link and is refused.");
        return {};
    }
    // This is the joined path, not the resolved one, so links in it are followed again when it is
    // used.
    return path;
}

bool FileUtility::FileExists(std::string_view relativePath, TargetDirectory targetDirectory) {
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    // Uses the same choice as the reads, so a file present only in its base-package form exists
    // here too.
    if (targetDirectory == TargetDirectory::StreamingAssets) return !ChoosePackagePath(path).empty();
    return IsRegularOrSpecialFile(path);
}

bool FileUtility::DirectoryExists(std::string_view relativeDirectory, TargetDirectory targetDirectory) {
    return IsDirectory(GetGlobalPathToFile(relativeDirectory, targetDirectory));
}

std::optional<std::vector<std::uint8_t>> FileUtility::ReadBinaryFile(std::string_view relativePath,
                                                                     TargetDirectory targetDirectory,
                                                                     IoResult* error) {
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    std::vector<std::uint8_t> bytes;
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        const std::string chosen = ChoosePackagePath(path);
        if (chosen.empty()) return std::nullopt;
        IoResult r = ReadAll(chosen, bytes);
        if (!r.ok()) {
            if (error) *error = std::move(r);
            return std::nullopt;
        }
        return bytes;
    }
    // A missing file, a folder and a refused path all end here, with error left untouched.
    if (!IsRegularOrSpecialFile(path)) return std::nullopt;
    IoResult r = ReadAll(path, bytes);
    if (r.ok()) return bytes;
    // The caller gets none either way; EndsReadQuietly only decides whether the reason is stored.
    if (!r.EndsReadQuietly() && error) *error = std::move(r);
    return std::nullopt;
}

std::optional<std::string> FileUtility::ReadTextFile(std::string_view relativePath,
                                                     TargetDirectory targetDirectory, IoResult* error) {
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    const bool package = targetDirectory == TargetDirectory::StreamingAssets;
    const std::string chosen = package ? ChoosePackagePath(path) : (IsRegularOrSpecialFile(path) ? path : "");
    if (chosen.empty()) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    IoResult r = ReadAll(chosen, bytes);
    if (!r.ok()) {
        if (error) *error = std::move(r);
        return std::nullopt;
    }
    if (package) return NormalizeLines(bytes);
    // A leading EF BB BF is dropped, so a file holding just these three bytes reads as an empty
    // string, not as none.
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        start = 3;  // UTF-8 mark
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

IoResult FileUtility::WriteBinaryFile(std::string_view relativePath, std::span<const std::uint8_t> data,
                                      TargetDirectory targetDirectory) {
    if (targetDirectory == TargetDirectory::StreamingAssets) return Refuse(kCantWriteStreamingAssets);
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    if (path.empty()) return RefusedPath(relativePath);
    // Must come before opening, since O_CREAT creates the file but not its folders.
    if (IoResult r = PrepareParent(path); !r.ok()) return r;
    const int fd = OpenForWriting(path, O_WRONLY);
    if (fd < 0) return IoResult::FromErrno(errno, path);
    return WriteAllTo(fd, data, path);
}

IoResult FileUtility::WriteTextFile(std::string_view relativePath, std::string_view data,
                                    TargetDirectory targetDirectory) {
    // The characters are viewed in place and written as they are, with no mark added and no line
    // ends changed.
    return WriteBinaryFile(
        relativePath,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
        targetDirectory);
}

IoResult FileUtility::WriteBinaryFileAsync(std::string_view relativePath, std::vector<std::uint8_t> data,
                                           TargetDirectory targetDirectory, WriteCallback callback) {
    // Failures up to the opening of the file come back only as the return value; the callback is
    // not called for them.
    if (targetDirectory == TargetDirectory::StreamingAssets) return Refuse(kCantWriteStreamingAssets);
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    if (path.empty()) return RefusedPath(relativePath);
    if (IoResult r = PrepareParent(path); !r.ok()) return r;
    const int fd = OpenForWriting(path, O_RDWR);
    if (fd < 0) return IoResult::FromErrno(errno, path);
    // The task may run after this call has returned, so it owns what it needs: the descriptor, a
    // copy of the path for error texts, and the moved bytes and callback.
    engine::WorkerPool::Shared().Enqueue(
        [fd, path, bytes = std::move(data), done = std::move(callback)]() mutable {
            const IoResult result = WriteAllTo(fd, bytes, path);
            // An empty callback is allowed; the result is then dropped.
            if (done) done(result);
        });
    // Success here means that the write was queued, not that it is done.
    return {};
}

IoResult FileUtility::WriteTextFileAsync(std::string_view relativePath, std::string data,
                                         TargetDirectory targetDirectory, WriteCallback callback) {
    return WriteBinaryFileAsync(relativePath, std::vector<std::uint8_t>(data.begin(), data.end()),
                                targetDirectory, std::move(callback));
}

IoResult FileUtility::DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (targetDirectory == TargetDirectory::StreamingAssets) return Refuse(kCantModifyStreamingAssets);
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    if (path.empty()) return RefusedPath(relativePath);
    // A folder at this path is left alone and also counts as success.
    if (!IsRegularOrSpecialFile(path)) return {};
    // For a link, this removes the link and not the file it points to.
    if (::unlink(path.c_str()) != 0) return IoResult::FromErrno(errno, path);
    return {};
}

IoResult FileUtility::MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                               TargetDirectory targetDirectory) {
    if (targetDirectory == TargetDirectory::StreamingAssets) return Refuse(kCantModifyStreamingAssets);
    const std::string from = GetGlobalPathToFile(oldRelativePath, targetDirectory);
    if (from.empty()) return RefusedPath(oldRelativePath);
    const std::string to = GetGlobalPathToFile(newRelativePath, targetDirectory);
    if (to.empty()) return RefusedPath(newRelativePath);
    if (!IsRegularOrSpecialFile(from)) return IoResult::Failure(IoErrorKind::NotFound, "No file at " + from);
    // rename replaces an existing file without asking, so an occupied target is turned away first.
    if (PathExists(to)) return Refuse("Cannot move file to the occupied path.");
    if (IoResult r = PrepareParent(to); !r.ok()) return r;
    std::error_code ec;
    fs::rename(from, to, ec);
    // rename cannot cross file systems. The fallback copies and removes the source only once the
    // copy succeeded, so a failed copy leaves the source in place.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy_file(from, to, ec);
        if (!ec) fs::remove(from, ec);
    }
    return IoResult::FromErrorCode(ec, from + " -> " + to);
}

IoResult FileUtility::CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (targetDirectory == TargetDirectory::StreamingAssets) return Refuse(kCantModifyStreamingAssets);
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    if (path.empty()) return RefusedPath(relativePath);
    if (IsDirectory(path)) return {};
    std::error_code ec;
    // Creates missing parents as well. Only ec tells failure, as the return value is also false
    // for a folder that already exists.
    fs::create_directories(path, ec);
    return IoResult::FromErrorCode(ec, path);
}

IoResult FileUtility::DeleteDirectory(std::string_view relativePath, TargetDirectory targetDirectory) {
    if (targetDirectory == TargetDirectory::StreamingAssets) return Refuse(kCantModifyStreamingAssets);
    // Outside Global, an empty relative path names the target folder itself, which is then deleted
    // with its content.
    const std::string path = GetGlobalPathToFile(relativePath, targetDirectory);
    if (path.empty()) return RefusedPath(relativePath);
    if (!IsDirectory(path)) return {};
    std::error_code ec;
    // Links inside the folder are removed, not followed.
    fs::remove_all(path, ec);
    return IoResult::FromErrorCode(ec, path);
}

std::string FileUtility::CombinePath(std::initializer_list<std::string_view> paths) {
    std::string out;
    size_t index = 0;
    // Wraps around for an empty list, but the loop then has no rounds and the result is empty.
    const size_t last = paths.size() - 1;
    for (std::string_view piece : paths) {
        if (!piece.empty()) {
            out += piece;
            // Goes by position, not by what follows: {"a", "b/", "c"} gives "a/b/c", and {"a", ""}
            // gives "a/".
            if (index != last && piece.back() != '/') out += '/';
        }
        ++index;
    }
    return out;
}

std::string FileUtility::CombinePath(const std::vector<std::string>& paths) {
    std::string out;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        out += paths[i];
        // Same rule as in the overload above, so a trailing empty piece still leaves a "/" at the
        // end.
        if (i + 1 != paths.size() && paths[i].back() != '/') out += '/';
    }
    return out;
}

std::string FileUtility::FixPathFileProtocol(std::string_view filePath) {
    if (filePath.find("://") != std::string_view::npos) return std::string(filePath);
    return CombinePath({FileProtocol, filePath});
}

std::string FileUtility::GetFilePathInBaseApk(std::string_view path) {
    // isalnum is undefined for negative values, which bytes above 0x7F have where char is signed;
    // hence the cast.
    auto inClass = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] != '/') {
            out += path[i++];
            continue;
        }
        // Each "/" starts a new attempt. Without a match, the branch above copies the characters
        // one by one up to the next "/".
        out += '/';
        ++i;
        size_t runEnd = i;
        while (runEnd < path.size() && inClass(path[runEnd])) ++runEnd;
        // The longest run after the "/" that ".apk" follows: the package file's name.
        const std::string_view run = path.substr(i, runEnd - i);
        // The last ".apk" in the run counts, so "/a.apk.apk" becomes "/base.apk". In "/x-1.apk"
        // the run stops at "-", so nothing is replaced.
        const size_t apk = run.rfind(".apk");
        if (apk != std::string_view::npos) {
            out += "base";
            // Moves to the dot, not past it, so the loop copies the extension:
            // "/app/my.game.apk!/x" becomes "/app/base.apk!/x".
            i += apk;
        }
    }
    return out;
}

}  // namespace Palvorn::Utilities
