/*
 * Creates, appends to, restricts and syncs files that only their owner may access, straight on
 * POSIX calls. New files are opened through OpenPrivateFile, so the mode holds from creation and
 * needs no later chmod. PrepareDatabaseFile combines that with RestrictFileToOwner and belongs
 * before SQLite opens the path. The functions share no state and report failure through their
 * return value.
 */
#include "engine/io/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

bool CreatePrivateFolders(const std::string& folder, std::string* error) {
    if (folder.empty()) return true;
    fs::path partial;
    for (const fs::path& part : fs::path(folder).lexically_normal()) {
        partial /= part;
        if (part.empty() || part == "." || part == "..") continue;
        if (::mkdir(partial.c_str(), kPrivateFolderMode) == 0) continue;
        // Saved first, because the stat below may overwrite errno.
        const int why = errno;
        struct stat st {};
        // stat follows links, so a link to a folder counts as an existing folder.
        if (why == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (error) *error = "cannot create the folder " + partial.string() + ": " + std::strerror(why);
        return false;
    }
    return true;
}

int OpenPrivateFile(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC, kPrivateFileMode);
}

bool AppendToPrivateFile(const std::string& path, const std::string& bytes) {
    const int fd = OpenPrivateFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin forever. Bytes already appended stay
        // in the file.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

bool RestrictFileToOwner(const std::string& path) {
    // O_NONBLOCK keeps a FIFO at this path from stalling the open. Working through one descriptor
    // makes the check and the chmod hit the same file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // The owner's bits survive the mask: 0644 becomes 0600, 0755 becomes 0700.
    if (ok && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

bool PrepareDatabaseFile(const std::string& path, std::string* error) {
    // O_EXCL makes the existence test and the creation one atomic step.
    const int fd = OpenPrivateFile(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) {
        if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    for (const char* side : {"", "-wal", "-shm", "-journal"}) RestrictFileToOwner(path + side);
    return true;
}

bool IsEmptyDatabaseFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return false;
    // Committed pages may still sit in the log while the main file has zero bytes.
    struct stat wal {};
    return ::stat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
}

bool SyncFileAndFolder(const std::string& path) {
    auto sync = [](const std::string& p, int flags) {
        const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    return sync(path, O_RDONLY) && sync(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace engine
