/*
 * Exercises file access on a real directory tree, including the failures that the operating system
 * itself produces. The fixture points the engine's path settings at folders under a fresh
 * temporary root and then refreshes the cached copies, a pair of steps that has to be repeated
 * whenever a test changes a setting. Files are prepared and checked with the standard library, so
 * that a fault in the code under test can't hide itself. Some cases need Linux, since they use
 * /proc and /dev/full. The path-building and MD5 tests at the end need no fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/WorkerPool.h"
#include "services/utilities/Application.h"
#include "services/utilities/CryptographyUtility.h"
#include "services/utilities/FileUtility.h"

using namespace Palvorn::Utilities;
namespace fs = std::filesystem;

namespace {

class FileUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. Each test gets its own directory.
        char pattern[] = "/tmp/tolvanne-files-XXXXXX";
        root = mkdtemp(pattern);
        auto& s = engine::Application::settings();
        // The settings object is shared by the process, so a full copy is kept for TearDown before
        // the first path is changed.
        saved = s;
        s.persistentDataPath = root + "/persistent";
        s.dataPath = root + "/data";
        s.streamingAssetsPath = root + "/data/StreamingAssets";
        s.temporaryCachePath = root + "/cache";
        fs::create_directories(s.persistentDataPath);
        fs::create_directories(s.streamingAssetsPath);
        // Refreshes the cached paths after the settings have changed; without it they could still
        // name the previous folders.
        Palvorn::Utilities::Application::CacheRuntimeValues();
    }
    // Settings come back first and the cache is refreshed from them, so later tests don't keep
    // paths into the removed tree.
    void TearDown() override {
        engine::Application::settings() = saved;
        Palvorn::Utilities::Application::CacheRuntimeValues();
        fs::remove_all(root);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the test reads it. Binary mode keeps line endings and byte order marks as given.
    static void Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that can't be opened comes back as an empty string, so tests that care about absence
    // check fs::exists as well.
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Persistent(const std::string& relative) const { return root + "/persistent/" + relative; }
    std::string Streaming(const std::string& relative) const {
        return root + "/data/StreamingAssets/" + relative;
    }

    std::string root;
    engine::ApplicationSettings saved;
    engine::LogCapture log;
};

TEST_F(FileUtilityTest, BuildsCompletePathsPerTargetDirectory) {
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", TargetDirectory::PersistentDataPath),
              root + "/persistent/a/b.txt");
    // Global adds no folder: the path is returned as it was given.
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", TargetDirectory::Global), "a/b.txt");
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", TargetDirectory::DataPath), root + "/data/a/b.txt");
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", TargetDirectory::Cache), root + "/cache/a/b.txt");
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", TargetDirectory::StreamingAssets),
              root + "/data/StreamingAssets/a/b.txt");
    // The inner ".." stays within the cache folder, so the path is accepted, and it is returned as
    // written instead of being shortened.
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/../b.txt", TargetDirectory::Cache),
              root + "/cache/a/../b.txt");
    // A value outside the handled directories gives an empty path and an error naming the
    // parameter, not an exception.
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("x", static_cast<TargetDirectory>(9)), "");
    EXPECT_TRUE(log.contains("(Parameter 'targetDirectory')"));
}

TEST_F(FileUtilityTest, PathsThatLeaveTheirFolderAreRefused) {
    // Two ways out of the folder: climbing and absolute paths. "a/../../outside.txt" enters a,
    // returns to the folder and then goes one level above it, so looking only at the start of the
    // path would miss it.
    const char* escaping[] = {"../outside.txt", "a/../../outside.txt", "/etc/passwd", "/tmp/x"};
    for (const char* path : escaping) {
        // Cleared for each path, so the message checked below belongs to this path and not to an
        // earlier one.
        log.clear();
        EXPECT_EQ(FileUtility::GetGlobalPathToFile(path, TargetDirectory::PersistentDataPath), "") << path;
        EXPECT_TRUE(log.contains("leaves its target directory")) << path;
        EXPECT_EQ(FileUtility::WriteTextFile(path, "x", TargetDirectory::PersistentDataPath).kind(),
                  IoErrorKind::Refused);
        EXPECT_FALSE(FileUtility::FileExists(path, TargetDirectory::PersistentDataPath));
    }
    EXPECT_FALSE(fs::exists(root + "/outside.txt"));
    // The destination is checked like the source. a.txt does not exist here, yet the result is
    // Refused and not NotFound, so the path check comes before the search for the source.
    EXPECT_EQ(FileUtility::MoveFile("a.txt", "../b.txt", TargetDirectory::PersistentDataPath).kind(),
              IoErrorKind::Refused);
}

// The text of these paths stays inside the folder, so only resolving the links shows where they
// lead. Both a linked folder and a linked file are tried, with reads, writes, deletes and both
// ends of a move.
TEST_F(FileUtilityTest, LinksThatLeadOutOfTheFolderAreRefusedForEveryAccess) {
    Put(root + "/outside/secret.txt", "secret");
    fs::create_directory_symlink(root + "/outside", Persistent("out"));
    fs::create_symlink(root + "/outside/secret.txt", Persistent("secret.txt"));
    fs::create_directories(Persistent("real"));
    // This link points to a folder within the persistent one, for the permitted case at the end.
    fs::create_directory_symlink(Persistent("real"), Persistent("alias"));
    constexpr auto P = TargetDirectory::PersistentDataPath;

    EXPECT_EQ(FileUtility::GetGlobalPathToFile("out/secret.txt", P), "");
    EXPECT_TRUE(log.contains("leaves its target directory"));
    EXPECT_FALSE(FileUtility::ReadTextFile("out/secret.txt", P));
    EXPECT_FALSE(FileUtility::ReadTextFile("secret.txt", P));
    EXPECT_FALSE(FileUtility::FileExists("secret.txt", P));
    EXPECT_EQ(FileUtility::WriteTextFile("out/secret.txt", "changed", P).kind(), IoErrorKind::Refused);
    // new.txt does not exist yet, so the check can't depend on resolving the complete path; the
    // linked parent has to be enough for a refusal.
    EXPECT_EQ(FileUtility::WriteTextFile("out/new.txt", "x", P).kind(), IoErrorKind::Refused);
    EXPECT_EQ(FileUtility::WriteTextFile("secret.txt", "changed", P).kind(), IoErrorKind::Refused);
    EXPECT_EQ(FileUtility::DeleteFile("out/secret.txt", P).kind(), IoErrorKind::Refused);
    EXPECT_EQ(FileUtility::DeleteDirectory("out", P).kind(), IoErrorKind::Refused);
    // Creates a real source file, so that the next move can be refused only because of its
    // destination.
    ASSERT_TRUE(FileUtility::WriteTextFile("mine.txt", "mine", P).ok());
    EXPECT_EQ(FileUtility::MoveFile("mine.txt", "out/mine.txt", P).kind(), IoErrorKind::Refused);
    EXPECT_EQ(FileUtility::MoveFile("out/secret.txt", "taken.txt", P).kind(), IoErrorKind::Refused);
    // A returned refusal is not enough, so the outside folder is inspected as well: the old
    // content is intact and nothing new has appeared.
    EXPECT_EQ(Get(root + "/outside/secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(root + "/outside/new.txt"));
    EXPECT_FALSE(fs::exists(root + "/outside/mine.txt"));
    EXPECT_FALSE(fs::exists(Persistent("taken.txt")));

    // A link that stays inside the folder is followed as before.
    ASSERT_TRUE(FileUtility::WriteTextFile("alias/a.txt", "a", P).ok());
    EXPECT_EQ(Get(Persistent("real/a.txt")), "a");
    EXPECT_EQ(FileUtility::ReadTextFile("alias/a.txt", P), "a");
}

TEST_F(FileUtilityTest, WritesReadsAndCreatesMissingFolders) {
    ASSERT_TRUE(
        FileUtility::WriteTextFile("deep/er/file.json", "{\"a\":1}", TargetDirectory::PersistentDataPath));
    EXPECT_TRUE(FileUtility::DirectoryExists("deep/er", TargetDirectory::PersistentDataPath));
    EXPECT_TRUE(FileUtility::FileExists("deep/er/file.json", TargetDirectory::PersistentDataPath));
    // An existing folder does not count as a file.
    EXPECT_FALSE(FileUtility::FileExists("deep/er", TargetDirectory::PersistentDataPath));
    EXPECT_EQ(FileUtility::ReadTextFile("deep/er/file.json", TargetDirectory::PersistentDataPath),
              "{\"a\":1}");
    // These four bytes replace seven bytes of text, so the comparison also shows that a shorter
    // write leaves no tail of the old content. The values 0 and 255 check that nothing is treated
    // as text.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 255};
    ASSERT_TRUE(
        FileUtility::WriteBinaryFile("deep/er/file.json", bytes, TargetDirectory::PersistentDataPath));
    EXPECT_EQ(FileUtility::ReadBinaryFile("deep/er/file.json", TargetDirectory::PersistentDataPath), bytes);
    EXPECT_EQ(FileUtility::ReadBinaryFile("missing.bin", TargetDirectory::PersistentDataPath), std::nullopt);
    EXPECT_EQ(FileUtility::ReadTextFile("missing.txt", TargetDirectory::PersistentDataPath), std::nullopt);
    // The three bytes before "text" are the UTF-8 byte order mark, which a text read strips.
    Put(Persistent("bom.txt"), "\xEF\xBB\xBFtext");
    EXPECT_EQ(FileUtility::ReadTextFile("bom.txt", TargetDirectory::PersistentDataPath), "text");

    EXPECT_TRUE(FileUtility::DeleteFile("deep/er/file.json", TargetDirectory::PersistentDataPath));
    // Deleting an absent file counts as success, so callers need not check for it first.
    EXPECT_TRUE(
        FileUtility::DeleteFile("deep/er/file.json", TargetDirectory::PersistentDataPath));  // gone already
    EXPECT_TRUE(FileUtility::DeleteDirectory("deep", TargetDirectory::PersistentDataPath));
    EXPECT_FALSE(FileUtility::DirectoryExists("deep", TargetDirectory::PersistentDataPath));
    // The missing files above were normal outcomes: they gave nullopt and left no log entry.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(FileUtilityTest, StreamingAssetsAreReadOnly) {
    Put(Streaming("shipped.txt"), "kept");
    // The calls run while the array is being built, and a braced list is evaluated from left to
    // right, so message i belongs to case i. Adding a case that logs nothing, or logs twice, would
    // shift that pairing.
    struct Case {
        const char* message;
        IoResult result;
    } cases[] = {
        {"You can't write to Streaming assets in runtime!",
         FileUtility::WriteTextFile("shipped.txt", "new", TargetDirectory::StreamingAssets)},
        {"You can't write to Streaming assets in runtime!",
         FileUtility::WriteTextFileAsync("shipped.txt", "new", TargetDirectory::StreamingAssets, nullptr)},
        {"You can't modify Streaming Assets in runtime!",
         FileUtility::MoveFile("shipped.txt", "moved.txt", TargetDirectory::StreamingAssets)},
        {"You can't modify Streaming Assets in runtime!",
         FileUtility::DeleteFile("shipped.txt", TargetDirectory::StreamingAssets)},
        {"You can't modify Streaming Assets in runtime!",
         FileUtility::CreateDirectory("dir", TargetDirectory::StreamingAssets)},
        {"You can't modify Streaming Assets in runtime!",
         FileUtility::DeleteDirectory("", TargetDirectory::StreamingAssets)},
    };
    const auto messages = log.messages();
    // Stops here on a different count, since the loop below indexes messages by case number.
    ASSERT_EQ(messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(messages[i], cases[i].message);
        EXPECT_EQ(cases[i].result.kind(), IoErrorKind::Refused);
    }
    EXPECT_EQ(log.count(engine::LogType::Error), std::size(cases));
    // Checks the disk too: the refused calls must have had no effect, and the folder stays
    // readable.
    EXPECT_EQ(Get(Streaming("shipped.txt")), "kept");
    EXPECT_FALSE(fs::exists(Streaming("moved.txt")));
    EXPECT_FALSE(fs::exists(Streaming("dir")));
    EXPECT_TRUE(FileUtility::FileExists("shipped.txt", TargetDirectory::StreamingAssets));
    EXPECT_TRUE(FileUtility::DirectoryExists("", TargetDirectory::StreamingAssets));
}

// "\r\n", "\r" and "\n" each end a line, and every line is written back with "\n", the last one
// included. So a file ending in "last" reads as "last\n", and an empty file has no lines and stays
// empty.
TEST_F(FileUtilityTest, StreamingAssetsTextComesBackLineByLine) {
    Put(Streaming("lines.txt"), "a\r\nb\rc\nlast");
    EXPECT_EQ(FileUtility::ReadTextFile("lines.txt", TargetDirectory::StreamingAssets), "a\nb\nc\nlast\n");
    Put(Streaming("empty.txt"), "");
    EXPECT_EQ(FileUtility::ReadTextFile("empty.txt", TargetDirectory::StreamingAssets), "");
    EXPECT_EQ(FileUtility::ReadTextFile("missing.txt", TargetDirectory::StreamingAssets), std::nullopt);
}

TEST_F(FileUtilityTest, PackagedFilesAreReadToTheEnd) {
    // A file that reports no size up front: reading only what it announces would give nothing.
    // (The folder is the process's own /proc folder; a link inside the folder to it is refused.)
    auto& settings = engine::Application::settings();
    const std::string streaming = settings.streamingAssetsPath;
    // Changing the streaming folder itself to /proc/self puts the status file directly inside it,
    // so no link inside the folder is involved.
    settings.streamingAssetsPath = "/proc/self";
    Palvorn::Utilities::Application::CacheRuntimeValues();
    // Confirms the premise: the file claims zero bytes although it has content, so a buffer sized
    // from it would stay empty.
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    const auto bytes = FileUtility::ReadBinaryFile("status", TargetDirectory::StreamingAssets);
    // Restored before the result is asserted, because a failing ASSERT leaves the test at once and
    // the second half needs the normal folder.
    settings.streamingAssetsPath = streaming;
    Palvorn::Utilities::Application::CacheRuntimeValues();
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_NE(text.find("VmRSS:"), std::string::npos);  // further down than any first chunk matters

    // The last byte differs from the rest, so a read that stops early or repeats a block shows up
    // in the size or in the final character.
    std::string big(300000, 'x');
    big.back() = 'y';
    Put(Streaming("big.bin"), big);
    const auto all = FileUtility::ReadBinaryFile("big.bin", TargetDirectory::StreamingAssets);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), big.size());
    EXPECT_EQ(all->back(), 'y');
}

// An occupied target is an error that is logged and leaves both files alone. A missing source is
// reported as NotFound without a log entry, and nothing is created for it.
TEST_F(FileUtilityTest, MovesRefuseOccupiedTargetsAndIgnoreMissingSources) {
    Put(Persistent("a.txt"), "A");
    Put(Persistent("b.txt"), "B");
    EXPECT_EQ(FileUtility::MoveFile("a.txt", "b.txt", TargetDirectory::PersistentDataPath).kind(),
              IoErrorKind::Refused);
    EXPECT_TRUE(log.contains("Cannot move file to the occupied path."));
    EXPECT_EQ(Get(Persistent("a.txt")), "A");
    EXPECT_EQ(Get(Persistent("b.txt")), "B");

    log.clear();
    EXPECT_EQ(FileUtility::MoveFile("none.txt", "c.txt", TargetDirectory::PersistentDataPath).kind(),
              IoErrorKind::NotFound);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(fs::exists(Persistent("c.txt")));

    // The folders new and dir don't exist beforehand, so the move has to create them.
    EXPECT_TRUE(FileUtility::MoveFile("a.txt", "new/dir/a.txt", TargetDirectory::PersistentDataPath));
    EXPECT_FALSE(fs::exists(Persistent("a.txt")));
    EXPECT_EQ(Get(Persistent("new/dir/a.txt")), "A");
}

// "bare.txt" has no folder part and Global supplies none, so there is no parent to create and the
// write is refused before anything reaches the disk.
TEST_F(FileUtilityTest, WriteWithoutParentFolderIsRefused) {
    EXPECT_EQ(FileUtility::WriteTextFile("bare.txt", "x", TargetDirectory::Global).kind(),
              IoErrorKind::Refused);
    EXPECT_TRUE(log.contains("Can't get parent directory of target path bare.txt"));
}

// Failed writes reach the caller whatever their class: the disk-full and not-found classes that
// the reading rule ends quietly among them.
TEST_F(FileUtilityTest, WriteFailuresAreReported) {
    const std::vector<std::uint8_t> data(4096, 7);
    // /dev/full can be opened, but writes to it fail with ENOSPC, which gives a real disk-full
    // error without filling a disk.
    const IoResult full = FileUtility::WriteBinaryFile("/dev/full", data, TargetDirectory::Global);
    EXPECT_FALSE(full.ok());
    EXPECT_EQ(full.kind(), IoErrorKind::DiskFull);
    // The low 16 bits hold the system code: 0x70 is 112, the disk-full code.
    EXPECT_EQ(full.hResult(), 0x80070070u);

    // A regular file can't have children, so each path below "plain" fails in the operating system
    // while still lying within the allowed folder.
    Put(Persistent("plain"), "file, not folder");
    const IoResult underFile =
        FileUtility::WriteTextFile("plain/child.txt", "x", TargetDirectory::PersistentDataPath);
    EXPECT_FALSE(underFile.ok());
    const IoResult dir = FileUtility::CreateDirectory("plain/sub", TargetDirectory::PersistentDataPath);
    EXPECT_FALSE(dir.ok());
    Put(Persistent("from.txt"), "x");
    EXPECT_FALSE(FileUtility::MoveFile("from.txt", "plain/to.txt", TargetDirectory::PersistentDataPath).ok());
    // A failed move must not lose its source.
    EXPECT_TRUE(fs::exists(Persistent("from.txt")));

    // When the write can't even be started, the returned result carries the failure and the
    // callback is not called. Waiting for the pool before the count is checked rules out a late
    // call.
    std::atomic<int> calls{0};
    const IoResult started = FileUtility::WriteTextFileAsync(
        "plain/async.txt", "x", TargetDirectory::PersistentDataPath, [&](const IoResult&) { ++calls; });
    EXPECT_FALSE(started.ok());
    engine::WorkerPool::Shared().WaitIdle();
    EXPECT_EQ(calls, 0);

    // The opposite case: the start succeeds, the write fails on the worker, and the failure
    // arrives only through the callback. Callers therefore have to look at both results.
    IoResult asyncResult;
    std::atomic<bool> done{false};
    ASSERT_TRUE(
        FileUtility::WriteBinaryFileAsync("/dev/full", data, TargetDirectory::Global, [&](const IoResult& r) {
            asyncResult = r;
            // Set after asyncResult, so a thread that sees done as true also sees the complete
            // result.
            done = true;
        }));
    // The callback writes to locals of this test, so the pool has to be idle before they are read
    // or go out of scope.
    engine::WorkerPool::Shared().WaitIdle();
    ASSERT_TRUE(done);
    EXPECT_EQ(asyncResult.kind(), IoErrorKind::DiskFull);
}

TEST_F(FileUtilityTest, AsynchronousWriteCompletesOnAWorkerThread) {
    std::atomic<bool> done{false};
    std::thread::id completedOn;
    const std::thread::id caller = std::this_thread::get_id();
    // Starts as a failure, so a callback that never ran could not pass for a successful write.
    IoResult result = IoResult::Failure(IoErrorKind::OtherIo, "not called");
    ASSERT_TRUE(FileUtility::WriteTextFileAsync("async/out.txt", "written later",
                                                TargetDirectory::PersistentDataPath, [&](const IoResult& r) {
                                                    result = r;
                                                    completedOn = std::this_thread::get_id();
                                                    done = true;
                                                }));
    engine::WorkerPool::Shared().WaitIdle();
    ASSERT_TRUE(done);
    EXPECT_TRUE(result.ok());
    // The callback runs on the worker and not on the caller's thread, so code that needs the main
    // thread has to hand its work over.
    EXPECT_NE(completedOn, caller);
    EXPECT_EQ(Get(Persistent("async/out.txt")), "written later");
}

TEST_F(FileUtilityTest, ReadsEndQuietlyOnlyForTheNamedErrorClasses) {
    // Each row runs from an errno to its class, its HRESULT and whether a read may swallow it. The
    // low word is the system code, such as 0x20 for a sharing violation. Errors without a named
    // class keep their errno above 0x2000: EIO is 5 and gives 0x2005, EISDIR is 21 and gives
    // 0x2015.
    struct Case {
        int error;
        IoErrorKind kind;
        std::uint32_t hResult;
        bool quiet;
    } cases[] = {
        {EACCES, IoErrorKind::AccessDenied, 0x80070005u, true},
        {EPERM, IoErrorKind::AccessDenied, 0x80070005u, true},
        {ENOENT, IoErrorKind::NotFound, 0x80070002u, true},
        {EBUSY, IoErrorKind::SharingViolation, 0x80070020u, true},
        {ETXTBSY, IoErrorKind::SharingViolation, 0x80070020u, true},
        {ENOSPC, IoErrorKind::DiskFull, 0x80070070u, true},
        {EDQUOT, IoErrorKind::DiskFull, 0x80070027u, true},
        {EIO, IoErrorKind::OtherIo, 0x80072005u, false},
        {EISDIR, IoErrorKind::OtherIo, 0x80072015u, false},
    };
    for (const Case& c : cases) {
        const IoResult r = IoResult::FromErrno(c.error);
        EXPECT_EQ(r.kind(), c.kind) << c.error;
        EXPECT_EQ(r.hResult(), c.hResult) << c.error;
        EXPECT_EQ(r.EndsReadQuietly(), c.quiet) << c.error;
    }
    // An error from another category, here a broken promise, also ends a read quietly, so the
    // decision does not rest on errno values alone.
    EXPECT_TRUE(
        IoResult::FromErrorCode(std::make_error_code(std::future_errc::broken_promise)).EndsReadQuietly());
    // The two conversions are inverses for such codes: 32 is 0x20 and goes into the low word under
    // 0x8007, and 0x70 comes back out as 112.
    EXPECT_EQ(FileUtility::GetHResultFromErrorCode(32), 0x80070020u);
    EXPECT_EQ(FileUtility::GetErrorCodeFromHresult(0x80070070u), 112u);

    // An I/O failure outside the named classes reaches the caller of a read.
    IoResult error;
    // Opening the process's own memory works, but reading at address zero, which is not mapped,
    // fails with EIO. The value is still nullopt, and the reason arrives through the error
    // argument.
    EXPECT_EQ(FileUtility::ReadBinaryFile("/proc/self/mem", TargetDirectory::Global, &error), std::nullopt);
    EXPECT_EQ(error.kind(), IoErrorKind::OtherIo);
    EXPECT_EQ(error.hResult(), FileUtility::GetHResultFromErrorCode(IoResult::SystemCodeForErrno(EIO)));
}

// An empty part in the middle adds nothing and "b/" does not get a second slash, while an empty
// last part leaves a trailing slash. The same inputs go through both the braced-list and the
// vector forms, which must agree.
TEST(FilePaths, CombineAndFixPaths) {
    EXPECT_EQ(FileUtility::CombinePath({"a", "", "b/", "c"}), "a/b/c");
    EXPECT_EQ(FileUtility::CombinePath({"a", ""}), "a/");
    EXPECT_EQ(FileUtility::CombinePath(std::vector<std::string>{"a", "", "b/", "c"}), "a/b/c");
    EXPECT_EQ(FileUtility::CombinePath(std::vector<std::string>{"a", ""}), "a/");
    // A plain absolute path gets the file protocol in front, and one that already names a protocol
    // is left alone.
    EXPECT_EQ(FileUtility::FixPathFileProtocol("/x/y"), "file:///x/y");
    EXPECT_EQ(FileUtility::FixPathFileProtocol("jar:file:///x!/y"), "jar:file:///x!/y");
    // The name of the package file becomes base.apk, and its folder and whatever follows the
    // extension are kept. "/a/b.apk.apk" becomes "/a/base.apk", so the last ".apk" marks the end
    // of the name. A path without that extension is unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"jar:file:///data/app/com.palvorn.tolvanne-1/split_config.arm64_v8a.apk!/assets/a.txt",
         "jar:file:///data/app/com.palvorn.tolvanne-1/base.apk!/assets/a.txt"},
        {"/data/app/base.apk", "/data/app/base.apk"},
        {"/x/.apk", "/x/base.apk"},
        {"/x/y.txt", "/x/y.txt"},
        {"/a/b.apk.apk", "/a/base.apk"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtility::GetFilePathInBaseApk(c.in), c.out) << c.in;
}

// The text and byte forms must give the same digest. "Grüße" has five letters but seven UTF-8
// bytes, since ü and ß take two each, so a conversion to another encoding would change the result.
// The digest is 16 bytes, written as 32 lowercase hex digits.
TEST(Md5, DigestsTextAsItsUtf8Bytes) {
    EXPECT_EQ(CryptographyUtility::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CryptographyUtility::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const std::string text = "Grüße";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(CryptographyUtility::MD5(text), CryptographyUtility::MD5(bytes));
    EXPECT_EQ(CryptographyUtility::MD5(text).size(), 32u);
}

}  // namespace
