#pragma once
#include <string>

namespace engine {

// A new random (version 4) GUID in its 36-character lower-case form with hyphens (8-4-4-4-12),
// from the system's cryptographic generator.
std::string NewGuid();

}  // namespace engine
