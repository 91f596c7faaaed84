/*
 * Checks that the on-screen log keeps a bounded number of recent lines, collects them while its
 * object is inactive, and writes them to its label once switched on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Text.h"
#include "framework/remoteconfig/devtools/InGameLogViewer.h"

using namespace tolvanne;

namespace {

TEST(InGameLogViewerTest, KeepsTheLastLinesFromCreationOnEvenWhileHidden) {
    engine::Engine e;
    engine::Debug::SetEchoToStderr(false);
    auto* root = engine::GameObject::Create("LogsViewer");
    root->SetActive(false);
    auto* viewer = root->AddComponent<InGameLogViewer>();
    viewer->maxLines = 3;
    engine::Debug::Log("one");
    engine::Debug::LogWarning("two");
    engine::Debug::LogError("three");
    engine::Debug::Log("four");
    // Four lines meet a limit of three, so "one" is dropped. Warnings and errors carry a prefix,
    // plain lines don't.
    EXPECT_EQ(viewer->lines(), (std::vector<std::string>{"[Warning] two", "[Error] three", "four"}));

    // Switched on, the panel shows them and follows new lines.
    auto* label = engine::GameObject::Create("Lines", root->transform())->AddComponent<engine::Text>();
    viewer->logText = label;
    root->SetActive(true);
    EXPECT_EQ(label->text(), "[Warning] two\n[Error] three\nfour");
    engine::Debug::Log("five");
    // Switching the panel on filled the label at once; a line logged while it is showing is looked
    // for after the next frame.
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(label->text(), "[Error] three\nfour\nfive");
}

}  // namespace
