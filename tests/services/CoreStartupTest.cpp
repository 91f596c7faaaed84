// The core as the game starts it: after the first scene has loaded, with the shipped configuration.
// Each case runs in a process of its own: the core is started once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ServiceCoreTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "services/core/Core.h"
#include "services/core/CoreStartup.h"
#include "services/core/InputService.h"
#include "services/core/host/EngineHostService.h"
#include "services/core/roles/IEngineHostService.h"

namespace {

using Names = std::vector<std::string>;

// Fails the child with the reason on stderr, where the parent shows it.
#define CHECK(condition)                                                              \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::cerr << "failed: " #condition << std::endl;                          \
            for (const auto& m : log.messages()) std::cerr << "  " << m << std::endl; \
            std::exit(1);                                                             \
        }                                                                             \
    } while (0)

// Keeps only the lines that tell the order of starts and stops, so other log output does not
// disturb the exact comparisons. The last search is not anchored, so a line with "deinitialization
// finished" would be kept too.
Names StartUpLines(const engine::LogCapture& log) {
    Names out;
    for (const auto& m : log.messages())
        if (m.rfind("Will initialize service", 0) == 0 || m.rfind("Initialize service of type", 0) == 0 ||
            m.rfind("Deinitialize service of type", 0) == 0 ||
            m.find("initialization finished") != std::string::npos)
            out.push_back(m);
    return out;
}

class CoreStartupTest : public ::testing::Test {
protected:
    // The threadsafe style runs the test program anew for the child instead of carrying on from a
    // fork, so the child begins with a core that was never started. The flag has to be set before
    // EXPECT_EXIT is reached.
    CoreStartupTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Runs in the child process and never returns normally: it ends with exit code 0, or with 1
// through CHECK. EXPECT_EXIT would also count a plain return as a failure.
void HeadlessStart() {
    {
        {
            servicecoretest::ConfigFolders folders;
            // Set before the scene load below starts the core, so that the core reads the shipped
            // files.
            engine::Application::settings().dataPath = TOLVANNE_CONTENT_DIR;  // the shipped configuration
            Palvorn::Utilities::Application::CacheRuntimeValues();
            // CHECK prints this variable by its name, so a function that uses the macro needs a
            // local called log.
            engine::LogCapture log;
            engine::Engine engine;
            // The scene itself adds nothing, so the objects found later do not come from it.
            engine.scenes().AddToBuild("LoadingScene", [](engine::Scene) {});
            // Must come before the load: the core's start hangs on the scene being loaded, and
            // nothing here calls Initialize for the first start.
            Palvorn::CoreStartup::Register(engine.scenes());
            engine.scenes().LoadSceneNow("LoadingScene");

            CHECK(Palvorn::Core::IsInitialized());
            CHECK(Palvorn::ConfigTools::IsConfigFileUnchanged());
            // Each service gives two lines, the announcement and then the start itself. The
            // comparison is exact, so adding a service to the shipped configuration or changing a
            // dependency means updating this list and the reverse one.
            const Names expected = {
                "Will initialize service asynchronously: ILoggerConfiguratorService",
                "Initialize service of type 'Palvorn.FilteredLoggerConfigurator.LoggerConfiguratorService'",
                "Will initialize service asynchronously: IActivityService",
                "Initialize service of type 'Palvorn.ActivityService'",
                "Will initialize service synchronously: IEngineHostService",
                "Initialize service of type 'Palvorn.Orvane.EngineHostService'",
                "Will initialize service synchronously: IInputService",
                "Initialize service of type 'Palvorn.Input.InputService'",
                "'Core' initialization finished with success."};
            CHECK(StartUpLines(log) == expected);
            CHECK(Palvorn::Core::GetService<Palvorn::Orvane::EngineHostService>() != nullptr);
            // Both ways of asking must give the same instance, the accessor and the lookup by
            // role.
            CHECK(Palvorn::Core::EngineHost() == Palvorn::Core::GetService<Palvorn::IEngineHostService>());
            CHECK(Palvorn::Core::LoggerConfigurator() != nullptr);
            CHECK(engine::GameObject::Find("EngineHost") != nullptr);
            CHECK(engine::GameObject::Find("Event System") != nullptr);

            // Already initialised: nothing is logged and the callback never comes.
            const size_t lines = log.messages().size();
            // Unlike CoreInitializer, which logs a warning when started twice, Core turns the call
            // away without a word.
            bool called = false;
            Palvorn::Core::Initialize([&](bool) { called = true; });
            CHECK(!called);
            CHECK(log.messages().size() == lines);

            // Drops the lines of the start, so the next comparison sees the teardown alone.
            log.clear();
            bool torn = false;
            Palvorn::Core::Deinitialize([&] { torn = true; });
            CHECK(torn);
            const Names reverse = {"Deinitialize service of type 'Palvorn.Input.InputService'",
                                   "Deinitialize service of type 'Palvorn.Orvane.EngineHostService'",
                                   "Deinitialize service of type 'Palvorn.ActivityService'",
                                   "Deinitialize service of type "
                                   "'Palvorn.FilteredLoggerConfigurator.LoggerConfiguratorService'"};
            CHECK(StartUpLines(log) == reverse);
            CHECK(Palvorn::Core::GetService<Palvorn::Orvane::EngineHostService>() == nullptr);
            CHECK(Palvorn::Core::EngineHost() == nullptr);
            // Gives the engine a frame to finish removing the services' objects before they are
            // looked for.
            engine.RunFrame(1.0 / 60);
            CHECK(engine::GameObject::Find("EngineHost") == nullptr);
            CHECK(engine::GameObject::Find("Event System") == nullptr);

            // A second start after the teardown builds new services over the same configuration.
            const auto config = Palvorn::ConfigTools::LoadConfig();
            bool restarted = false;
            Palvorn::Core::Initialize([&](bool ok) { restarted = ok; });
            CHECK(restarted);
            // The configuration was fetched between the teardown and the restart, so equality
            // shows that the new start did not load another one.
            CHECK(Palvorn::Core::Config() == config);
            // Leaves without running the destructors of the locals, so the restarted core is not
            // torn down and the child's result rests on the checks above.
            std::exit(0);
        }
    }
}

// Ends the child in the same way as HeadlessStart. The built-in configuration turns the automatic
// start off and must be written before the scene load.
void StartOnRequest() {
    {
        {
            servicecoretest::ConfigFolders folders;
            folders.WriteBuiltIn(R"({"servicesFacade":{"initializeCoreAutomatically":false}})");
            engine::LogCapture log;
            engine::Engine engine;
            engine.scenes().AddToBuild("LoadingScene", [](engine::Scene) {});
            Palvorn::CoreStartup::Register(engine.scenes());
            engine.scenes().LoadSceneNow("LoadingScene");
            CHECK(!Palvorn::Core::IsInitialized());
            // Rules out a start that is merely still under way.
            CHECK(!Palvorn::Core::IsInitializing());
            CHECK(Palvorn::Core::GetService<Palvorn::IEngineHostService>() == nullptr);
            bool result = false;
            // The same process can still start the core by hand, and the answer comes before the
            // call returns.
            Palvorn::Core::Initialize([&](bool ok) { result = ok; });
            CHECK(result);
            CHECK(Palvorn::Core::GetService<Palvorn::IEngineHostService>() != nullptr);
            std::exit(0);
        }
    }
}

TEST_F(CoreStartupTest, AHeadlessStartStartsTheServicesInDependencyOrderAndTearsThemDownInReverse) {
    // The parent sees only the exit code. When a CHECK fails, the reason and the captured log are
    // on the child's stderr.
    EXPECT_EXIT(HeadlessStart(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CoreStartupTest, TheCoreWaitsWhenTheConfigurationDoesNotAskForAnAutomaticStart) {
    EXPECT_EXIT(StartOnRequest(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
