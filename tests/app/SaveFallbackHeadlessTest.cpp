// Damaged and refused stored copies end to end. A local snapshot cut short, with the board's record
// of the wrong shape in one cloud copy: the board comes from the other copy, the backup or the
// backend's. A backend copy of the cloud snapshot in which every module's record has a field of
// another type (the wallet an amount out of range): each module is rebuilt from the backup. What the
// game saves next holds none of the refused records.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunSupport.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"
#include "game/adapters/GameSaveModules.h"

namespace {

using hosttest::BoardLayout;
using hosttest::DataDir;
using hosttest::FindDump;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;
using tolvanne::GameSaveModules;
using tolvanne::SaveLoadManager;

// The in-process backend's copy of the cloud snapshot, read or replaced in its database.
std::string BackendSnapshot(const DataDir& dir, const std::string* replacement = nullptr) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((dir.path / "backend.db").string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (replacement) {
        sqlite3_prepare_v2(db, "UPDATE user_data SET value = ?1 WHERE key = 'SAVE'", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, replacement->data(), static_cast<int>(replacement->size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        EXPECT_EQ(sqlite3_changes(db), 1);
        out = *replacement;
    } else {
        sqlite3_prepare_v2(db, "SELECT value FROM user_data WHERE key = 'SAVE'", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            out.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

std::vector<std::string> LinesWith(const std::string& log, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

std::string Backup(const DataDir& dir) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    std::string v = engine::PlayerPrefs::GetString(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS);
    engine::PlayerPrefs::Close();
    return v;
}

void SetPref(const DataDir& dir, const char* key, const std::string& value) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    engine::PlayerPrefs::SetString(key, value);
    engine::PlayerPrefs::Close();
}

std::string Pref(const DataDir& dir, const char* key) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    std::string v = engine::PlayerPrefs::GetString(key);
    engine::PlayerPrefs::Close();
    return v;
}

// The snapshot with the board's cloud record holding its cells as an object, and the timestamp moved.
std::string WithBoardOfTheWrongShape(const std::string& text, std::int64_t later) {
    auto snapshot = nlohmann::json::parse(text);
    snapshot["timestamp"] = snapshot["timestamp"].get<std::int64_t>() + later;
    for (auto& r : snapshot["moduleSaveData"])
        if (r["moduleID"] == 101) {
            auto record = nlohmann::json::parse(r["data"].get<std::string>());
            record["gridSlotDatas"] = nlohmann::json::object();
            r["data"] = record.dump();
        }
    return snapshot.dump();
}

TEST(SaveFallbackHeadlessDeathTest, ALocalSnapshotCutShortRebuildsTheBoardFromTheCloudCopyThatHoldsIt) {
    struct Case {
        const char* name;
        bool backendDamaged;  // otherwise the backup, made newer than the backend's copy
        const char* copyUsed;
    };
    for (const Case& c : {Case{"the backend's board refused", true, "backup copy"},
                          Case{"the newer backup's board refused", false, "downloaded copy"}}) {
        SCOPED_TRACE(c.name);
        DataDir dir("tolvanne-fallback");
        const auto first = RunHeadlessGame(
            dir,
            "set-clock 1800000000\nframes 3\nprivacy-popup accept\nwait 6\nboard-remove 4 4 Debug\n"
            "save local\nsave cloud\nwait 5\ndump board\nquit\n");
        const auto board = BoardLayout(FindDump(first, "board"));
        ASSERT_GT(std::count_if(board.begin(), board.end(), [](const auto& cell) { return !cell.empty(); }),
                  5);

        const std::string local = Pref(dir, SaveLoadManager::SAVE_KEY_PREFS);
        SetPref(dir, SaveLoadManager::SAVE_KEY_PREFS, local.substr(0, local.size() / 2));
        if (c.backendDamaged) {
            const std::string damaged = WithBoardOfTheWrongShape(BackendSnapshot(dir), 0);
            BackendSnapshot(dir, &damaged);
        } else {
            SetPref(dir, SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS,
                    WithBoardOfTheWrongShape(Pref(dir, SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS), 1));
        }

        const auto second = RunHeadlessGame(dir, "set-clock 1800000600\nwait 6\ndump board\nquit\n");
        EXPECT_EQ(BoardLayout(FindDump(second, "board")), board);
        const std::string log = LogOf(dir);
        EXPECT_NE(log.find("[SaveLoader] The snapshot under LOCAL_SAVE cannot be read"), std::string::npos);
        EXPECT_NE(
            log.find(std::string(
                         "[SaveLoader] The cloud record of module 101 (GameplayController) comes from the ") +
                     c.copyUsed),
            std::string::npos)
            << log;
        // The cut text is kept aside; every copy the game wrote since holds the board.
        const auto kept =
            nlohmann::json::parse(Pref(dir, SaveLoadManager::SET_ASIDE_KEY_PREFS), nullptr, false);
        ASSERT_TRUE(kept.is_array() && !kept.empty());
        EXPECT_EQ(kept[0]["data"], local.substr(0, local.size() / 2));
        const auto third = RunHeadlessGame(dir, "set-clock 1800001200\nwait 6\ndump board\nquit\n");
        EXPECT_EQ(BoardLayout(FindDump(third, "board")), board);
        EXPECT_EQ(LogOf(dir).find("cannot be read"), std::string::npos);
        EXPECT_EQ(LogOf(dir).find("is refused"), std::string::npos);
    }
}

TEST(SaveFallbackHeadlessDeathTest, CloudRecordsOfTheWrongShapeInTheBackendComeFromTheBackup) {
    DataDir dir("tolvanne-fallback");
    const std::string clock = "set-clock 1800000000\n";
    const auto first =
        RunHeadlessGame(dir, clock +
                                 "frames 3\nprivacy-popup accept\nwait 6\n"
                                 "wallet-add Coins 500 test\nwallet-add Gems 7 test\nxp-add 30\n"
                                 "save cloud\nwait 5\ndump wallet\ndump level\nquit\n");
    const auto wallet = FindDump(first, "wallet");
    const auto level = FindDump(first, "level");
    ASSERT_TRUE(wallet.is_object());
    ASSERT_TRUE(level.is_object());

    // The closing save sent the backup's snapshot: the two copies are as new as each other, so the
    // next start takes the backend's.
    const auto backup = SaveLoadManager::ReadSnapshot(Backup(dir));
    const auto sent = SaveLoadManager::ReadSnapshot(BackendSnapshot(dir));
    ASSERT_TRUE(backup && sent);
    ASSERT_EQ(sent->timestamp, backup->timestamp);

    // Every module's first field of another type; the wallet's amounts the lowest 64-bit number.
    std::vector<std::int32_t> cloudIds;
    for (const auto& row : GameSaveModules::Table())
        if (row.kind == GameSaveModules::Kind::Cloud) cloudIds.push_back(row.id);
    auto damaged = nlohmann::json::parse(BackendSnapshot(dir));
    std::vector<std::int32_t> damagedIds;
    for (auto& r : damaged["moduleSaveData"]) {
        auto record = nlohmann::json::parse(r["data"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(record.is_object() && !record.empty()) << r;
        if (r["moduleID"] == 111)
            record["currencyAmounts"][0] = std::numeric_limits<std::int64_t>::min();
        else
            record.begin().value() = "of another type";
        r["data"] = record.dump();
        damagedIds.push_back(r["moduleID"].get<std::int32_t>());
    }
    std::sort(cloudIds.begin(), cloudIds.end());
    std::sort(damagedIds.begin(), damagedIds.end());
    ASSERT_EQ(damagedIds, cloudIds);
    const std::string damagedText = damaged.dump();
    BackendSnapshot(dir, &damagedText);

    const auto second = RunHeadlessGame(dir, "set-clock 1800000600\nwait 6\ndump wallet\ndump level\nquit\n");
    const auto walletAfter = FindDump(second, "wallet");
    const auto levelAfter = FindDump(second, "level");
    for (const char* currency : {"coins", "gems", "petTickets"})
        EXPECT_EQ(walletAfter[currency], wallet[currency]);
    EXPECT_EQ(levelAfter["total"], level["total"]);
    const std::string log = LogOf(dir);
    for (const std::int32_t id : cloudIds) {
        const auto lines =
            LinesWith(log, "[SaveLoader] The cloud record of module " + std::to_string(id) + " (");
        ASSERT_EQ(lines.size(), 2u) << id;
        EXPECT_NE(lines[0].find(") in the downloaded copy is refused: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(") comes from the backup copy"), std::string::npos) << lines[1];
    }
    EXPECT_EQ(log.find("No copy of the cloud record"), std::string::npos);

    // What the game sent since holds the records as the backup had them, none of the refused ones.
    const auto resent = nlohmann::json::parse(BackendSnapshot(dir));
    for (const auto& r : resent["moduleSaveData"]) {
        const auto record = nlohmann::json::parse(r["data"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(record.is_object()) << r;
        EXPECT_NE(record.begin().value(), "of another type") << r;
        if (r["moduleID"] == 111) {
            EXPECT_GE(record["currencyAmounts"][0].get<std::int64_t>(), 0);
        }
    }
}

}  // namespace
