// The custom-event analytics client stand-in: one line per call in the shared events file, with
// the parameters in order and their kinds, the typed reports, the user id, a file that cannot be
// written, and the order of both channels' lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/analytics/AnalyticsClass.h"
#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

using engine::DTDAnalytics;
using engine::DTDCustomEventParameters;

namespace {

// Points the persistent data path at a fresh temporary folder and puts the saved path back at the
// end. Members go after the destructor body, so the folder is deleted only once the client is
// reset and the path restored.
class DTDAnalyticsTest : public ::testing::Test {
protected:
    DTDAnalyticsTest() {
        engine::Debug::SetEchoToStderr(false);
        savedPath_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        // The client's state is static, and the tests compare exact counts, so each has to start
        // from zero.
        DTDAnalytics::Reset();
    }
    ~DTDAnalyticsTest() override {
        DTDAnalytics::Reset();
        engine::Application::settings().persistentDataPath = savedPath_;
    }
    std::vector<nlohmann::json> Lines() const {
        // Lines are written behind the caller's back, so they are flushed before the file is read;
        // otherwise the number found would depend on timing.
        engine::AnalyticsEventFile::Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(folder / engine::AnalyticsEventFile::FileName);
        // parse throws on a line that is not valid JSON, a blank one included, so a damaged line
        // fails the test instead of being skipped.
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    // Flattens a parameter list into key:type:value items, each followed by a space, so that one
    // comparison covers order, kinds and values. dump() keeps the JSON quotes on strings, which is
    // why the expected texts hold escaped quotes.
    static std::string Params(const nlohmann::json& list) {
        std::string out;
        for (const auto& p : list)
            out += p["key"].get<std::string>() + ":" + p["type"].get<std::string>() + ":" +
                   p["value"].dump() + " ";
        return out;
    }

    std::string savedPath_;
    enginetest::TempFolder folder;
    engine::LogCapture log;
};

TEST_F(DTDAnalyticsTest, EachCallIsOneLineWithParametersInOrderAndTheirKinds) {
    DTDAnalytics::SetUserId("P1");
    DTDCustomEventParameters p;
    p.Add("z", "text");
    // 2^40 = 1099511627776 does not fit in 32 bits, so narrowing anywhere on the way to the file
    // would show.
    p.Add("a", std::int64_t{1} << 40);
    p.Add("m", 2.5);
    p.Add("z", true);  // a key twice stays twice, in order
    DTDAnalytics::CustomEvent("shop_opened", p);
    DTDAnalytics::Tutorial(-1);
    DTDAnalytics::LevelUp(4);
    DTDAnalytics::CurrentLevel(4);
    DTDAnalytics::CurrentBalance({{"coins", 120}, {"gems", 3}});
    DTDAnalytics::CurrencyAccrual("coins", 50, "task", engine::DTDAccrualType::Earned);
    DTDAnalytics::CurrencyAccrual("gems", 5, "shop", engine::DTDAccrualType::Bought);
    DTDAnalytics::VirtualCurrencyPayment("backpack_slot", "slot", 1, {{"gems", 10}});
    DTDAnalytics::RealCurrencyPayment("mer_purchase_1", 1.99, "gems_small", "EUR");

    const auto lines = Lines();
    // SetUserId takes a line of its own, so it and the nine reports after it make ten.
    ASSERT_EQ(lines.size(), 10u);
    for (const auto& l : lines) {
        EXPECT_EQ(l["channel"], "custom");
        EXPECT_EQ(l["userId"], "P1");
    }
    EXPECT_EQ(lines[0]["report"], "setUserId");
    EXPECT_EQ(lines[1]["report"], "customEvent");
    EXPECT_EQ(lines[1]["name"], "shop_opened");
    EXPECT_EQ(Params(lines[1]["parameters"]),
              "z:string:\"text\" a:long:1099511627776 m:double:2.5 z:bool:true ");
    const std::pair<std::size_t, const char*> reports[] = {
        {2, "step:long:-1 "},
        {3, "level:long:4 "},
        {4, "level:long:4 "},
        {6,
         "currencyName:string:\"coins\" currencyAmount:long:50 source:string:\"task\" "
         "accrualType:string:\"earned\" "},
        {7,
         "currencyName:string:\"gems\" currencyAmount:long:5 source:string:\"shop\" "
         "accrualType:string:\"bought\" "},
        {8, "purchaseId:string:\"backpack_slot\" purchaseType:string:\"slot\" purchaseAmount:long:1 "},
        {9,
         "orderId:string:\"mer_purchase_1\" price:double:1.99 productId:string:\"gems_small\" "
         "currencyCode:string:\"EUR\" "},
    };
    for (const auto& [i, text] : reports) EXPECT_EQ(Params(lines[i]["parameters"]), text) << i;
    EXPECT_EQ(lines[3]["report"], "levelUp");
    EXPECT_EQ(lines[4]["report"], "currentLevel");
    EXPECT_EQ(Params(lines[5]["resources"]), "coins:long:120 gems:long:3 ");
    EXPECT_EQ(Params(lines[8]["resources"]), "gems:long:10 ");

    // Lines() has already flushed, so the written count has caught up with the taken one.
    const auto st = DTDAnalytics::Snapshot();
    EXPECT_EQ(st.taken, 10);
    EXPECT_EQ(st.written, 10);
    EXPECT_EQ(st.userId, "P1");
}

TEST_F(DTDAnalyticsTest, AFileThatCannotBeWrittenKeepsTheCallsInMemoryWithOneError) {
    // A folder standing where the file belongs makes opening it for writing fail whatever rights
    // the user running the tests has.
    std::filesystem::create_directories(folder / engine::AnalyticsEventFile::FileName);  // a folder
    DTDAnalytics::CustomEvent("login", {});
    DTDAnalytics::CustomEvent("login", {});
    engine::AnalyticsEventFile::Flush();
    const auto st = DTDAnalytics::Snapshot();
    EXPECT_EQ(st.recent.size(), 2u);
    EXPECT_EQ(st.written, 0);
    // Both calls count as failures, yet the log below gets a single error, so a lasting fault does
    // not flood it.
    EXPECT_EQ(st.writeFailures, 2);
    EXPECT_EQ(log.count(engine::LogType::Error), 1u);
}

// The two channels share the file: their lines reach it in the order the calls were taken, also
// while the writer is still busy with an earlier line, and the count read afterwards has them all.
TEST_F(DTDAnalyticsTest, BothChannelsKeepTheOrderOfTheCallsWhileTheWriterIsBusy) {
    // The fixture resets only the custom channel, so this test clears the other one itself, before
    // and after.
    engine::AnalyticsClass::Reset();
    std::promise<void> release;
    // A shared future can be captured by copy, which a plain one cannot.
    std::shared_future<void> released = release.get_future().share();
    // Append takes a function that produces the line. This one blocks until released, which holds
    // the writer on the first line while the next two calls are taken.
    engine::AnalyticsEventFile::Append([released] {
        released.wait();
        return std::string(R"({"name":"first"})");
    });
    DTDAnalytics::CustomEvent("second", DTDCustomEventParameters{});
    engine::AnalyticsClass analytics;
    analytics.CallStatic("logEvent", {std::string("third")});
    // Has to come before Lines(): the flush in there waits for the writer, which is itself waiting
    // for this value, so the other order would hang.
    release.set_value();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "first");
    EXPECT_EQ(lines[1]["name"], "second");
    EXPECT_EQ(lines[2]["name"], "third");
    EXPECT_EQ(lines[2]["channel"], "analytics");
    // Each channel counts only its own lines. The one appended directly belongs to neither, so
    // three lines give 1 and 1.
    EXPECT_EQ(engine::AnalyticsClass::Snapshot().written, 1);
    EXPECT_EQ(DTDAnalytics::Snapshot().written, 1);
    engine::AnalyticsClass::Reset();
}

TEST_F(DTDAnalyticsTest, OnlyTheLastCallsStayInMemory) {
    for (int i = 0; i < 60; ++i) DTDAnalytics::LevelUp(i);
    const auto st = DTDAnalytics::Snapshot();
    ASSERT_EQ(st.recent.size(), DTDAnalytics::RecentLimit);
    // The levels run from 0 to 59, so an oldest kept value of 10 means that 0 to 9 were dropped
    // and 50 remain. The file, checked next, still has all 60.
    EXPECT_EQ(std::get<std::int64_t>(st.recent.front()->parameters.entries()[0].value), 10);
    EXPECT_EQ(Lines().size(), 60u);
}

}  // namespace
