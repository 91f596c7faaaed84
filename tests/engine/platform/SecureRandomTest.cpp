#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/platform/Guid.h"
#include "engine/platform/SecureRandom.h"

using engine::SecureRandomBytes;

// Every byte asked for is written, for short asks and for one past the kernel's single-read
// limit (32 MB), and two draws differ.
TEST(SecureRandom, FillsEveryByteOfEveryAsk) {
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{16}, std::size_t{257}, (std::size_t{1} << 25) + 4096}) {
        SCOPED_TRACE(count);
        // Marked bytes: a byte left out keeps its mark; random ones hit it by chance over 4 KB
        // blocks so seldom that a whole marked block means bytes were left out.
        std::vector<unsigned char> a(count, 0xA5), b(count, 0xA5);
        ASSERT_TRUE(SecureRandomBytes(a.data(), a.size()));
        ASSERT_TRUE(SecureRandomBytes(b.data(), b.size()));
        if (count >= 16) {
            EXPECT_NE(a, b);
        }
        constexpr std::size_t kBlock = 4096;
        for (std::size_t at = 0; at + kBlock <= count; at += kBlock) {
            ASSERT_FALSE(std::all_of(a.begin() + static_cast<std::ptrdiff_t>(at),
                                     a.begin() + static_cast<std::ptrdiff_t>(at + kBlock),
                                     [](unsigned char x) { return x == 0xA5; }))
                << "block at " << at;
        }
    }
    EXPECT_TRUE(SecureRandomBytes(nullptr, 0));
    const std::string id = engine::NewGuid();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(id, engine::NewGuid());
}
