/*
 * Exercises ScriptableConfig through a five-field test record: which texts Deserialize accepts,
 * which of the two records ConfigData() then returns, and what is raised and logged. The fixture
 * gives the asset a working record and a fallback with different contents, and collects success
 * and failure events in a list. Blank text switches reads to the fallback, rejected text changes
 * nothing, and accepted text replaces the working record. The last test uses no fixture and loads
 * a real configuration asset from content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"

using namespace tolvanne;

namespace {

struct TuningData {
    int count = 0;
    float rate = 0;
    bool enabled = false;
    std::string label;
    std::vector<int> steps;
    TOLVANNE_RECORD(TuningData, count, rate, enabled, label, steps)
};

class TuningConfig : public ScriptableConfig<TuningData> {};

class ScriptableConfigTest : public ::testing::Test {
protected:
    ScriptableConfigTest() {
        engine::Debug::SetEchoToStderr(false);
        config = e.CreateAsset<TuningConfig>("TuningConfig");
        config->configID = "TuningConfig";
        // The two records differ in every field, so a single value tells which one answered: a
        // label of "edited" is the working record, "fallback" the default.
        config->configData = {7, 0.5f, true, "edited", {1, 2}};
        config->configDataDefault = {3, 0.25f, false, "fallback", {9}};
        config->onDeserializedSuccess.Add([this] { events.push_back("success"); });
        config->onDeserializedFailure.Add([this] { events.push_back("failure"); });
    }

    engine::Engine e;
    engine::LogCapture log;
    TuningConfig* config = nullptr;
    // Outcomes in the order they were raised. Comparing the whole list with one entry also proves
    // that the event fired exactly once and that the other one did not.
    std::vector<std::string> events;
};

TEST_F(ScriptableConfigTest, BlankValuesSwitchToTheFallbackForGood) {
    for (const char* blank : {"", " ", "\t\r\n "}) {
        SCOPED_TRACE(std::string("'") + blank + "'");
        // The previous blank value left this flag true, so it must be reset or the check below
        // would pass without Deserialize doing anything.
        config->forceUseDefault = false;
        events.clear();
        EXPECT_FALSE(config->Deserialize(blank));
        EXPECT_TRUE(config->forceUseDefault);
        EXPECT_EQ(config->ConfigData().label, "fallback");
        // The switch only changes what ConfigData() returns; the working record itself is not
        // overwritten.
        EXPECT_EQ(config->configData.label, "edited");
        EXPECT_FALSE(config->Inited());
        EXPECT_EQ(events, std::vector<std::string>{"failure"});
    }
    EXPECT_EQ(log.count(engine::LogType::Log), 0u);
}

TEST_F(ScriptableConfigTest, RejectedValuesLeaveTheAssetAsItWas) {
    // {"unknown": 5} belongs with the silent cases: no field matches, so the record read from it
    // is all defaults, just like "{}".
    struct Case {
        const char* text;
        bool logged;  // a warning names the bad input; all-default records are rejected silently
    } cases[] = {
        {"{}", false},
        {R"({"count": 0, "rate": 0.0, "enabled": false, "label": "", "steps": []})", false},
        {R"({"unknown": 5})", false},
        {"not json", true},
        {"[1, 2]", true},
        {R"({"count": 3)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        events.clear();
        log.clear();
        EXPECT_FALSE(config->Deserialize(c.text));
        EXPECT_EQ(events, std::vector<std::string>{"failure"});
        // Compares the whole working record, so a text that fails halfway, such as the unclosed
        // {"count": 3, may not leave count at 3.
        EXPECT_TRUE(
            engine::json::FieldsEqual(config->configData, TuningData{7, 0.5f, true, "edited", {1, 2}}));
        EXPECT_FALSE(config->forceUseDefault);
        EXPECT_FALSE(config->Inited());
        EXPECT_EQ(log.count(engine::LogType::Warning), c.logged ? 1u : 0u);
    }
}

TEST_F(ScriptableConfigTest, AcceptedValueReplacesTheRecordAndIsLogged) {
    bool initedInListener = false;
    int countInListener = 0;
    // Runs in addition to the fixture's listener and reads the config from inside the event, which
    // proves that the record and Inited() are updated before listeners are called.
    config->onDeserializedSuccess.Add([&] {
        initedInListener = config->Inited();
        countInListener = config->ConfigData().count;
    });
    const std::string remote = R"({"count": 12, "label": "remote"})";
    EXPECT_TRUE(config->Deserialize(remote));
    EXPECT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_TRUE(initedInListener);
    EXPECT_EQ(countInListener, 12);
    // Fields absent from the text take their defaults, not the edited values.
    EXPECT_TRUE(engine::json::FieldsEqual(config->configData, TuningData{12, 0, false, "remote", {}}));
    // The log line pairs the re-serialized record, with all five fields, with the raw text
    // received, which here has only two.
    EXPECT_TRUE(log.contains("<color='#ff00ff'>[Config]</color> " + config->Serialize() + ": " + remote));
    EXPECT_EQ(config->Serialize(), R"({"count":12,"rate":0.0,"enabled":false,"label":"remote","steps":[]})");

    // A later blank value still switches to the fallback.
    EXPECT_FALSE(config->Deserialize(" "));
    EXPECT_EQ(config->ConfigData().label, "fallback");
    // Inited() stays true after the switch, so it tells that a value was once accepted, not which
    // record is in use.
    EXPECT_TRUE(config->Inited());
}

TEST_F(ScriptableConfigTest, ForcedDefaultWinsOverAnAcceptedValueAndSerializeShowsTheWorkingRecord) {
    config->forceUseDefault = true;
    EXPECT_TRUE(config->Deserialize(R"({"count": 1})"));
    EXPECT_TRUE(config->Inited());
    // The accepted text set count to 1 in the working record, but the flag makes ConfigData()
    // answer with the default's 3.
    EXPECT_EQ(config->ConfigData().count, 3);
    EXPECT_EQ(config->Serialize(), TuningConfig::Serialize(config->configData));
    EXPECT_NE(config->Serialize(), TuningConfig::Serialize(config->configDataDefault));
}

TEST(ConfigurationAssetFiles, DevToolsEditorStateLoadsFromContent) {
    engine::Engine e;
    engine::LogCapture log;
    engine::Debug::SetEchoToStderr(false);
    auto* devTools = e.CreateAsset<DevToolsConfig>("DevToolsConfig");
    // The checks below read the loaded state, so a failed load ends the test here.
    ASSERT_TRUE(devTools->LoadEditorState(DevToolsConfig::kAssetName));
    EXPECT_EQ(devTools->configID, "DevToolsConfig");
    EXPECT_FALSE(devTools->forceUseDefault);
    EXPECT_FALSE(devTools->GetLogsViewerEnabled());
    EXPECT_FALSE(devTools->GetSkipTaskEnable());
    EXPECT_TRUE(devTools->Deserialize(R"({"skipTask": true})"));
    EXPECT_TRUE(devTools->GetSkipTaskEnable());

    EXPECT_FALSE(devTools->LoadEditorState("Config/NoSuchConfig"));
    EXPECT_TRUE(log.contains("[Config] Missing configuration asset Config/NoSuchConfig"));
}

}  // namespace
