/*
 * Checks how AppleGameKitWrapper behaves off iOS: it passes its loading stage at once, answers
 * queries with empty values plus a logged error, and keeps a single instance. Each test builds its
 * own engine, and start-up work only happens once frames are run.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "framework/startup/AppleGameKitWrapper.h"
#include "framework/startup/LoadingSequenceManager.h"
#include "framework/startup/LoadingSequenceProxy.h"

using namespace tolvanne;

namespace {

TEST(AppleGameKitWrapperTest, SucceedsInsideBeginLoadingSoItsStageIsNotDelayed) {
    engine::Engine e;
    engine::Debug::SetEchoToStderr(false);
    auto* manager = engine::GameObject::Create("LoadingSequence")->AddComponent<LoadingSequenceManager>();
    auto* go = engine::GameObject::Create("GameKit");
    auto* wrapper = go->AddComponent<AppleGameKitWrapper>();
    go->AddComponent<LoadingSequenceProxy>()->stage = LoadingStage::Secondary;
    int finished = 0;
    // Added before any frame runs, so the end of the sequence cannot be missed.
    manager->onLoadingSequenceFinished.Add([&] { ++finished; });
    e.RunFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(wrapper->_loadingSequenceElementId, 0);
    EXPECT_TRUE(static_cast<bool>(wrapper->OnLoadingSucceed));
    EXPECT_TRUE(wrapper->IsEssentialForGame());
}

TEST(AppleGameKitWrapperTest, EveryQueryLogsTheErrorOnceAndAnswersEmpty) {
    engine::Engine e;
    engine::LogCapture log;
    engine::Debug::SetEchoToStderr(false);
    auto* wrapper = engine::GameObject::Create("GameKit")->AddComponent<AppleGameKitWrapper>();
    EXPECT_EQ(wrapper->PlayerId(), "");
    EXPECT_FALSE(wrapper->IsPlayerAuthenticated());
    EXPECT_EQ(wrapper->PlayerId(), "");
    // Two PlayerId calls and one IsPlayerAuthenticated call log one error each, which makes 3.
    // AuthenticatePlayer below adds the fourth, and the frames after it add none.
    EXPECT_EQ(log.count(engine::LogType::Error), 3u);
    EXPECT_TRUE(log.contains("[AppleGameKitWrapper]: Trying to use Apple Game Kit on non IOS device"));
    wrapper->AuthenticatePlayer();
    e.RunFrames(2);
    EXPECT_EQ(log.count(engine::LogType::Error), 4u);
}

TEST(AppleGameKitWrapperTest, KeepsTheFirstInstance) {
    engine::Engine e;
    auto* first = engine::GameObject::Create("A")->AddComponent<AppleGameKitWrapper>();
    auto* secondObject = engine::GameObject::Create("B");
    secondObject->AddComponent<AppleGameKitWrapper>();
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(AppleGameKitWrapper::Instance(), first);
    // Only the second component is removed; the object that carried it is still there to be asked.
    EXPECT_EQ(secondObject->GetComponent<AppleGameKitWrapper>(), nullptr);
}

}  // namespace
