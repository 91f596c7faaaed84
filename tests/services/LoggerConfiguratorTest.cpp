// The logger section of the core configuration as the logger's output configuration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ServiceCoreTestSupport.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/core/loggerconfigurator/LoggerConfiguratorConfigNode.h"
#include "services/core/loggerconfigurator/LoggerConfiguratorOutputLoader.h"
#include "services/logging/CallSite.h"
#include "services/logging/Logger.h"
#include "services/utilities/TypeOf.h"

using Palvorn::ConfigTools;
using Palvorn::FilteredLogger::CallSite;
using Palvorn::FilteredLogger::Logger;
using Palvorn::FilteredLogger::Severity;
using Palvorn::FilteredLoggerConfigurator::LoggerConfiguratorConfigNode;
using Palvorn::FilteredLoggerConfigurator::LoggerConfiguratorOutputLoader;

namespace {

// The section's key in the configuration file: the full type name, a comma and the module name.
// The tests below build their JSON around it.
const char* const kSectionKey =
    "Palvorn.FilteredLoggerConfigurator.LoggerConfiguratorConfigNode, LoggerConfigurator";

std::string Shipped() {
    // A file that cannot be opened gives an empty string here, not an error.
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/Core/config.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The decision of the logger's registration of the node for a call from `method`.
bool Accepts(const Logger& logger, const LoggerConfiguratorConfigNode* node, Severity severity,
             const std::string& method) {
    // The lookup goes by the node's address, so it must be the very object the logger holds. An
    // unregistered node counts as rejecting the call.
    const auto configuration = logger.FindConfiguration(node);
    if (!configuration) return false;
    Logger::CallCategories categories;
    return logger.CanDisplayLog(configuration.get(), 0, severity, categories, CallSite::Named(method));
}

class LoggerConfiguratorTest : public ::testing::Test {
protected:
    // Built anew for each case, so what one case writes does not depend on another case's fixture
    // object.
    servicecoretest::ConfigFolders folders;
};

TEST_F(LoggerConfiguratorTest, TheDefaultSectionLetsWarningsAndErrorsThroughInTheShippedBuild) {
    const auto node = std::make_shared<LoggerConfiguratorConfigNode>();
    EXPECT_EQ(node->releaseBuildFilterSettings->typeFilter, Severity::Warning | Severity::Error);
    // 2147483647 is the largest 32-bit signed value, with all 31 value bits set, so no severity is
    // filtered out.
    EXPECT_EQ(static_cast<int>(node->devBuildFilterSettings->typeFilter), 2147483647);
    EXPECT_EQ(static_cast<int>(node->editorFilterSettings->typeFilter), 2147483647);
    // The effective filter equals the release one and not the wide-open development or editor
    // filters, which shows which build settings apply in this test.
    EXPECT_EQ(node->TypeFilter(), Severity::Warning | Severity::Error);
    EXPECT_EQ(node->OutputProviderType()->FullName(), "Palvorn.FilteredLogger.Output.OrvaneOutput");
    EXPECT_TRUE(node->DisableBuiltInOutput());
    EXPECT_TRUE(node->Categories()->empty());
    EXPECT_EQ(node->predefinedCategories->name, "Predefined Categories");

    Logger logger;
    logger.AddConfig(node);
    EXPECT_FALSE(Accepts(logger, node.get(), Severity::Info, "Game.Shop.Open"));
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Warning, "Game.Shop.Open"));
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Error, "Game.Shop.Open"));
    // The section replaces the built-in engine-console configuration.
    EXPECT_EQ(logger.FindConfiguration(logger.BuiltInOutputConfiguration()->config.get()), nullptr);
}

TEST_F(LoggerConfiguratorTest, TheShippedSectionShowsTheCoresStartUpAndOnlyWarningsAndErrorsOfTheRest) {
    // The section must be written before LoadOutputsConfigs, which reads it.
    folders.WriteBuiltIn(Shipped());
    Logger logger;
    logger.LoadOutputsConfigs();  // its loader reads the section from the configuration of this run
    const auto node = LoggerConfiguratorOutputLoader::LoggerOutputConfig();
    ASSERT_NE(node, nullptr);
    // Compares pointers: the loader and the configuration share one node, which is why a later
    // patch to the configuration can reach the logger.
    EXPECT_EQ(node, ConfigTools::LoadConfig()->GetConfigNode<LoggerConfiguratorConfigNode>());
    // The type filter lets every severity through here, so the differences below come from the
    // categories: Info from ThreadUtility is dropped, while Info from the two initializers and
    // from Game.Shop passes.
    EXPECT_EQ(node->releaseBuildFilterSettings->typeFilter, Severity::All);
    EXPECT_TRUE(logger.AutogenerateCategories());
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Info, "Palvorn.CoreInitializer.Finish"));
    EXPECT_TRUE(
        Accepts(logger, node.get(), Severity::Info, "Palvorn.CoreServiceInitializer.InitializeService"));
    EXPECT_FALSE(Accepts(logger, node.get(), Severity::Info, "Palvorn.Utilities.ThreadUtility.Run"));
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Warning, "Palvorn.Utilities.ThreadUtility.Run"));
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Info, "Game.Shop.Open"));
}

TEST_F(LoggerConfiguratorTest, APatchedCategoryEntryFiltersFromThenOn) {
    // Both the general filter and the Game.Shop entry start at 7, which lets Info through, so a
    // later rejection can only stem from the patch.
    folders.WriteBuiltIn(std::string(R"({")") + kSectionKey +
                         R"(":{"releaseBuildFilterSettings":{"typeFilter":7},)"
                         R"("customCategories":[{"category":"Game.Shop","logTypeFilter":7}]}})");
    engine::LogCapture log;
    Logger logger;
    logger.LoadOutputsConfigs();
    const auto node = LoggerConfiguratorOutputLoader::LoggerOutputConfig();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Info, "Game.Shop.Open"));

    // The patch addresses the list entry by its index, as the key "0" of an object, and names just
    // the filter. The entry keeps its category, Game.Shop. The new value 6 stands for Warning and
    // Error, so Info no longer passes.
    ConfigTools::ApplyPatch(
        std::string(R"({")") + kSectionKey + R"(":{"customCategories":{"0":{"logTypeFilter":6}}}})", false);
    // Reads through the node fetched before the patch, so this also proves that the existing
    // object was changed in place and not replaced.
    EXPECT_EQ(node->customCategories.at(0)->logTypeFilter, Severity::Warning | Severity::Error);
    EXPECT_FALSE(Accepts(logger, node.get(), Severity::Info, "Game.Shop.Open"));
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Warning, "Game.Shop.Open"));
    // Game.Board lies outside the patched category and still follows the general filter of 7.
    EXPECT_TRUE(Accepts(logger, node.get(), Severity::Info, "Game.Board.Merge"));
    EXPECT_FALSE(log.contains("You are trying to load already loaded config."));
}

}  // namespace
