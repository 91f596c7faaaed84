// The console log: literal messages, severities, context objects, capture and threads.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using ::testing::ElementsAre;

namespace {

// Writes messages to the console log and reads them back through captures or a log file. The base
// fixture's capture, log_, is alive during each test and collects what is logged, so a test logs
// first and then inspects its entries. Each entry carries the text, the severity and the instance
// id of the context object.
class DebugTest : public CoreTest {};

TEST_F(DebugTest, MessagesAreKeptExactlyAsGiven) {
    // Samples that a markup filter, a format call or a C string would change. The last needs its
    // explicit length of 10 (3 + 1 + 6), or it would end at the embedded nul.
    const std::string messages[] = {
        "<color=red>Error</color> in <b>bold</b>",
        "{} {0} %s %d %n",
        "line one\nline two\ttabbed",
        "Grüße, 合并 ✓",
        "",
        std::string("nul\0inside", 10),
    };
    for (const std::string& m : messages) Debug::Log(m);
    std::vector<std::string> got = log_.messages();
    // Comparing whole vectors also checks the count, so the empty message must have its own entry.
    EXPECT_EQ(got, std::vector<std::string>(std::begin(messages), std::end(messages)));
}

TEST_F(DebugTest, EachCallLogsItsSeverity) {
    struct Case {
        // Default arguments are not part of a function pointer's type, so the context has to be
        // passed explicitly below.
        void (*log)(std::string_view, const Object*);
        LogType type;
    };
    const Case cases[] = {{&Debug::Log, LogType::Log},
                          {&Debug::LogWarning, LogType::Warning},
                          {&Debug::LogError, LogType::Error},
                          {&Debug::LogException, LogType::Exception}};
    for (const Case& k : cases) {
        log_.clear();
        k.log("message", nullptr);
        ASSERT_EQ(log_.entries().size(), 1u);
        EXPECT_EQ(log_.entries()[0].type, k.type);
        EXPECT_EQ(log_.count(k.type), 1u);
    }
    Debug::Write(LogType::Assert, "asserted");
    EXPECT_EQ(log_.count(LogType::Assert), 1u);
}

TEST_F(DebugTest, ContextObjectIsRecordedByInstanceId) {
    auto* g = GameObject::Create("ctx");
    Debug::LogWarning("with context", g);
    Debug::Log("without");
    const auto entries = log_.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].contextInstanceId, g->GetInstanceID());
    EXPECT_EQ(entries[0].message, "with context");  // the context is not folded into the message
    // An id of 0 means that no context was given.
    EXPECT_EQ(entries[1].contextInstanceId, 0);
}

TEST_F(DebugTest, CaptureSeesOnlyLinesWrittenWhileItLives) {
    Debug::Log("before");
    // Held in an optional so that reset() can end the capture in the middle of the test.
    std::optional<LogCapture> inner;
    inner.emplace();
    Debug::Log("during");
    EXPECT_THAT(inner->messages(), ElementsAre("during"));
    EXPECT_TRUE(inner->contains("dur"));
    EXPECT_FALSE(inner->contains("before"));
    inner.reset();
    Debug::Log("after");
    // The outer capture also got "during": a nested capture copies lines and does not take them
    // away.
    EXPECT_THAT(log_.messages(), ElementsAre("before", "during", "after"));
    log_.clear();
    EXPECT_TRUE(log_.messages().empty());
}

TEST_F(DebugTest, ConcurrentLoggingLosesAndMixesNothing) {
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    {
        // jthread joins in its destructor, so the end of this block guarantees that all writers
        // are finished before the entries are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) {
                    const std::string m = "t" + std::to_string(t) + ":" + std::to_string(i);
                    if (i % 2)
                        Debug::LogWarning(m);
                    else
                        Debug::Log(m);
                }
            });
        // A capture made and dropped while the threads write.
        for (int i = 0; i < 20; ++i) {
            LogCapture transient;
            std::this_thread::yield();
        }
    }
    const auto entries = log_.entries();
    ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kLines));
    // The next line number expected from each thread. Threads may interleave freely, but each
    // one's own lines must count up from 0 without a gap.
    std::vector<int> next(kThreads, 0);
    for (const auto& e : entries) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(e.message.c_str(), "t%d:%d", &t, &i), 2) << e.message;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << "lines of one thread stay in order";
        EXPECT_EQ(e.type, i % 2 ? LogType::Warning : LogType::Log);
        // sscanf ignores anything after the second number, so rebuilding the text catches a line
        // with another's tail attached.
        EXPECT_EQ(e.message, "t" + std::to_string(t) + ":" + std::to_string(i));
    }
    // Odd lines are warnings: 200 of 400 per thread, 1600 in all.
    EXPECT_EQ(log_.count(LogType::Warning), static_cast<size_t>(kThreads * kLines / 2));
}

TEST_F(DebugTest, LogFileGetsEveryLineWithItsSeverity) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tolvanne-log-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    Debug::SetLogFile(file.string());
    Debug::LogError("<i>broken</i>");
    Debug::Log("fine");
    // File output ends here, so the next message must be missing from what is read back.
    Debug::SetLogFile("");
    Debug::Log("not in the file");
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    // Plain Log lines are labelled Info in the file, and markup is written through unchanged.
    EXPECT_EQ(all.str(), "[Error] <i>broken</i>\n[Info] fine\n");
    std::filesystem::remove(file);
}

}  // namespace
