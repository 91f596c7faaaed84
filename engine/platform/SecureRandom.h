#pragma once
#include <cstddef>

namespace engine {

// Fills out with bytes from the system's cryptographic generator: the kernel's, which needs no
// set-up, else OpenSSL's. False when neither answers (out is then unspecified).
bool SecureRandomBytes(unsigned char* out, std::size_t count);

}  // namespace engine
