/*
 * Lets upgrade steps edit a record as a JSON document instead of through typed layouts. A step
 * parses the workspace, drops keys or moves item references in the document, then writes it back.
 * The workspace keeps the old text until Write runs, so a step that stops after a failed Parse
 * leaves the record as it was.
 */
#include "board/upgrades/SaveUpgradeJson.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"

namespace tolvanne {

namespace {

// Accepts JSON integers that fit 32 bits; 3.0 is a float and is refused, as is the string "3". On
// failure `out` is untouched.
bool ReadInt32(const nlohmann::ordered_json& value, std::int32_t& out) {
    if (!value.is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned. They are compared in that type, because
    // a huge one read as signed could wrap into range; 2147483648 is refused here.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

bool SaveUpgradeJson::Parse(const SaveLoadCompatibilityUtility& utility, nlohmann::ordered_json& out) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    auto document = nlohmann::ordered_json::parse(utility.currentWorkspace, nullptr, false);
    if (document.is_discarded()) {
        utility.LogRecordKept("the text is not JSON");
        return false;
    }
    if (!document.is_object()) {
        utility.LogRecordKept("the text is not a JSON object");
        return false;
    }
    out = std::move(document);
    return true;
}

nlohmann::ordered_json SaveUpgradeJson::KeepKeys(const nlohmann::ordered_json& object,
                                                 std::initializer_list<std::string_view> keys) {
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    for (std::string_view key : keys) {
        const auto found = object.find(std::string(key));
        // An absent key is left out rather than added as null; a key present with a null value is
        // kept.
        if (found != object.end()) kept[std::string(key)] = *found;
    }
    return kept;
}

void SaveUpgradeJson::MigrateItem(const SaveLoadCompatibilityUtility& utility, nlohmann::ordered_json& item,
                                  std::string_view where) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The order matters: indexing a non-object can throw, and indexing a missing key would insert
    // a null into the record.
    const bool reference = item.is_object() && item.contains("x") && item.contains("y") &&
                           ReadInt32(item["x"], x) && ReadInt32(item["y"], y);
    if (!reference) {
        utility.LogEntryKept(std::string(where) + " is not an item reference");
        return;
    }
    const Vector2i moved = utility.MigrateV1({x, y});
    // Only the two numbers are replaced, {12, 9} becoming {22, 1}; other members of the item stay.
    item["x"] = moved.x;
    item["y"] = moved.y;
}

void SaveUpgradeJson::Write(SaveLoadCompatibilityUtility& utility, const nlohmann::ordered_json& document) {
    // Written on one line. Invalid UTF-8 becomes the replacement character, where the default
    // handler would throw.
    utility.currentWorkspace =
        document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tolvanne
