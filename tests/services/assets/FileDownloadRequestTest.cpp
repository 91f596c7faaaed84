// File downloads against the loopback server: status codes, refusals, disk full, the inactivity
// timeout and event delivery.
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "engine/net/HttpDownload.h"
#include "services/assets/AssetsRequestStatusCode.h"
#include "services/assets/AssetsTestSupport.h"
#include "services/assets/FileDownloadRequest.h"
#include "services/assets/FileDownloaderStatusCode.h"

using Palvorn::Assets::AssetsRequestStatusCode;
using Palvorn::Assets::FileDownloaderStatusCode;
using Palvorn::Assets::FileDownloadRequest;
using Palvorn::Utilities::ThreadUtility;

namespace {

// Collects the events of one download at a time, with the thread each ran on. No test here calls
// Start, so the requests run without an assets service.
class FileDownloadTest : public ::testing::Test, protected assetstest::AssetsFixture {
protected:
    // Events as they arrive, in order.
    std::shared_ptr<FileDownloadRequest> Request(const std::string& url, const std::string& file,
                                                 int timeout = 0, bool mainThread = true) {
        // A timeout of 0 leaves the client's own default in force.
        auto r = FileDownloadRequest::Create(
            url, file, Palvorn::Utilities::TargetDirectory::PersistentDataPath, timeout);
        r->DispatchEventsInMainThread = mainThread;
        // Lets the cases of a loop write to the same file name again; the test for existing files
        // turns it off.
        r->OverwriteIfExists = true;
        r->Succeded.Add([this] { Note("succeeded"); });
        r->Failed.Add([this] { Note("failed"); });
        r->Executed.Add([this] { Note("executed"); });
        r->DownloadProgressChangedTo.Add([this](float) { Note("progress"); });
        return r;
    }
    // Takes the lock because events can arrive on worker threads. Both lists grow together, so
    // threads[i] is the thread that ran events[i].
    void Note(const std::string& what) {
        std::lock_guard lock(mutex);
        events.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
    // Relies on "executed" being the last event of a download. Clear events before the next
    // request, or this is true at once from the previous one.
    bool Ended() {
        std::lock_guard lock(mutex);
        return !events.empty() && events.back() == "executed";
    }
    // Progress events are dropped because their number depends on how the transfer is split up.
    std::vector<std::string> Outcome() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "progress") out.push_back(e);
        return out;
    }
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
};

TEST(FileDownloaderStatusCodeTest, HttpStatusesAndFileCodesMapByTheirTables) {
    // The pairs sit on the edges of the ranges: 200 to 299 is success, 500 to 599 a server error,
    // and the other values, even 100, 600 and -1, count as 400.
    const std::pair<int, int> http[] = {{100, 400}, {199, 400}, {200, 0},   {299, 0},
                                        {300, 400}, {404, 400}, {499, 400}, {500, 500},
                                        {503, 500}, {599, 500}, {600, 400}, {-1, 400}};
    for (const auto& [status, code] : http)
        EXPECT_EQ(FileDownloaderStatusCode::AnalyzeHttpStatusCode(status), code) << status;
    // A timeout, 2, becomes the general error 1, and so do unlisted codes such as 3 and -5. 402
    // also gives 1, although it has a message of its own as an asset code, because it is not a
    // downloader code.
    const std::pair<int, int> asset[] = {{0, 0},     {1, 1},     {2, 1},     {100, 100},
                                         {102, 100}, {101, 101}, {400, 400}, {401, 401},
                                         {500, 500}, {3, 1},     {-5, 1},    {402, 1}};
    for (const auto& [file, code] : asset)
        EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(file), code) << file;
    EXPECT_EQ(*FileDownloaderStatusCode::GetMessage(2), "Request timed out.");
    // A code without a message gives an empty result, so test it before dereferencing.
    EXPECT_FALSE(FileDownloaderStatusCode::GetMessage(3));
    EXPECT_EQ(*AssetsRequestStatusCode::GetMessage(402),
              "Already downloading the assets resource by another request.");
    EXPECT_FALSE(AssetsRequestStatusCode::GetMessage(403));
}

TEST_F(FileDownloadTest, ServerAnswersGiveTheirCodesAndNoPartialFileIsLeft) {
    Serve("ok.bin", std::string(5000, 'x'));
    Serve("short.bin", std::string(5000, 's'));
    Serve("moved.bin", "moved here");
    server.SetStatus("/missing.bin", 404);
    server.SetStatus("/busy.bin", 503);
    server.SetShortBody("/short.bin", true);
    server.SetRedirect("/hop", "/moved.bin");
    server.SetRedirect("/escape", "file:///etc/hostname");
    struct Case {
        const char* path;
        int code;
        const char* body;  // the file's content after the download; null: no file
    };
    const Case cases[] = {
        {"/ok.bin", 0, nullptr},     {"/missing.bin", 400, nullptr},
        {"/busy.bin", 500, nullptr}, {"/short.bin", 1, nullptr},  // a transfer error with a 200 answer
        {"/hop", 0, "moved here"},   {"/escape", 400, nullptr},   // only http and https, also after redirects
    };
    for (const auto& c : cases) {
        events.clear();
        // Gives names such as "dl/ok.bin". Nothing here creates the dl folder, so the successful
        // cases also show that the request makes it.
        const std::string file = std::string("dl") + c.path;
        auto r = Request(server.url() + c.path, file);
        r->StartDownload();
        ASSERT_TRUE(Pump([&] { return Ended(); })) << c.path;
        EXPECT_EQ(r->StatusCode(), c.code) << c.path;
        // Completed means ended, not succeeded: it holds for the failed cases too.
        EXPECT_TRUE(r->Completed());
        EXPECT_EQ(Outcome(), (std::vector<std::string>{c.code == 0 ? "succeeded" : "failed", "executed"}))
            << c.path;
        // The data is gathered under a ".part" name, and neither outcome may leave that file
        // behind.
        EXPECT_FALSE(DataExists(file + ".part")) << c.path;
        if (c.code == 0) {
            // A success with a null body stands for the 5000 'x' bytes of ok.bin.
            EXPECT_EQ(ReadData(file), c.body ? std::string(c.body) : std::string(5000, 'x')) << c.path;
        } else {
            EXPECT_FALSE(DataExists(file)) << c.path;
            EXPECT_FALSE(r->Error().empty()) << c.path;
        }
    }
}

TEST_F(FileDownloadTest, ABodyPastTheBoundFailsAtItAndLeavesNoFile) {
    // 64 << 10 is 65536 bytes. fits.bin has exactly that size and passes, so the limit is
    // inclusive; declared.bin has 262144 and fails.
    constexpr std::int64_t kBound = 64 << 10;
    Serve("fits.bin", std::string(kBound, 'f'));
    Serve("declared.bin", std::string(4 * kBound, 'd'));  // its length says too much at once
    Serve("endless.bin", std::string(1000, 'e'));
    server.SetEndless("/endless.bin", true);  // chunked, never ends
    const std::pair<const char*, int> cases[] = {{"fits.bin", 0}, {"declared.bin", 1}, {"endless.bin", 1}};
    for (const auto& [name, code] : cases) {
        events.clear();
        auto r = Request(server.url() + "/" + name, name);
        // The limit is set on the request's own client before the start, so it applies to this
        // download alone.
        r->Client().SetMaxBytes(kBound);
        r->StartDownload();
        ASSERT_TRUE(Pump([&] { return Ended(); })) << name;
        // A transfer error with a 2xx answer, as the cut-short body above.
        EXPECT_EQ(r->StatusCode(), code) << name;
        EXPECT_EQ(Outcome(), (std::vector<std::string>{code == 0 ? "succeeded" : "failed", "executed"}))
            << name;
        EXPECT_FALSE(DataExists(std::string(name) + ".part")) << name;
        if (code == 0) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print 64 KB of text.
            EXPECT_TRUE(ReadData(name) == std::string(kBound, 'f'));
        } else {
            EXPECT_EQ(r->Error(), "The download exceeds its limit of 65536 bytes.") << name;
            EXPECT_FALSE(DataExists(name)) << name;
        }
    }
    // The bound is a setting with a default; a value below 1 keeps it.
    auto r = Request(server.url() + "/fits.bin", "x");
    EXPECT_EQ(r->Client().MaxBytes(), Palvorn::Assets::CoreWebClient::DefaultMaxBytes);
    // Zero is ignored rather than read as "no limit" or "nothing allowed".
    r->Client().SetMaxBytes(0);
    EXPECT_EQ(r->Client().MaxBytes(), Palvorn::Assets::CoreWebClient::DefaultMaxBytes);
}

TEST_F(FileDownloadTest, AnExistingFileIsKeptWithoutOverwriteAndNothingIsRequested) {
    WriteData("keep.bin", "mine");
    Serve("keep.bin", "theirs");
    auto r = Request(server.url() + "/keep.bin", "keep.bin");
    r->OverwriteIfExists = false;
    r->StartDownload();
    // There is no Pump before this check: a refusal at the start reports its events inside
    // StartDownload, even though the request asks for delivery through the main thread's queue.
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed", "executed"}));  // at once, on this thread
    EXPECT_EQ(r->StatusCode(), FileDownloaderStatusCode::FileAlreadyExist);
    EXPECT_EQ(r->Error(),
              "Destination target file (" + folders.dataPath() +
                  "/keep.bin) exists. Set OverwriteIfExists to true, if you want to enable file overwrites.");
    EXPECT_EQ(ReadData("keep.bin"), "mine");
    // Shows that the check for the file comes before any network traffic.
    EXPECT_EQ(server.TotalRequests(), 0);
}

TEST_F(FileDownloadTest, LocalWriteFailuresTellDiskFullFromOtherErrors) {
    Serve("a.bin", "abc");
    // A full disk and an exhausted quota share code 101; another write error, here EIO, is the
    // general 100.
    const std::pair<int, int> cases[] = {{ENOSPC, 101}, {EDQUOT, 101}, {EIO, 100}};
    for (const auto& [error, code] : cases) {
        events.clear();
        // The log outlives one case, so the message of the ENOSPC run would otherwise satisfy the
        // check for EDQUOT.
        log.Clear();
        engine::HttpDownload::FailWritesWith(error);
        auto r = Request(server.url() + "/a.bin", "full/a.bin");
        r->StartDownload();
        const bool ended = Pump([&] { return Ended(); });
        // The injected error is static state shared by all downloads. It is reset before the
        // ASSERT, which may leave the test, so that later tests do not inherit it.
        engine::HttpDownload::FailWritesWith(0);
        ASSERT_TRUE(ended);
        EXPECT_EQ(r->StatusCode(), code) << error;
        if (code == 101) {
            EXPECT_EQ(r->Error(), "There is no space on the disk to download the file");
            EXPECT_TRUE(log.contains("Can't start download, because disk is full"));
        } else {
            // rfind with position 0 only matches at the front, so this checks the prefix and
            // leaves the rest of the message open.
            EXPECT_EQ(r->Error().rfind("Unhandled IO exception during file download.\n", 0), 0u)
                << r->Error();
        }
        EXPECT_FALSE(DataExists("full/a.bin"));
    }
    // The destination's folder cannot be made (a file stands in its way): failed at the start.
    events.clear();
    // With a regular file named "blocked", the folder for "blocked/a.bin" cannot be created. The
    // failure comes before the transfer, so its events have arrived by the time StartDownload
    // returns.
    WriteData("blocked", "a file");
    auto r = Request(server.url() + "/a.bin", "blocked/a.bin");
    r->StartDownload();
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed", "executed"}));
    EXPECT_EQ(r->StatusCode(), 100);
    EXPECT_EQ(r->Error().rfind("Unhandled IO exception during file download.\n", 0), 0u);
}

TEST_F(FileDownloadTest, AStallFailsAsTimedOutOnceWhileProgressRestartsTheCount) {
    Serve("stall.bin", std::string(4000, 'x'));
    Serve("trickle.bin", std::string(6000, 'y'));
    // The server pauses for 2500 ms against a timeout of 1000 ms, so the timeout has to strike
    // during the pause.
    server.SetStall("/stall.bin", 2500);
    // Six pieces 600 ms apart: 3 s in all, never 1 s without progress.
    server.SetStall("/trickle.bin", 600, 6);
    auto stalled = Request(server.url() + "/stall.bin", "stall.bin", 1000);
    const auto started = std::chrono::steady_clock::now();
    stalled->StartDownload();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(stalled->StatusCode(), FileDownloaderStatusCode::Timeout);
    EXPECT_EQ(stalled->Error(), "Request timed out.");
    // The lower bound catches a timeout that fires early. The upper one leaves slack for a slow
    // machine.
    EXPECT_GE(took, std::chrono::milliseconds(1000));
    EXPECT_LT(took, std::chrono::milliseconds(3500));
    // Lets the worker finish and then drains the queue, so a second, late outcome of the same
    // request would show up in the next check.
    Palvorn::Assets::FileDownloadProcessor::WaitIdle();
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed", "executed"}));  // no completion follows
    EXPECT_FALSE(DataExists("stall.bin"));

    events.clear();
    auto trickle = Request(server.url() + "/trickle.bin", "trickle.bin", 1000);
    trickle->StartDownload();
    // The trickle alone takes about 3 s, so the usual bound of 5 s is raised to leave room.
    ASSERT_TRUE(Pump([&] { return Ended(); }, std::chrono::milliseconds(8000)));
    EXPECT_EQ(trickle->StatusCode(), 0) << trickle->Error();
    EXPECT_EQ(ReadData("trickle.bin"), std::string(6000, 'y'));

    // A timeout below 1 keeps the client's default.
    auto r = FileDownloadRequest::Create(server.url() + "/x", "x",
                                         Palvorn::Utilities::TargetDirectory::PersistentDataPath, -5);
    EXPECT_EQ(r->Client().Timeout(), 60000);
    r->Client().SetTimeout(0);
    EXPECT_EQ(r->Client().Timeout(), 60000);
}

TEST_F(FileDownloadTest, EventsRunOnWorkersOrOnTheMainThreadInTheirOrder) {
    // 3 << 20 is 3145728 bytes, sent in pieces with pauses so that progress is reported along the
    // way.
    Serve("big.bin", std::string(3 << 20, 'b'));
    server.SetStall("/big.bin", 50, 4);
    auto worker = Request(server.url() + "/big.bin", "w.bin", 0, false);
    worker->StartDownload();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    {
        // Held in a block of its own, because Note locks the same mutex during the second download
        // and std::mutex is not recursive.
        std::lock_guard lock(mutex);
        // The test body runs on the thread the fixture registered as the main one, so a different
        // id means a worker.
        for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
    }
    events.clear();
    threads.clear();
    auto main = Request(server.url() + "/big.bin", "m.bin", 0, true);
    main->StartDownload();
    // WaitIdle instead of Pump: it runs no frame, so the finished download's events must still be
    // in the queue. That is what the next check needs.
    Palvorn::Assets::FileDownloadProcessor::WaitIdle();
    EXPECT_TRUE(events.empty());  // waiting in the queue
    ThreadUtility::InvokeAwaitingCallbacks();
    // Taken only after the callbacks have run, since each of them locks this mutex in Note and
    // would block on it.
    std::lock_guard lock(mutex);
    for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    // At least one progress event plus the two closing ones. It also keeps the index size() - 2
    // below in range.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 2], "succeeded");
    EXPECT_EQ(events.back(), "executed");
    // Written as i + 2 < size() so that nothing is subtracted from an unsigned size. With 5 events
    // it checks indexes 0 to 2.
    for (std::size_t i = 0; i + 2 < events.size(); ++i) EXPECT_EQ(events[i], "progress");
    EXPECT_FLOAT_EQ(main->DownloadProgress(), 1.f);
}

TEST_F(FileDownloadTest, ACancelledTransferFailsAsCancelled) {
    Serve("slow.bin", std::string(2000, 'z'));
    server.SetStall("/slow.bin", 3000);
    auto r = Request(server.url() + "/slow.bin", "slow.bin");
    r->StartDownload();
    // Waits until some data has arrived, so that the cancel hits a running transfer and not one
    // that has yet to begin.
    ASSERT_TRUE(Pump([&] { return r->DownloadProgress() > 0; }));
    const auto started = std::chrono::steady_clock::now();
    r->CancelDownload();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    // The server pauses for 3000 ms, so ending within 1000 ms shows that a cancel does not sit out
    // the pause.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_EQ(r->StatusCode(), FileDownloaderStatusCode::WebRequestCanceled);
    EXPECT_EQ(r->Error(), "Request has been cancelled.");
    EXPECT_FALSE(DataExists("slow.bin"));
}

}  // namespace
