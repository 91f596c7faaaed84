#pragma once
#include <string>

namespace engine {

// Writes the whole file through a temporary name, a flush to disk and a rename, so that a kill
// leaves either the old file or the new one. On failure the old file stays and error says why.
// The file holds player data, so the new one is readable by its owner only.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace engine
