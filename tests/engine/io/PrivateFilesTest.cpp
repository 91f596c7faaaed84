// Player data is the player's alone: every writer of it makes its files readable by the owner only
// and its folders enterable by the owner only, whatever the umask would let through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/backend/BackendServer.h"
#include "engine/diag/Debug.h"
#include "engine/io/FileReplace.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/PrivateFiles.h"
#include "engine/net/HttpClient.h"

using enginetest::TempFolder;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not that of its target. The mask drops
// the file type and keeps the permission bits with setuid, setgid and sticky. A missing file gives
// 0, which none of the expected modes equals, so a file that was never written fails its check.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Creates an account over HTTP so that the server has stored something before the modes of its
// database files are read. Perform hands back the answer itself, so no frame or wait is needed.
void LogIntoTheBackend(engine::backend::BackendServer& server) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = server.url() + "/Client/LoginWithCustomID";
    r.body = R"({"TitleId": "TOLVANNE", "CustomId": "c", "CreateAccount": true})";
    EXPECT_EQ(engine::HttpClient::Perform(r).status, 200);
}

// The umask belongs to the whole process, so the old one is kept and put back for the tests that
// follow. Under 022 a file created with 0666 ends up 0644 and a folder created with 0777 ends up
// 0755, so a writer that leaves its modes to the umask fails here.
class PrivateFilesTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = ::umask(022); }  // what a desktop session usually has
    void TearDown() override { ::umask(previous_); }

private:
    mode_t previous_ = 0;
};

TEST_F(PrivateFilesTest, EveryWriterOfPlayerDataMakesItsFilesPrivate) {
    TempFolder tmp;
    const std::string dir = tmp.path();
    const struct {
        const char* what;
        std::function<void()> write;  // with the files it leaves open checked inside
        std::vector<std::string> files;
    } cases[] = {
        {"a file written whole",
         [&] { engine::WriteFileReplacing(dir + "/store.json", "{}", nullptr); },
         {"store.json"}},
        {"a file written whole over a temporary an earlier run left",
         [&] {
             // The mode given when opening a file counts only if that call creates it. Writing
             // into this leftover would therefore keep its 0644, and a rename would carry that
             // over to the final name.
             std::ofstream(dir + "/id.pfid.tmp") << "left over";
             ::chmod((dir + "/id.pfid.tmp").c_str(), 0644);
             engine::WriteFileReplacing(dir + "/id.pfid", "id", nullptr);
         },
         {"id.pfid"}},
        {"appended lines",
         [&] { engine::AppendToPrivateFile(dir + "/analytics.jsonl", "{}\n"); },
         {"analytics.jsonl"}},
        {"the log",
         [&] {
             engine::Debug::SetLogFile(dir + "/Player.log");
             engine::Debug::Log("a line");
             engine::Debug::SetLogFile("");
         },
         {"Player.log"}},
    };
    // The cases share one folder and run in order, each with file names of its own.
    for (const auto& c : cases) {
        c.write();
        for (const auto& f : c.files) EXPECT_EQ(ModeOf(dir + "/" + f), 0600u) << c.what << ": " << f;
    }

    // The databases and the files SQLite keeps beside them while they are open.
    {
        // Both databases stay open while the modes are read: SQLite normally deletes the -wal and
        // -shm files when the last connection closes, so checks after this block would find
        // nothing.
        engine::PreferenceStore prefs(dir + "/PlayerPrefs.db");
        prefs.SetInt("k", 1);
        for (const char* f : {"PlayerPrefs.db", "PlayerPrefs.db-wal", "PlayerPrefs.db-shm"})
            EXPECT_EQ(ModeOf(dir + "/" + f), 0600u) << f;
        engine::backend::BackendServer::Options options;
        options.dbPath = dir + "/backend.db";
        engine::backend::BackendServer server(options);
        ASSERT_TRUE(server.Start());
        LogIntoTheBackend(server);
        for (const char* f : {"backend.db", "backend.db-wal", "backend.db-shm"})
            EXPECT_EQ(ModeOf(dir + "/" + f), 0600u) << f;
    }

    // Each folder made on the way needs 0700, not just the last one.
    ASSERT_TRUE(engine::CreatePrivateFolders(dir + "/data/nested/deeper"));
    for (const char* f : {"data", "data/nested", "data/nested/deeper"})
        EXPECT_EQ(ModeOf(dir + "/" + f), 0700u) << f;
}

TEST_F(PrivateFilesTest, ADatabaseAnEarlierBuildLeftReadableToAllIsRestricted) {
    TempFolder tmp;
    const std::string path = tmp / "PlayerPrefs.db";
    { engine::PreferenceStore(path).SetInt("k", 1); }
    ::chmod(path.c_str(), 0644);
    // The first store was a temporary and is already closed. Opening the path again has to tighten
    // a file that exists, where a creation mode has no effect, and must keep the stored value.
    engine::PreferenceStore again(path);
    EXPECT_EQ(again.GetInt("k"), 1);
    EXPECT_EQ(ModeOf(path), 0600u);

    // A link in its place is left alone, never its target.
    const std::string target = tmp / "elsewhere";
    std::ofstream(target) << "x";
    ::chmod(target.c_str(), 0644);
    std::filesystem::create_symlink(target, tmp / "linked");
    // A plain chmod follows links and would change the target, so the call has to notice the link
    // and return false.
    EXPECT_FALSE(engine::RestrictFileToOwner(tmp / "linked"));
    EXPECT_EQ(ModeOf(target), 0644u);
}

}  // namespace

// Only a file with nothing in it, beside no log holding frames, counts as a new database.
TEST(PrivateFiles, OnlyAnEmptyDatabaseBesideNoFilledLogIsNew) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: missing
        const char* wal;   // nullptr: missing
        bool empty;
    };
    const Case cases[] = {
        {"missing", nullptr, nullptr, false},
        {"empty, no log", "", nullptr, true},
        {"empty, empty log", "", "", true},
        {"empty, log with frames", "", "frames", false},
        {"written", "SQLite format 3", nullptr, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each row keeps one row's log from lying beside the next row's
        // database.
        TempFolder tmp;
        const std::string path = tmp / "store.db";
        // Streaming "" still creates the file, which is how a row tells an empty file from a
        // missing one (nullptr).
        if (c.file) std::ofstream(path) << c.file;
        if (c.wal) std::ofstream(path + "-wal") << c.wal;
        EXPECT_EQ(engine::IsEmptyDatabaseFile(path), c.empty) << c.name;
    }
    TempFolder tmp;
    std::filesystem::create_directory(tmp / "folder.db");
    EXPECT_FALSE(engine::IsEmptyDatabaseFile(tmp / "folder.db"));
    const std::string file = tmp / "synced.db";
    std::ofstream(file) << "x";
    EXPECT_TRUE(engine::SyncFileAndFolder(file));
    EXPECT_FALSE(engine::SyncFileAndFolder(tmp / "missing.db"));
}
