// The custom-event channel's sender: parameter order and kinds, the two gates, the first
// provider, the switch record set once, and events before any switch record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"

using namespace tolvanne;
using engine::DTDAnalytics;
using Parameters = DTDSendAnalytics::Parameters;

namespace {

class DTDSendTest : public ::testing::Test {
protected:
    // The sender and the client keep static state, so both are reset before each test. The old
    // data path is saved before it is pointed at the temporary folder, which is already built
    // because members are constructed before this body runs.
    DTDSendTest() {
        engine::Debug::SetEchoToStderr(false);
        savedPath_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        DTDSendAnalytics::Reset();
        DTDAnalytics::Reset();
        config = e.CreateAsset<DTDAnalyticsConfig>("DTDAnalyticsConfig");
        config->configData.custom = true;
        config->configData.ads = true;
    }
    // This body runs while the engine and the folder still exist, so the static sender lets go of
    // the config before the engine that made it is destroyed.
    ~DTDSendTest() override {
        DTDAnalytics::Reset();
        DTDSendAnalytics::Reset();
        engine::Application::settings().persistentDataPath = savedPath_;
    }
    // "key:type:value" of every parameter of the last event taken.
    std::vector<std::string> Last() const {
        const auto st = DTDAnalytics::Snapshot();
        std::vector<std::string> out;
        // Calling back() on an empty list is undefined, so "nothing taken yet" comes out as an
        // empty list.
        if (st.recent.empty()) return out;
        for (const auto& p : st.recent.back()->parameters.entries()) {
            std::string value;
            std::visit(
                [&value](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // std::to_string has no overload for text, hence the branch. It turns a bool
                    // into 1 or 0 and gives a double six decimals, so 1.5 reads "1.500000".
                    if constexpr (std::is_same_v<T, std::string>)
                        value = v;
                    else
                        value = std::to_string(v);
                },
                p.value);
            out.push_back(p.key + ":" + engine::DTDCustomEventParameters::KindName(p.value) + ":" + value);
        }
        return out;
    }
    // A running total since the last reset; tests that send several events compare it before and
    // after each one.
    int Taken() const { return DTDAnalytics::Snapshot().taken; }

    std::string savedPath_;
    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    DTDAnalyticsConfig* config = nullptr;
};

TEST_F(DTDSendTest, UniversalFirstThenVersionAndPlatformThenTheCallersPairsInOrder) {
    DTDSendAnalytics::SetAnalytics(config);
    // Captured by reference, so the changes to 3 and 4 further down show when the provider is
    // called.
    std::int64_t days = 2;
    DTDSendAnalytics::RegisterUniversalParameter("play_days",
                                                 DTDSendAnalytics::LongProvider([&days] { return days; }));
    DTDSendAnalytics::RegisterUniversalParameter(
        "player_id", DTDSendAnalytics::TextProvider([] { return std::string("P1"); }));
    // A second long provider under a name already taken is ignored: the event below carries 3, not
    // 99, and the name list has play_days once.
    DTDSendAnalytics::RegisterUniversalParameter(
        "play_days", DTDSendAnalytics::LongProvider([] { return std::int64_t{99}; }));
    // One name in both maps: carried twice, the text one first.
    DTDSendAnalytics::RegisterUniversalParameter(
        "map_id", DTDSendAnalytics::TextProvider([] { return std::string("m"); }));
    DTDSendAnalytics::RegisterUniversalParameter(
        "map_id", DTDSendAnalytics::LongProvider([] { return std::int64_t{4}; }));

    // Runs through the value kinds a caller can pass. A 32-bit integer goes out as a long, and 1
    // << 40 doesn't fit in 32 bits, so a narrowing on the way would show.
    const Parameters caller = {{"source", std::string("shop")},
                               {"amount", std::int32_t{5}},
                               {"balance", std::int64_t{1} << 40},
                               {"price", 1.5},
                               {"is_chest", true},
                               {"ratio", 0.5f},                    // single precision: left out
                               {"count", std::uint32_t{3}},        // unsigned: left out
                               {"value", std::monostate{}},        // no value: skipped
                               {"source", std::string("again")}};  // a key twice stays twice
    days = 3;
    DTDSendAnalytics::SendAnalytics(EventTable::currency_spent, caller);
    // Text parameters come before long ones, each group in order of registration: player_id
    // precedes map_id, which sorting would turn round. Four universal entries, version and
    // platform, and six of the caller's nine pairs make twelve.
    EXPECT_EQ(Last(), (std::vector<std::string>{
                          "player_id:string:P1", "map_id:string:m", "play_days:long:3", "map_id:long:4",
                          "app_version:string:" + engine::Application::version(),
                          "platform:string:" + engine::Application::platform(), "source:string:shop",
                          "amount:long:5", "balance:long:1099511627776", "price:double:1.500000",
                          "is_chest:bool:1", "source:string:again"}));
    EXPECT_EQ(DTDAnalytics::Snapshot().recent.back()->name, "currency_spent");
    days = 4;  // read anew for every event
    DTDSendAnalytics::SendAnalytics("play_click");
    // Index 2 is the first long parameter, after the two text ones.
    EXPECT_EQ(Last()[2], "play_days:long:4");
    EXPECT_EQ(Last().size(), 6u);  // an absent map: the universal ones, version and platform only
    // Names are listed in the order in which they are sent, and map_id appears twice because the
    // text and long maps are checked for duplicates separately.
    EXPECT_EQ(DTDSendAnalytics::UniversalParameterNames(),
              (std::vector<std::string>{"player_id", "map_id", "play_days", "map_id"}));
}

TEST_F(DTDSendTest, CustomGatesEveryEventButAdWhichAdsGates) {
    DTDSendAnalytics::SetAnalytics(config);
    struct Case {
        bool custom, ads;
        int adSent, otherSent;
    };
    // All four settings of the two switches. In the second row custom is off and ads on, so the ad
    // event passes and login is dropped: ad doesn't need custom as well.
    const Case cases[] = {{true, true, 1, 1}, {false, true, 1, 0}, {true, false, 0, 1}, {false, false, 0, 0}};
    for (const Case& c : cases) {
        config->configData.custom = c.custom;
        config->configData.ads = c.ads;
        // Events of earlier rows stay in the total, so each send is measured from a fresh reading.
        int before = Taken();
        DTDSendAnalytics::SendAnalytics(EventTable::ad, {{"ad_type", std::string("rv")}});
        EXPECT_EQ(Taken() - before, c.adSent) << c.custom << c.ads;
        before = Taken();
        DTDSendAnalytics::SendAnalytics(EventTable::login);
        EXPECT_EQ(Taken() - before, c.otherSent) << c.custom << c.ads;
    }
    // The record in force: a forced default wins over the working record.
    config->configData.custom = true;
    // The working record has custom on and the default has it off, so a dropped login can only
    // come from the default being in force.
    config->forceUseDefault = true;
    config->configDataDefault.custom = false;
    const int before = Taken();
    DTDSendAnalytics::SendAnalytics(EventTable::login);
    EXPECT_EQ(Taken(), before);
}

// Three sends give two warnings, since the repeated login is silent.
TEST_F(DTDSendTest, BeforeAnySwitchRecordEventsAreDroppedWithOneWarningPerName) {
    DTDSendAnalytics::SendAnalytics("login");
    DTDSendAnalytics::SendAnalytics("login");
    DTDSendAnalytics::SendAnalytics("ad");
    EXPECT_EQ(Taken(), 0);
    EXPECT_EQ(log.count(engine::LogType::Warning), 2u);
    EXPECT_TRUE(log.contains("Event login dropped"));
    DTDSendAnalytics::SetAnalytics(config);
    DTDSendAnalytics::SendAnalytics("login");
    // One, not four: the dropped events weren't queued for the moment a record arrives.
    EXPECT_EQ(Taken(), 1);
}

TEST_F(DTDSendTest, TheFirstSwitchRecordStays) {
    // Had this record replaced the first, the login below would be dropped, so the count checks
    // the behaviour as well as the pointer.
    auto* other = e.CreateAsset<DTDAnalyticsConfig>("Other");  // all switches off
    DTDSendAnalytics::SetAnalytics(config);
    DTDSendAnalytics::SetAnalytics(other);
    EXPECT_EQ(DTDSendAnalytics::analyticsConfig(), config);
    DTDSendAnalytics::SendAnalytics("login");
    EXPECT_EQ(Taken(), 1);
}

TEST_F(DTDSendTest, TheSwitchRecordReadsItsRemoteValue) {
    // The remote value is the record's JSON with the switches' names.
    DTDData on;
    on.custom = on.login = on.map_unlocked = true;
    const std::string json = DTDAnalyticsConfig::Serialize(on);
    // Switches that are off are written too, so the text holds the full record and not just what
    // differs from the default.
    EXPECT_NE(json.find("\"map_unlocked\":true"), std::string::npos);
    EXPECT_NE(json.find("\"virtualCurrencyPayment\":false"), std::string::npos);
    EXPECT_TRUE(config->Deserialize(json));
    EXPECT_TRUE(config->Data().login);
    // The fixture had turned ads on. False here shows that the parsed record replaces the old one
    // as a whole instead of being merged into it.
    EXPECT_FALSE(config->Data().ads);
    // An empty object parses into a record with every switch off. Refusing it keeps such a value
    // from silencing the channel.
    EXPECT_FALSE(config->Deserialize("{}"));  // all-default: refused, the record kept
    EXPECT_TRUE(config->Data().login);
}

}  // namespace
