// The board under kills after a start with a damaged local copy: the device's local snapshot cut
// short and the back end's board record of the wrong shape, while the backup of the cloud snapshot
// holds the board. The start restores the board from the backup, and a process killed after any
// frame of that start, or of a change and its saves that follow (wherever the snapshot writer is in
// its work), leaves every stored copy either as it was or holding the restored board or the changed
// one, never an empty or a starting board.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardModelFixture.h"
#include "engine/TempFolder.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/TextFileSaveProviderBehaviour.h"
#include "support/KilledChild.h"

namespace {

using tolvanne::SaveLoadManager;
using tolvanne::TextFileSaveProviderBehaviour;
using Layout = std::vector<std::string>;

namespace fs = std::filesystem;

constexpr std::int32_t kLocalBoard = 100;
constexpr std::int32_t kCloudBoard = 101;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The board's cells as "tree:level" per flat cell, from a snapshot text's board record; empty when
// the snapshot or the record does not read.
std::optional<Layout> BoardIn(const std::string& snapshotText, std::int32_t moduleID) {
    const auto snapshot = SaveLoadManager::ReadSnapshot(snapshotText);
    if (!snapshot) return std::nullopt;
    for (const auto& r : snapshot->moduleSaveData) {
        if (r.moduleID != moduleID) continue;
        const auto record = nlohmann::json::parse(r.data, nullptr, false);
        if (!record.is_object() || !record["gridSlotDatas"].is_array()) return std::nullopt;
        Layout cells(63);
        for (const auto& cell : record["gridSlotDatas"]) {
            const int id = cell.value("gridSlotID", -1);
            const int tree = cell.value("treeID", -1);
            if (id >= 0 && id < 63 && tree >= 0)
                cells[static_cast<std::size_t>(id)] =
                    std::to_string(tree) + ":" + std::to_string(cell.value("nodeID", 0));
        }
        return cells;
    }
    return std::nullopt;
}

using testsupport::KilledAfter;

class BoardSaveKillTest : public boardtest::BoardModelFixture {
protected:
    BoardSaveKillTest() {
        savedDataPath_ = engine::Application::settings().persistentDataPath;
        design->initialBoardState = {{1, 0}, {2, 0}, {1, 1}, {0, 0}};
        design->initialSlotState = {0, 0, 0, 0};
    }
    ~BoardSaveKillTest() override {
        engine::PlayerPrefs::Close();
        engine::Application::settings().persistentDataPath = savedDataPath_;
    }

    // One start of the game's save side on the folder: the board and the wallet are made anew after
    // a save manager whose back end is the text file in the folder; the download is at once and the
    // rebuild five frames after the modules' start.
    void StartOn(const std::string& folder) {
        engine::Object::DestroyImmediate(board->gameObject());
        engine::Object::DestroyImmediate(wallet->gameObject());
        if (manager) engine::Object::DestroyImmediate(manager->gameObject());
        SaveLoadManager::ResetSharedState();
        tolvanne::EconomyController::ResetStaticState();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder);
        engine::Application::settings().persistentDataPath = folder;
        auto* go = engine::GameObject::Create("SaveLoadManager");
        auto* provider = go->AddComponent<TextFileSaveProviderBehaviour>();
        manager = go->AddComponent<SaveLoadManager>();
        manager->provider = provider;
        manager->unifiedTime = time;
        manager->BeginLoading(0, nullptr, nullptr);
        wallet = MakeWallet();
        board = MakeBoard();
        Attach(board);
    }
    void Frame() { e.RunFrame(0.25); }
    // A change on the board as the player makes one, with the saves its modules ask for.
    void Change() {
        Put(3, 0, 6, 8);
        SaveLoadManager::SaveLocal();
        SaveLoadManager::SaveCloud();
    }
    void Leave() {
        engine::Object::DestroyImmediate(manager->gameObject());
        manager = nullptr;
        engine::PlayerPrefs::Close();
    }

    std::string savedDataPath_;
    SaveLoadManager* manager = nullptr;
};

TEST_F(BoardSaveKillTest, ADamagedLocalCopyIsRestoredFromTheBackupAndNoKillLeavesAnEmptyBoard) {
    enginetest::TempFolder pristine;
    const fs::path backend = fs::path(pristine.path()) / (TextFileSaveProviderBehaviour::kRelativePath + 1);

    // A player's first session: the starting board, one item sold off, saved everywhere.
    StartOn(pristine.path());
    for (int i = 0; i < 8; ++i) Frame();
    board->RemoveItemFromBoard(tolvanne::Vector2i{1, 0}, tolvanne::ItemRemovalSource::Debug);
    SaveLoadManager::SaveLocal();
    SaveLoadManager::SaveCloud();
    for (int i = 0; i < 20; ++i) Frame();  // past the uploads' 4 s spacing
    const Layout good = Items();
    Layout changed = good;
    changed[static_cast<std::size_t>(tolvanne::GameplayController::GetFlatID(6, 8))] = "3:0";
    ASSERT_EQ(BoardIn(ReadFile(backend), kCloudBoard), good);
    Leave();

    // The damage: the local snapshot cut short, and the back end's board record with a cell list of
    // the wrong type, in a snapshot as new as the backup.
    engine::PlayerPrefs::Open(pristine.path());
    const std::string local = engine::PlayerPrefs::GetString(SaveLoadManager::SAVE_KEY_PREFS);
    const std::string cutLocal = local.substr(0, local.size() / 2);
    engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS, cutLocal);
    ASSERT_EQ(
        BoardIn(engine::PlayerPrefs::GetString(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS), kCloudBoard),
        good);
    engine::PlayerPrefs::Close();
    auto snapshot = nlohmann::json::parse(ReadFile(backend));
    for (auto& r : snapshot["moduleSaveData"])
        if (r["moduleID"] == kCloudBoard) {
            auto record = nlohmann::json::parse(r["data"].get<std::string>());
            record["gridSlotDatas"] = nlohmann::json::object();
            r["data"] = record.dump();
        }
    const std::string damagedBackend = snapshot.dump();
    WriteFile(backend, damagedBackend);

    // The stored copies after a kill: each as it was or holding the board, restored or changed.
    const auto check = [&](const std::string& folder, const std::string& when) {
        SCOPED_TRACE(when);
        const auto isBoard = [&](const std::optional<Layout>& cells) {
            return cells == good || cells == changed;
        };
        engine::PlayerPrefs::Open(folder);
        const std::string localNow = engine::PlayerPrefs::GetString(SaveLoadManager::SAVE_KEY_PREFS);
        const std::string backupNow =
            engine::PlayerPrefs::GetString(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS);
        engine::PlayerPrefs::Close();
        EXPECT_TRUE(localNow == cutLocal || isBoard(BoardIn(localNow, kLocalBoard))) << localNow;
        EXPECT_TRUE(isBoard(BoardIn(backupNow, kCloudBoard))) << backupNow;
        const std::string backendNow =
            ReadFile(fs::path(folder) / (TextFileSaveProviderBehaviour::kRelativePath + 1));
        EXPECT_TRUE(backendNow == damagedBackend || isBoard(BoardIn(backendNow, kCloudBoard))) << backendNow;
    };

    // Kills after each frame of the start, then after each frame of a change and its saves.
    constexpr int kStartFrames = 8;
    constexpr int kAfterChange = 6;
    for (int kill = 0; kill <= kStartFrames + kAfterChange; ++kill) {
        enginetest::TempFolder run;
        fs::copy(pristine.path(), run.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        KilledAfter([&] {
            StartOn(run.path());
            for (int frame = 0; frame < kill && frame < kStartFrames; ++frame) Frame();
            if (kill <= kStartFrames) return;
            Change();
            for (int frame = kStartFrames; frame < kill; ++frame) Frame();
            // The earlier kills land anywhere in the writer's work; the last one after it.
            if (kill == kStartFrames + kAfterChange) SaveLoadManager::WaitForStoredSnapshots();
        });
        check(run.path(), "killed after frame " + std::to_string(kill));
        if (kill == kStartFrames + kAfterChange) {
            // The change reached every copy.
            engine::PlayerPrefs::Open(run.path());
            EXPECT_EQ(BoardIn(engine::PlayerPrefs::GetString(SaveLoadManager::SAVE_KEY_PREFS), kLocalBoard),
                      changed);
            engine::PlayerPrefs::Close();
            EXPECT_EQ(
                BoardIn(ReadFile(fs::path(run.path()) / (TextFileSaveProviderBehaviour::kRelativePath + 1)),
                        kCloudBoard),
                changed);
        }

        // The next start shows the board.
        StartOn(run.path());
        for (int i = 0; i < 8; ++i) Frame();
        EXPECT_TRUE(Items() == good || Items() == changed) << "start after the kill after frame " << kill;
        Leave();
    }

    // The start restored the board from the backup and said so.
    StartOn(pristine.path());
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(Items(), good);
    EXPECT_TRUE(log.contains("[SaveLoader] The snapshot under LOCAL_SAVE cannot be read"));
    EXPECT_TRUE(log.contains(
        "[SaveLoader] The cloud record of module 101 (Board) in the downloaded copy is refused"));
    EXPECT_TRUE(
        log.contains("[SaveLoader] The cloud record of module 101 (Board) comes from the backup copy"));
    Leave();
}

}  // namespace
