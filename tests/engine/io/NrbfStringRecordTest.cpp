/*
 * Pins the bytes NrbfStringRecord writes for a single string and checks that Read accepts that
 * shape and nothing around it. A file is 17 header bytes, a record byte at offset 17, a four-byte
 * id, the text length from offset 22, the text, and a closing 0x0B. The rejection test damages a
 * good file at these offsets, so a change of layout means changing them too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/NrbfStringRecord.h"

using engine::NrbfStringRecord;

namespace {

// Taking ints allows values such as 0xFF in the braces, which would be a narrowing error for a
// signed char.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

TEST(NrbfStringRecordTest, A36CharacterIdIsTheSixtyByteLayout) {
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string file = NrbfStringRecord::Write(id);
    // 17 header bytes, 5 for the record byte and id, 1 for the length, 36 of text and 1 end byte
    // make 60.
    ASSERT_EQ(file.size(), 60u);
    EXPECT_EQ(file.substr(0, 23), Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,   0,
                                         0,    0, 0, 0, 0, 0x06, 1,    0,    0,    0, 0x24}));
    EXPECT_EQ(file.substr(23, 36), id);
    EXPECT_EQ(static_cast<unsigned char>(file[59]), 0x0B);
    EXPECT_EQ(NrbfStringRecord::Read(file), id);
}

TEST(NrbfStringRecordTest, LongTextsTakeAMultiByteLengthAndReadBack) {
    const std::string text(300, 'x');
    const std::string file = NrbfStringRecord::Write(text);
    // Each length byte carries seven bits, lowest first, and its top bit says that another
    // follows: 0x2C | 0x80 = 0xAC, then 300 >> 7 = 2.
    EXPECT_EQ(static_cast<unsigned char>(file[22]), 0xAC);  // 300 = 0b10'0101100
    EXPECT_EQ(static_cast<unsigned char>(file[23]), 0x02);
    EXPECT_EQ(NrbfStringRecord::Read(file), text);
    // An empty text is a valid result, distinct from the missing value that a rejected file gives.
    EXPECT_EQ(NrbfStringRecord::Read(NrbfStringRecord::Write("")), "");
}

TEST(NrbfStringRecordTest, AnythingButOneStringObjectYieldsNoText) {
    const std::string good = NrbfStringRecord::Write("abc");
    std::string otherObject = good;
    otherObject[17] = 0x08;  // a primitive member, not a string
    std::string longLength = good;
    // The length now claims 127 bytes, though only "abc" and the end byte follow.
    longLength[22] = 0x7F;
    std::string wrongVersion = good;
    wrongVersion[9] = 2;
    // Five bytes in a row announce a further one, while a 32-bit length needs five bytes at most.
    std::string endless = good.substr(0, 22) + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 17)},
        {"cut in the text", good.substr(0, 24)},
        {"no end record", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"another object", otherObject},
        {"length past the end", longLength},
        {"another version", wrongVersion},
        {"overlong length", endless},
        {"plain text", "0f8fad5b-d9cb-469f-a165-70867728950e"},
    };
    for (const auto& c : cases) EXPECT_FALSE(NrbfStringRecord::Read(c.bytes).has_value()) << c.what;
}

}  // namespace
