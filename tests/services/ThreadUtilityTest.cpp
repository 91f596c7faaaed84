// Main-thread dispatch: immediate runs, the queue under concurrent appends, worker outcomes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ServiceCoreTestSupport.h"
#include "engine/diag/Debug.h"
#include "services/base/TaskCanceledException.h"
#include "services/base/ThreadAbortException.h"
#include "services/core/host/ThreadUtility.h"

using Palvorn::Utilities::TaskCanceledException;
using Palvorn::Utilities::ThreadAbortException;
using Palvorn::Utilities::ThreadUtility;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// TheDispatcherWarningIsLoggedUntilTheFirstDrain looks for this text in the log, so a change to
// the warning's wording has to be made here too.
const char* const kNeverDispatched =
    "The main thread dispatcher method was never called. Make sure that the method "
    "ThreadUtility.InvokeAwaitingCallbacks is invoked, or that EngineHost service is installed for Orvane.";

// The main thread id and the callback queue belong to the process, not to a test, so the
// constructor puts both into a known state before each case.
class ThreadUtilityTest : public ::testing::Test {
protected:
    ThreadUtilityTest() {
        engine::Debug::SetEchoToStderr(false);
        // The thread that constructs the fixture also runs the test body, so from here on the test
        // body counts as the main thread.
        ThreadUtility::SetMainThreadId();
        ThreadUtility::InvokeAwaitingCallbacks();  // nothing left over from another case
    }
    ~ThreadUtilityTest() override { engine::Debug::SetEchoToStderr(true); }
    engine::LogCapture log;
    servicecoretest::CapturedLog captured;
};

// Runs in a fresh process, before anything recorded the main thread or drained the queue.
class FreshProcessTest : public ::testing::Test {
protected:
    // The "threadsafe" style runs the binary again for the death test instead of only forking, so
    // the child starts with untouched statics. The fixture stays apart from ThreadUtilityTest
    // because that constructor records the main thread and drains the queue.
    FreshProcessTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ThreadUtilityTest, OnTheMainThreadTheCallbackRunsBeforeTheCallReturns) {
    std::vector<std::string> order;
    ThreadUtility::ExecuteOnMainThread([&] { order.push_back("callback"); });
    order.push_back("returned");
    EXPECT_THAT(order, ElementsAre("callback", "returned"));
    EXPECT_TRUE(ThreadUtility::IsMainThread());
    ThreadUtility::ExecuteOnMainThread({});  // an absent callback is ignored
}

// The callback writes ranOn through a reference, and the worker is joined before the drain, so no
// two threads touch ranOn or workerSawMain at once.
TEST_F(ThreadUtilityTest, FromAnotherThreadTheCallbackWaitsForTheDrainAndRunsOnTheMainThread) {
    std::thread::id ranOn;
    // Starts as true so that the check below fails if the worker never stores its answer.
    bool workerSawMain = true;
    std::thread worker([&] {
        workerSawMain = ThreadUtility::IsMainThread();
        ThreadUtility::ExecuteOnMainThread([&] { ranOn = std::this_thread::get_id(); });
    });
    worker.join();
    EXPECT_FALSE(workerSawMain);
    // A default-constructed id stands for no thread, so equality here means the callback has not
    // run yet.
    EXPECT_EQ(ranOn, std::thread::id());
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Eight workers append 4000 callbacks each, 32000 in total, while this thread keeps draining. The
// order between threads is left open; within one thread it has to be 0 to 3999.
TEST_F(ThreadUtilityTest, ConcurrentAppendsWhileDrainingLoseNothingAndKeepEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kEach = 4000;
    std::vector<std::vector<int>> seen(kThreads);  // written on the main thread only
    // Counts the workers still appending. Each one lowers it after its last append, which lets the
    // drain loop below overlap with the appends and still end.
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The other
        // locals are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                ThreadUtility::ExecuteOnMainThread([&seen, t, i] { seen[t].push_back(i); });
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) ThreadUtility::InvokeAwaitingCallbacks();
    for (auto& th : threads) th.join();
    // A worker may append its last callbacks after the loop's final drain began and then lower the
    // counter, so one more drain after the joins is needed to collect them.
    ThreadUtility::InvokeAwaitingCallbacks();
    std::vector<int> expected(kEach);
    for (int i = 0; i < kEach; ++i) expected[i] = i;
    for (int t = 0; t < kThreads; ++t) EXPECT_THAT(seen[t], ElementsAreArray(expected)) << "thread " << t;
}

// A drain has to work on the batch it found at its start. If it also took entries added meanwhile,
// a callback that queues itself again could keep it from ending.
TEST_F(ThreadUtilityTest, CallbacksQueuedDuringADrainWaitForTheNextOne) {
    std::vector<std::string> order;
    auto queueFromWorker = [](std::function<void()> fn) {
        // Going through another thread forces queuing, since a call from the main thread would run
        // at once. The join inside the same statement keeps the reference to fn valid until the
        // append is done.
        std::thread([&] { ThreadUtility::ExecuteOnMainThread(fn); }).join();
    };
    // The inner append happens on a second thread while the main thread is inside the drain and
    // waits in join. If the drain held the queue's lock while running callbacks, this would
    // deadlock.
    queueFromWorker([&] {
        order.push_back("first");
        queueFromWorker([&] { order.push_back("queued meanwhile"); });
    });
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_THAT(order, ElementsAre("first"));
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_THAT(order, ElementsAre("first", "queued meanwhile"));
}

TEST_F(ThreadUtilityTest, AFailingCallbackIsLoggedAndTheRestOfTheBatchRuns) {
    int ran = 0;
    // One worker queues both callbacks, so the throwing one comes first and the counter shows
    // whether the drain went on after it.
    std::thread([&] {
        ThreadUtility::ExecuteOnMainThread([] { throw std::runtime_error("broken callback"); });
        ThreadUtility::ExecuteOnMainThread([&] { ++ran; });
    }).join();
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.contains("broken callback"));
}

// The callbacks add 1 and 10, so the total tells which ran: 1 for kept alone, 10 for dropped
// alone, 11 for both. It also shows that AddAwaitingCallback queues on the main thread, since an
// immediate run would give 11.
TEST_F(ThreadUtilityTest, RemovingAQueuedCallbackDropsIt) {
    int ran = 0;
    // Both actions are named because removal has to be given the same action that was added.
    const Palvorn::Action kept = Palvorn::MakeAction([&] { ran += 1; });
    const Palvorn::Action dropped = Palvorn::MakeAction([&] { ran += 10; });
    ThreadUtility::AddAwaitingCallback(kept);
    ThreadUtility::AddAwaitingCallback(dropped);
    ThreadUtility::RemoveAwaitingCallback(dropped);
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(ran, 1);
}

TEST_F(FreshProcessTest, BeforeTheMainThreadIsRecordedEveryCallIsQueued) {
    // The block runs in the child process, where a failed expectation would not reach the parent.
    // The result is therefore folded into the exit code, 0 for success.
    EXPECT_EXIT(
        {
            bool ran = false;
            ThreadUtility::ExecuteOnMainThread([&] { ran = true; });
            const bool queued = !ran && !ThreadUtility::IsMainThread();
            ThreadUtility::InvokeAwaitingCallbacks();
            std::exit(queued && ran ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Two calls before the drain have to give two warnings, although the main thread is already
// recorded. The third call comes after the drain, so the count has to stay at 2.
TEST_F(FreshProcessTest, TheDispatcherWarningIsLoggedUntilTheFirstDrain) {
    EXPECT_EXIT(
        {
            engine::Debug::SetEchoToStderr(false);
            servicecoretest::CapturedLog log;
            using Palvorn::FilteredLogger::Severity;
            ThreadUtility::SetMainThreadId();
            ThreadUtility::ExecuteOnMainThread([] {});
            ThreadUtility::ExecuteOnMainThread([] {});
            const size_t before = log.count(Severity::Warning);
            ThreadUtility::InvokeAwaitingCallbacks();
            ThreadUtility::ExecuteOnMainThread([] {});
            const bool ok =
                before == 2 && log.count(Severity::Warning) == 2 && log.contains(kNeverDispatched);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Worker outcomes: the logged lines and whether the callback ran (always on the worker).
struct WorkerCase {
    // Serves three purposes: the thread name inside the expected log lines, the printed parameter
    // and the suffix of the test name.
    const char* name;
    std::function<void()> target;
    // The complete expected log in order; an additional line fails the case as well.
    std::vector<std::string> lines;
    bool callback;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it the parameter would be
// printed as raw bytes.
void PrintTo(const WorkerCase& c, std::ostream* os) {
    *os << c.name;
}

// ThreadUtilityTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WorkerOutcomeTest : public ThreadUtilityTest, public ::testing::WithParamInterface<WorkerCase> {};

TEST_P(WorkerOutcomeTest, LogsTheOutcomeAndCallsBackOnTheWorker) {
    const WorkerCase& c = GetParam();
    std::thread::id callbackOn;
    std::thread worker =
        ThreadUtility::RunMethodInThread(c.name, c.target, [&] { callbackOn = std::this_thread::get_id(); });
    // The id has to be read before join, because a joined std::thread reports the default id.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_THAT(captured.messages(), ElementsAreArray(c.lines));
    if (c.callback)
        EXPECT_EQ(callbackOn, workerId);
    else
        EXPECT_EQ(callbackOn, std::thread::id());
}

// The last argument turns each name into a test name suffix, so names have to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, WorkerOutcomeTest,
    ::testing::Values(WorkerCase{"Succeeds",
                                 [] {},
                                 {"[Thread / Succeeds] Started", "[Thread / Succeeds] Result: Success"},
                                 true},
                      WorkerCase{"Fails",
                                 [] { throw std::runtime_error("disk full"); },
                                 {"[Thread / Fails] Started", "Exception while executing thread:\ndisk full",
                                  "[Thread / Fails] Result: Unexpected error"},
                                 true},
                      WorkerCase{"Aborts",
                                 [] { throw ThreadAbortException(); },
                                 {"[Thread / Aborts] Started", "Thread aborted while executing Aborts",
                                  "[Thread / Aborts] Result: Aborted"},
                                 true},
                      WorkerCase{"Nested",
                                 [] {
                                     // throw_with_nested stores the exception being handled, so it
                                     // has to be called inside the catch block. The outer type is
                                     // runtime_error, and the expected lines show that the abort
                                     // inside it decides the outcome.
                                     try {
                                         throw ThreadAbortException();
                                     } catch (...) {
                                         std::throw_with_nested(std::runtime_error("while loading"));
                                     }
                                 },
                                 {"[Thread / Nested] Started",
                                  "Thread aborted with nested exception while executing Nested",
                                  "[Thread / Nested] Result: Aborted with nested exception"},
                                 true},
                      WorkerCase{"Absent", nullptr, {"Target method passed to the thread is null"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreadUtilityTest, AnAsyncTargetReportsOnceItsTaskHasEnded) {
    std::promise<void> gate;
    // A shared_future can be copied into both lambdas by value, which a plain future does not
    // allow.
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> called{false};
    std::thread worker = ThreadUtility::RunMethodInThreadAsync(
        "Loads",
        [opened] {
            // launch::async makes the task start on its own thread at once; a deferred task would
            // not start until someone waited for it.
            return std::async(std::launch::async, [opened] {
                opened.wait();
                throw TaskCanceledException();
            });
        },
        [&] { called = true; });
    // Gives a premature report time to show up. A slow machine cannot fail the checks below,
    // because the task stays blocked until the gate opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A non-fatal check is needed here: returning early would destroy a joinable std::thread,
    // which terminates the process.
    EXPECT_FALSE(called.load());  // still awaited: no result line yet
    EXPECT_FALSE(captured.contains("Result"));
    // Has to come before join, since the worker ends only after the task does.
    gate.set_value();
    worker.join();
    EXPECT_TRUE(called.load());
    EXPECT_THAT(captured.messages(),
                ElementsAre("[Thread / Loads] Started", "[Thread / Loads] Result: Async task cancelled."));
}

}  // namespace
