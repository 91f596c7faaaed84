/*
 * Writes bytes to a temporary beside the target and renames it over the target once they are on
 * disk. The order matters: a rename before the flush could leave the final name on incomplete data
 * after a crash.
 */
#include "engine/io/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/io/PrivateFiles.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    // One write may take only part of the bytes, so the loop goes on from done. A signal before
    // anything was written means trying again, and a result of 0 counts as failure so the loop
    // cannot spin.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error) {
    // The name is fixed and in the same folder, which keeps the rename within one file system; two
    // writers of the same path must not run at once.
    const std::string temp = path + ".tmp";
    const int fd = OpenPrivateFile(temp, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) {
        if (error) *error = "cannot create " + temp;
        return false;
    }
    // A temporary an earlier run left behind keeps its mode through O_CREAT; the new file must not.
    const bool written = ::fchmod(fd, kPrivateFileMode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept out of the chain above so that the descriptor is closed even when a write failed.
    const bool closed = ::close(fd) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(temp, ec);
        if (error) *error = "cannot write " + temp;
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        if (error) *error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine
