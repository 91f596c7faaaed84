/*
 * Renames a damaged file and its companions to a name that carries the UTC time, choosing a free
 * one first. The main file goes first, and if that fails nothing has been moved.
 */
#include "engine/io/DamagedFile.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine {

std::string UtcFileStamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& p) {
    // The link itself is looked at, so a dangling link also counts as a taken name.
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

std::string MoveDamagedFileAside(const std::string& path, std::string* error) {
    const std::string stamp = UtcFileStamp();
    std::string dest = path + ".corrupt-" + stamp;
    // A rename would silently replace an existing file, so a second move within the same second
    // gets "-1", then "-2".
    for (int n = 1; Exists(dest) || Exists(dest + "-wal"); ++n)
        dest = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, dest, ec);
    if (ec) {
        if (error) *error = ec.message();
        return {};
    }
    // SQLite finds these files by the database's name, so they take the new name with their
    // suffix.
    for (const char* side : {"-wal", "-shm", "-journal"})
        if (Exists(path + side)) fs::rename(path + side, dest + side, ec);
    return dest;
}

}  // namespace engine
