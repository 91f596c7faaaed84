#pragma once
#include <string>

namespace engine {

// The time now in UTC as it goes into a file name: "20261228T183000Z".
std::string UtcFileStamp();

// Moves a damaged file, with the side files SQLite keeps beside it (-wal, -shm, -journal), to
// "<file>.corrupt-<UTC time>" in the same folder, so nothing of it is lost and a fresh file can
// take its place. Answers the new name, or empty with the reason when the file could not be moved.
std::string MoveDamagedFileAside(const std::string& path, std::string* error = nullptr);

}  // namespace engine
