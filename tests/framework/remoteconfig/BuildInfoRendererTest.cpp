/*
 * Checks that a component puts a text resource into the label beside it, and that the build
 * generates that resource with enough fields. The fixture points the process-wide data path at a
 * folder of its own and restores it afterwards. Each fixture test settles what the folder holds
 * before it calls Label(), because the resource is read when the component becomes enabled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "framework/remoteconfig/devtools/BuildInfoRenderer.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

class BuildInfoRendererTest : public ::testing::Test {
protected:
    BuildInfoRendererTest() {
        // The test's name is part of the folder name, so the test without a resource can't pick up
        // the file another test wrote.
        content = fs::temp_directory_path() /
                  ("tolvanne_buildinfo_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(content);
        saved = engine::Application::settings().dataPath;
        engine::Application::settings().dataPath = content.string();
    }
    ~BuildInfoRendererTest() override {
        engine::Application::settings().dataPath = saved;
        std::error_code ec;
        // With the error code overload a failed removal is ignored; an exception leaving a
        // destructor would end the whole test run.
        fs::remove_all(content, ec);
    }

    engine::Text* Label() {
        auto* go = engine::GameObject::Create("BuildInfo");
        // The batch holds the lifecycle calls back until the text and the renderer are both on the
        // object.
        e.BeginLifecycleBatch();
        auto* text = go->AddComponent<engine::Text>();
        go->AddComponent<BuildInfoRenderer>();
        e.EndLifecycleBatch();
        return text;
    }

    engine::Engine e;
    fs::path content;
    std::string saved;
};

TEST_F(BuildInfoRendererTest, ShowsTheTrimmedResourceEachTimeItIsEnabled) {
    std::ofstream(content / "buildinfo_condensed.txt") << "  Tolvanne;1.0.0;main;42;abc1234\n\n";
    engine::Text* label = Label();
    EXPECT_EQ(label->text(), "Tolvanne;1.0.0;main;42;abc1234");
    label->setText("");
    std::ofstream(content / "buildinfo_condensed.txt") << "Tolvanne;1.0.0;main;43;def5678";
    // The file was rewritten first, so build 43 can only appear if enabling reads it again.
    label->gameObject()->SetActive(false);
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->text(), "Tolvanne;1.0.0;main;43;def5678");
}

TEST_F(BuildInfoRendererTest, MissingResourceShowsTheErrorText) {
    EXPECT_EQ(Label()->text(), "Error: loading build info file has failed.");
}

TEST(BuildDescription, TheBuildWritesFourOrMoreFields) {
    std::ifstream in(std::string(TOLVANNE_GENERATED_CONTENT_DIR) + "/buildinfo_condensed.txt");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // Three separators make four fields, as in "a;b;c;d".
    EXPECT_GE(std::count(line.begin(), line.end(), ';'), 3);
}

}  // namespace
