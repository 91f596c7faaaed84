/*
 * Pins down how CSV text becomes typed records and integer pairs, and how screen shape and pixel
 * density decide between phone and tablet. The reader tests pass literal text to the static
 * CSVReader functions and compare the results, so quoting, line breaks and number parsing are
 * fixed together. The current culture and the application settings outlive a single test, so the
 * tests that change them save the old value first and put it back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/text/CultureInfo.h"
#include "framework/utilities/formatting/CSVReader.h"
#include "framework/utilities/formatting/DeviceTypeChecker.h"

using namespace tolvanne;
using Value = CSVReader::Value;

namespace {

TEST(CSVReader, ReadsTypedRecordsUnderTheHeader) {
    // Four data lines give only three records: the line that begins with a comma has an empty
    // first field and is left out, so records[1] is the line with id 7. The text mixes the breaks
    // \r\n, \n and \n\r, and each pair counts as one break.
    const auto records = CSVReader::Read(
        "id,name,weight,note\r\n"
        "12,\"Big, red\",1.5,abc\n"
        ",skipped,1,1\n"
        "7,back\\slash,-2e3\n\r"
        "8,\"\"\"quoted\"\"\",1,x,extra\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].at("id"), Value(12));
    EXPECT_EQ(records[0].at("name"), Value(std::string("Big, red")));
    EXPECT_EQ(records[0].at("weight"), Value(1.5f));
    EXPECT_EQ(records[0].at("note"), Value(std::string("abc")));
    // The backslash itself is removed from the value, and the letters around it join up.
    EXPECT_EQ(records[1].at("name"), Value(std::string("backslash")));
    EXPECT_EQ(records[1].at("weight"), Value(-2000.f));
    EXPECT_EQ(records[1].count("note"), 0u);  // short line: only the fields present
    // Doubled quotes inside a quoted field do not survive as literal quotes here: the value is the
    // bare word.
    EXPECT_EQ(records[2].at("name"), Value(std::string("quoted")));
    EXPECT_EQ(records[2].size(), 4u);  // a field beyond the header is dropped
}

TEST(CSVReader, LineBreaksAndHeaderOnlyTexts) {
    EXPECT_TRUE(CSVReader::Read("a,b").empty());
    EXPECT_TRUE(CSVReader::Read("a,b\n").empty());
    EXPECT_EQ(CSVReader::Read("a\n1\n2\n").size(), 2u);  // trailing break adds nothing
    // Three different breaks in one text, \r then \n\r then \r\n, separate the header from the
    // rows 1, 2 and 3.
    EXPECT_EQ(CSVReader::Read("a\r1\n\r2\r\n3").size(), 3u);
    EXPECT_EQ(CSVReader::SplitLines("a\n\nb"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(CSVReader::SplitLines("a\r\n\r\nb"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(CSVReader::SplitLines("a\n\r\nb"), (std::vector<std::string_view>{"a", "", "b"}));
    // Header fields keep their quotes.
    const auto r = CSVReader::Read("\"k\",v\n1,2");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].count("\"k\""), 1u);
}

TEST(CSVReader, FieldSplitHonoursQuotes) {
    EXPECT_EQ(CSVReader::SplitFields("a,\"b,c\",d"), (std::vector<std::string_view>{"a", "\"b,c\"", "d"}));
    EXPECT_EQ(CSVReader::SplitFields(",,"), (std::vector<std::string_view>{"", "", ""}));
    // A doubled quote does not end the quoted part, so the comma before z still belongs to the
    // first field and only the comma before w splits. The returned views keep their quotes;
    // stripping them is left to a later step.
    EXPECT_EQ(CSVReader::SplitFields("\"x,\"\"y\"\",z\",w"),
              (std::vector<std::string_view>{"\"x,\"\"y\"\",z\"", "w"}));
}

TEST(CSVReader, NumbersReadTheSameEverywhere) {
    struct Case {
        const char* text;
        Value value;
    };
    // One reading for every device language: '.' decimal point, ',' thousands.
    const Case cases[] = {
        {"12", Value(12)},
        {" -3 ", Value(-3)},
        {"+4", Value(4)},
        {"1.5", Value(1.5f)},
        {".5", Value(0.5f)},
        {"5.", Value(5.f)},
        {"1e3", Value(1000.f)},
        {"2147483648", Value(2147483648.f)},   // past int32: a float
        {"1e39", Value(std::string("1e39"))},  // past float: text
        {"1,5", Value(std::string("1,5"))},    // not quoted: two fields, "1" under the header
        {"\"1,500.25\"", Value(1500.25f)},
        {"abc", Value(std::string("abc"))},
        {"1.2.3", Value(std::string("1.2.3"))},
        {"", Value(std::string(""))},
        {"-", Value(std::string("-"))},
        {"e5", Value(std::string("e5"))},
    };
    for (const auto& c : cases) {
        // The tested text goes in the second column behind a fixed x, because a line with an empty
        // first field is skipped and the empty-text case would then give no record.
        const auto r = CSVReader::Read(std::string("k,v\nx,") + c.text + "\n");
        ASSERT_EQ(r.size(), 1u) << c.text;
        // The line becomes x,1,5, which is three fields under a two-column header: v receives 1
        // and the 5 is dropped.
        if (std::string(c.text) == "1,5") {
            EXPECT_EQ(r[0].at("v"), Value(1)) << c.text;
            continue;
        }
        EXPECT_EQ(r[0].at("v"), c.value) << c.text;
    }
}

TEST(CSVReader, NumbersIgnoreThePlayersCulture) {
    // German writes 1.234,5: read in the current culture, "1.5" would come out as 15.
    const engine::CultureInfo& saved = engine::CultureInfo::Current();
    ASSERT_TRUE(engine::CultureInfo::SetCurrent("de-DE"));
    const auto r = CSVReader::Read("a,b,c\n1.5,\"2,5\",-0.25\n");
    const auto pairs = CSVReader::ReadNoHeaderVector2i("x,1:2\ny,3:4");
    // Restored before the assertions, since a failing ASSERT leaves the function at once and would
    // keep German active for the tests that follow.
    engine::CultureInfo::SetCurrent(saved);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].at("a"), Value(1.5f));
    EXPECT_EQ(r[0].at("b"), Value(25.f));  // ',' groups thousands
    EXPECT_EQ(r[0].at("c"), Value(-0.25f));
    EXPECT_EQ(pairs, (std::vector<Vector2i>{{1, 2}, {3, 4}}));
}

TEST(CSVReader, PairsWithoutHeader) {
    engine::LogCapture log;
    const auto pairs = CSVReader::ReadNoHeaderVector2i(
        "a,1:2\n"
        ",3:4\n"   // empty first field: skipped
        "b,x:5\n"  // not integers: skipped
        "c,:5\n"
        "d,6:7:8\n"  // third part ignored
        "e,9\n"      // no pair: skipped with a warning
        "f\n"
        "g,-1:-2");
    // Three of the eight lines give a pair. Five are skipped but only two warnings are logged, so
    // the other three are dropped silently.
    EXPECT_EQ(pairs, (std::vector<Vector2i>{{1, 2}, {6, 7}, {-1, -2}}));
    EXPECT_EQ(log.count(engine::LogType::Warning), 2u);
    EXPECT_TRUE(CSVReader::ReadNoHeaderVector2i("a,1:2").empty());  // a single line holds no pairs
}

TEST(DeviceTypeChecker, ShapeAndPhysicalSize) {
    struct Case {
        int w, h;
        float diagonalInches;
        DeviceType type;
    };
    // Each row gives a diagonal in inches, and the loop turns it into a density. For 1920 x 1080
    // the diagonal is about 2203 pixels, so 5.5 inches needs about 400 dots per inch. The 6.5 and
    // 6.6 rows enclose the size limit, the 2159 row sits just below the 2:1 shape limit.
    const Case cases[] = {
        {2340, 1080, 12.0f, DeviceType::Phone},  // 2:1 or longer is a phone whatever the size
        {1080, 2340, 12.0f, DeviceType::Phone},
        {2048, 1536, 9.7f, DeviceType::Tablet},
        {1920, 1080, 5.5f, DeviceType::Phone},
        {1920, 1080, 6.5f, DeviceType::Phone},  // at most 6.5 inches
        {1920, 1080, 6.6f, DeviceType::Tablet},
        {2159, 1080, 10.0f, DeviceType::Tablet},  // ratio 1.99 reads as 1 in whole numbers
    };
    auto& s = engine::Application::settings();
    // A copy, not a reference, so the values survive the changes made below and can be written
    // back at the end.
    const auto saved = s;
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        engine::Screen::SetDpi(std::sqrt(static_cast<float>(c.w * c.w + c.h * c.h)) / c.diagonalInches);
        EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), c.type) << c.w << "x" << c.h << " " << c.diagonalInches;
    }
    engine::LogCapture log;
    // The screen still has the 2159 x 1080 size of the last row, which was a tablet there. Without
    // a usable density the answer falls back to Phone with a warning, and so it does below for a
    // width of zero.
    engine::Screen::SetDpi(0);
    EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), DeviceType::Phone);
    engine::Screen::SetSize(0, 100);
    engine::Screen::SetDpi(300);
    EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), DeviceType::Phone);
    EXPECT_EQ(log.count(engine::LogType::Warning), 2u);
    s = saved;
}

}  // namespace
