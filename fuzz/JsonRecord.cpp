// The engine's JSON records: a text that reads into a record is written, and the written text
// reads back to an equal record that is written the same.
#include "engine/io/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

// The fixed 16-bit base lets the enum hold any 16-bit value, not just A and B.
enum class Kind : std::int16_t { A, B };

struct Inner {
    int count = 0;
    std::string name;
    std::vector<float> values;
    TOLVANNE_RECORD(Inner, count, name, values)
};

struct Outer {
    bool flag = false;
    std::int64_t big = 0;
    std::uint8_t small = 0;
    // Holds 9223372036854775808 and up, which big cannot.
    std::uint64_t unsignedBig = 0;
    double real = 0;
    float single = 0;
    Kind kind = Kind::A;
    std::string text;
    Inner inner;
    std::vector<Inner> list;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> names;
    TOLVANNE_RECORD(Outer, flag, big, small, unsignedBig, real, single, kind, text, inner, list, grid, names)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const auto read = engine::json::FromJson<Outer>(fuzzing::Text(data, size));
    // A text that does not read leaves no record to compare, so the run ends without a failure.
    if (!read) return 0;
    // Both layouts start from the same read record, so each is held to the full round trip.
    for (const bool pretty : {false, true}) {
        const std::string written = engine::json::ToJson(read.value, pretty);
        const auto again = engine::json::FromJson<Outer>(written);
        fuzzing::Check(again.ok(), "written text does not read: " + again.error() + "\n" + written);
        fuzzing::Check(engine::json::FieldsEqual(read.value, again.value), "the record changed:\n" + written);
        // Comparing the texts as well catches values that compare equal but can print differently,
        // such as 0.0 and -0.0.
        fuzzing::Check(engine::json::ToJson(again.value, pretty) == written,
                       "written twice differs:\n" + written);
    }
    return 0;
}
