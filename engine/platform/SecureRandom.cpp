#include "engine/platform/SecureRandom.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <cerrno>
#include <climits>

namespace engine {

bool SecureRandomBytes(unsigned char* out, std::size_t count) {
    // The kernel's generator first: OpenSSL's seeds itself on its first call, a few milliseconds
    // of the start for a handful of bytes.
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = getrandom(out + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == count) return true;
    return count <= static_cast<std::size_t>(INT_MAX) && RAND_bytes(out, static_cast<int>(count)) == 1;
}

}  // namespace engine
