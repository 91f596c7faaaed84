/*
 * Checks how a controller shows or hides the log viewer object when its configuration asset
 * accepts a value. The fixture wires asset, viewer and controller together as a scene would, and
 * the tests then feed JSON straight into the asset, whose success event drives the controller.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "framework/remoteconfig/devtools/DevToolsController.h"

using namespace tolvanne;

namespace {

class DevToolsControllerTest : public ::testing::Test {
protected:
    DevToolsControllerTest() {
        engine::Debug::SetEchoToStderr(false);
        config = e.CreateAsset<DevToolsConfig>("DevToolsConfig");
        viewer = engine::GameObject::Create("LogsViewer");
        viewer->SetActive(false);
        auto* go = engine::GameObject::Create("DevTools");
        // The config and viewer fields are assigned inside the batch, so they are set before the
        // controller wakes.
        e.BeginLifecycleBatch();
        controller = go->AddComponent<DevToolsController>();
        controller->config = config;
        controller->logsViewer = viewer;
        e.EndLifecycleBatch();
    }

    engine::Engine e;
    engine::LogCapture log;
    DevToolsConfig* config = nullptr;
    engine::GameObject* viewer = nullptr;
    DevToolsController* controller = nullptr;
};

TEST_F(DevToolsControllerTest, OnlyTheFirstAcceptedValueSwitchesTheViewer) {
    EXPECT_FALSE(config->Deserialize("{}"));
    // A record that spells out the defaults is refused just like an empty one, so the viewer is
    // left alone.
    EXPECT_FALSE(config->Deserialize(R"({"logsViewerEnabled": false, "skipTask": false})"));
    EXPECT_FALSE(viewer->activeSelf());
    EXPECT_TRUE(config->Deserialize(R"({"logsViewerEnabled": true})"));
    EXPECT_TRUE(viewer->activeSelf());
    // This record has no logsViewerEnabled, which would hide the viewer if it were the first one
    // accepted; the viewer staying active shows that the controller reacts once.
    EXPECT_TRUE(config->Deserialize(R"({"skipTask": true})"));  // the element begun again
    EXPECT_TRUE(viewer->activeSelf());
}

TEST_F(DevToolsControllerTest, BlankValueKeepsTheViewerAsInTheScene) {
    viewer->SetActive(true);
    EXPECT_FALSE(config->Deserialize(" "));
    EXPECT_TRUE(viewer->activeSelf());
    EXPECT_FALSE(config->GetLogsViewerEnabled());  // the fallback record now
}

TEST_F(DevToolsControllerTest, AcceptedValueWithTheViewerOffDeactivatesIt) {
    viewer->SetActive(true);
    EXPECT_TRUE(config->Deserialize(R"({"skipTask": true})"));
    // The absent logsViewerEnabled counts as false, and this is the first accepted value, so the
    // viewer goes off.
    EXPECT_FALSE(viewer->activeSelf());
    EXPECT_TRUE(config->GetSkipTaskEnable());
}

TEST_F(DevToolsControllerTest, MissingViewerIsReported) {
    engine::Object::DestroyImmediate(viewer);
    EXPECT_TRUE(config->Deserialize(R"({"logsViewerEnabled": true})"));
    EXPECT_TRUE(log.contains("[DevTools] Logs viewer object not found in the scene"));
    // Emptied so that the last check sees only what the second value logs: the report isn't
    // repeated.
    log.clear();
    EXPECT_TRUE(config->Deserialize(R"({"logsViewerEnabled": true})"));
    EXPECT_FALSE(log.contains("[DevTools]"));
}

TEST_F(DevToolsControllerTest, DestroyedControllerNoLongerListens) {
    engine::Object::DestroyImmediate(controller->gameObject());
    EXPECT_TRUE(config->onDeserializedSuccess.empty());
}

}  // namespace
