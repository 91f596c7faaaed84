/*
 * Runs the components that switch off or destroy their own object through a table of build
 * situations. Each case sets the process-wide application settings, creates an object, lets the
 * case's function add its component and runs one frame before comparing the object with the
 * expected outcome. The settings must be in place before the batch ends, since the components
 * decide on them when they wake. The fixture's destructor resets them, so no case inherits the
 * situation of the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "framework/remoteconfig/devtools/DisableIfProd.h"
#include "framework/remoteconfig/devtools/DisableInEditor.h"
#include "framework/remoteconfig/devtools/DisableOnPlatform.h"
#include "framework/remoteconfig/devtools/DisableOnProdAwake.h"

using namespace tolvanne;

namespace {

enum class Outcome { Active, Inactive, Destroyed };

struct Case {
    const char* name;
    bool editor;
    // Adds the component and fills its fields; it runs inside the lifecycle batch, so the fields
    // are set before the component acts.
    std::function<void(engine::GameObject&)> add;
    Outcome expected;
    bool development = false;  // a development build on the device
};
// GoogleTest finds this overload by its name and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ConditionalComponentsTest : public ::testing::TestWithParam<Case> {
protected:
    ~ConditionalComponentsTest() override {
        engine::Application::settings().isEditor = false;
        engine::Application::settings().isDevelopmentBuild = false;
        // The table has no column for the platform. OnPlatformListed expects a match with
        // "Android", so that value has to be in force.
        engine::Application::settings().platform = "Android";
    }
};

TEST_P(ConditionalComponentsTest, SwitchesItsObjectWhenCreated) {
    const Case& c = GetParam();
    engine::Engine e;
    engine::Application::settings().isEditor = c.editor;
    engine::Application::settings().isDevelopmentBuild = c.development;
    // The Ref tests false once its object is destroyed, which is what the Destroyed outcome
    // checks; a raw pointer would dangle there.
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Dev");
    // Created inside a batch like scene objects, so the editor fields are set before Awake.
    e.BeginLifecycleBatch();
    c.add(*go);
    e.EndLifecycleBatch();
    e.RunFrame(1.0 / 60);
    switch (c.expected) {
        case Outcome::Active:
            // The handle is tested before the call, so an object destroyed by mistake fails the
            // expectation instead of being dereferenced.
            EXPECT_TRUE(go && go->activeSelf());
            break;
        case Outcome::Inactive:
            EXPECT_TRUE(go && !go->activeSelf());
            break;
        case Outcome::Destroyed:
            EXPECT_FALSE(go);
            break;
    }
}

auto IfProd(bool destroy) {
    // The flag is captured by value because the function is kept in the parameter table and runs
    // long after this call has returned.
    return [destroy](engine::GameObject& g) {
        g.AddComponent<DisableIfProd>()->_hardDisableVelDestroy = destroy;
    };
}
auto InEditor(bool destroy) {
    return [destroy](engine::GameObject& g) {
        g.AddComponent<DisableInEditor>()->_hardDisableVelDestroy = destroy;
    };
}
auto OnPlatforms(std::vector<std::string> platforms) {
    return [platforms](engine::GameObject& g) { g.AddComponent<DisableOnPlatform>()->platforms = platforms; };
}
auto OnProdAwake() {
    return [](engine::GameObject& g) { g.AddComponent<DisableOnProdAwake>(); };
}

// Columns are name, editor, function, outcome and development build; a row without the last one
// gets false. IfProdDestroys and IfProdDevelopmentBuild differ only in that column, and the
// outcome goes from Destroyed to Active. The names become test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Builds, ConditionalComponentsTest,
    ::testing::Values(Case{"IfProdDeactivates", false, IfProd(false), Outcome::Inactive},
                      Case{"IfProdDestroys", false, IfProd(true), Outcome::Destroyed},
                      Case{"IfProdInEditor", true, IfProd(true), Outcome::Active},
                      Case{"InEditorOnDevice", false, InEditor(true), Outcome::Active},
                      Case{"InEditorDeactivates", true, InEditor(false), Outcome::Inactive},
                      Case{"InEditorDestroys", true, InEditor(true), Outcome::Destroyed},
                      Case{"OnPlatformListed", false, OnPlatforms({"IPhonePlayer", "Android"}),
                           Outcome::Inactive},
                      Case{"OnPlatformOther", false, OnPlatforms({"IPhonePlayer"}), Outcome::Active},
                      Case{"OnPlatformEmptyList", false, OnPlatforms({}), Outcome::Active},
                      Case{"OnProdAwake", false, OnProdAwake(), Outcome::Inactive},
                      Case{"OnProdAwakeInEditor", true, OnProdAwake(), Outcome::Active},
                      // A development build keeps the developer objects.
                      Case{"IfProdDevelopmentBuild", false, IfProd(true), Outcome::Active, true},
                      Case{"IfProdDevelopmentBuildDeactivating", false, IfProd(false), Outcome::Active, true},
                      Case{"OnProdAwakeDevelopmentBuild", false, OnProdAwake(), Outcome::Active, true},
                      Case{"InEditorDevelopmentBuild", false, InEditor(true), Outcome::Active, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
