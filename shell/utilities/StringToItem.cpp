/*
 * Turns a reward string into rewards, each with the icon name under which its sprite is looked up.
 * ReadEntries cuts the string at ';' and hands each piece to ReadEntry, which cuts it at ':' and
 * picks the kind from the first field. Decimal checks the numbers and Skip reports a bad one. A
 * refused entry costs only itself, since the entries after it are still read. ReturnItemList runs
 * the same pass and drops the icon names.
 */
#include "shell/utilities/StringToItem.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/diag/Debug.h"
#include "framework/utilities/SpriteDatabase.h"

namespace tolvanne {

namespace {

constexpr std::size_t kMaxFields = 3;  // fields after the third are never read

// The whole field must be consumed: "12" gives 12, while "12x", " 12", "+12" and an empty field
// give nothing, as does a value outside 32 bits. A minus sign is accepted, so "-5" gives -5.
std::optional<std::int32_t> Decimal(std::string_view field) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
    return value;
}

struct Currency {
    std::string_view keyword;
    CurrencyType type;
};
constexpr std::array<Currency, 4> kCurrencies{{{"energy", CurrencyType::Energy},
                                               {"gem", CurrencyType::Gems},
                                               {"coin", CurrencyType::Coins},
                                               {"ticket", CurrencyType::PetTicket}}};
constexpr std::string_view kInfinityEnergy = "infinity_energy";

void Skip(std::string_view entry, std::string_view field) {
    engine::Debug::LogWarning("[StringToItem] Reward entry '" + std::string(entry) + "' skipped: '" +
                              std::string(field) + "' is not a whole number");
}

// The entry's reward and icon; nothing for an ignored or skipped entry.
std::optional<StringToItem::Entry> ReadEntry(std::string_view entry) {
    std::array<std::string_view, kMaxFields> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    // A trailing ':' yields an empty last field, so "coin:" has two fields and fails later on its
    // number. Fields past the third are counted but not stored, which keeps the write inside the
    // array: "3:2:5:9" counts four and keeps three.
    for (;;) {
        const std::size_t at = entry.find(':', start);
        if (count < kMaxFields)
            fields[count] =
                entry.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        ++count;
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    // This also drops the empty pieces that ";;" or a trailing ';' leave, without a warning.
    if (count < 2) return std::nullopt;

    // Keywords match whole and in lower case only: "Gem:5" falls through to the board item branch
    // and is skipped there, because "Gem" is not a number.
    for (const Currency& c : kCurrencies) {
        if (fields[0] != c.keyword) continue;
        const auto amount = Decimal(fields[1]);
        if (!amount) {
            Skip(entry, fields[1]);
            return std::nullopt;
        }
        return StringToItem::Entry{RewardItem(RewardType::Currency, c.type, Vector2i(0, 0), *amount),
                                   std::string(c.keyword)};
    }
    if (fields[0] == kInfinityEnergy) {
        const auto seconds = Decimal(fields[1]);
        if (!seconds) {
            Skip(entry, fields[1]);
            return std::nullopt;
        }
        return StringToItem::Entry{
            RewardItem(RewardType::InfinityEnergy, CurrencyType::None, Vector2i(0, 0), *seconds),
            std::string(kInfinityEnergy)};
    }
    const auto tree = Decimal(fields[0]);
    const auto level = Decimal(fields[1]);
    // A missing count means 1: "3:2" is one item at (3, 2), while "3:2:" has an empty third field
    // and is skipped.
    std::optional<std::int32_t> amount = 1;
    if (count >= 3) amount = Decimal(fields[2]);
    for (const auto& [value, field] : {std::pair{tree, fields[0]}, std::pair{level, fields[1]},
                                       std::pair{amount, count >= 3 ? fields[2] : std::string_view()}})
        if (!value) {
            Skip(entry, field);
            return std::nullopt;
        }
    // Built from the text as written, not from the parsed numbers: "03:2" looks up "03:2" although
    // its tree is read as 3.
    std::string icon(fields[0]);
    icon += ':';
    icon += fields[1];
    return StringToItem::Entry{
        RewardItem(RewardType::BoardItem, CurrencyType::None, Vector2i(*tree, *level), *amount),
        std::move(icon)};
}

}  // namespace

std::vector<StringToItem::Entry> StringToItem::ReadEntries(std::string_view rewards) {
    std::vector<Entry> out;
    if (rewards.empty()) return out;
    const SpriteDatabase* db = SpriteDatabase::Sprite();
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = rewards.find(';', start);
        const std::string_view entry =
            rewards.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (auto read = ReadEntry(entry)) {
            // Without a database the rewards are still returned, each with an empty sprite name.
            const engine::SpritePtr sprite = db ? (*db)[read->icon] : nullptr;
            read->reward.sprite = sprite ? sprite->name : std::string();
            out.push_back(std::move(*read));
        }
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

std::vector<RewardItem> StringToItem::ReturnItemList(std::string_view rewards) {
    std::vector<RewardItem> out;
    for (Entry& entry : ReadEntries(rewards)) out.push_back(std::move(entry.reward));
    return out;
}

}  // namespace tolvanne
