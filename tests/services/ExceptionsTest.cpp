// The framework's error routine: raising or only reporting, as the diagnostics section says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/diag/Debug.h"
#include "services/json/Json.h"
#include "services/properties/Exceptions.h"
#include "services/properties/PropertyTree.h"

using Palvorn::Utilities::Exceptions;

namespace {

class ExceptionsTest : public ::testing::Test {
protected:
    ExceptionsTest() { engine::Debug::SetEchoToStderr(false); }
    ~ExceptionsTest() override {
        // The error routine's state is static, so it is put back here or the next test would
        // inherit this one's diagnostics section.
        Exceptions::Deinitialize();
        engine::Debug::SetEchoToStderr(true);
    }
    // Tells the two modes apart by whether Throw really throws. Only std::invalid_argument is
    // caught, so an error that lost its type on the way would escape and fail the test.
    static bool Raises() {
        try {
            Exceptions::Throw(std::invalid_argument("bad key"));
        } catch (const std::invalid_argument&) {
            return true;
        }
        return false;
    }
    engine::LogCapture log;
};

// Only the word true, in whatever letter case, turns raising on among the listed values; other
// text such as "yes" means reporting. A missing value is different from a wrong one and raises.
TEST_F(ExceptionsTest, TheDiagnosticsValueDecidesInAnyLetterCase) {
    for (const auto& [value, raises] : std::vector<std::pair<std::string, bool>>{
             {"true", true}, {"True", true}, {"TRUE", true}, {"False", false}, {"yes", false}, {"", false}}) {
        const auto diagnostics = Palvorn::Serialization::Json::GetPropertyTreeFromJson(
            R"({"throwExceptions":")" + value + R"("})");
        Exceptions::Initialize(diagnostics);
        EXPECT_EQ(Raises(), raises) << value;
    }
    // No section, or a section without the value: errors are raised.
    Exceptions::Initialize(nullptr);
    EXPECT_TRUE(Raises());
    Exceptions::Initialize(Palvorn::Serialization::Json::GetPropertyTreeFromJson("{}"));
    EXPECT_TRUE(Raises());
}

TEST_F(ExceptionsTest, AReportedErrorRaisesWouldThrowAndLogsItsMessage) {
    Exceptions::Initialize(
        Palvorn::Serialization::Json::GetPropertyTreeFromJson(R"({"throwExceptions":"False"})"));
    std::vector<std::string> seen;
    const auto token = Exceptions::WouldThrow.Add([&](const std::exception& e) { seen.push_back(e.what()); });
    EXPECT_FALSE(Raises());
    // The handler refers to the local list and WouldThrow outlives the test, so it is removed
    // before the list goes away.
    Exceptions::WouldThrow.Remove(token);
    EXPECT_THAT(seen, ::testing::ElementsAre("bad key"));
    EXPECT_TRUE(log.contains("Exception has not been thrown! bad key"));
    EXPECT_EQ(log.count(engine::LogType::Error), 1u);
}

// Without a section, Initialize raises; without Initialize, errors are only reported. Deinitialize
// returns to the second state, not the first.
TEST_F(ExceptionsTest, DeinitializeGoesBackToOnlyReportingAsBeforeTheCoreSetItUp) {
    Exceptions::Initialize(nullptr);
    EXPECT_TRUE(Raises());
    Exceptions::Deinitialize();
    EXPECT_FALSE(Raises());
    EXPECT_FALSE(Exceptions::ThrowsExceptions());
}

TEST_F(ExceptionsTest, AChangedValueTakesEffectAtOnce) {
    const auto diagnostics =
        Palvorn::Serialization::Json::GetPropertyTreeFromJson(R"({"throwExceptions":"true"})");
    Exceptions::Initialize(diagnostics);
    EXPECT_TRUE(Raises());
    // The section is changed in place with no new Initialize, so the setting has to follow the
    // tree rather than a value read once.
    diagnostics->GetProperty("throwExceptions")->SetValue("false");
    EXPECT_FALSE(Raises());
    Exceptions::Deinitialize();
    diagnostics->GetProperty("throwExceptions")->SetValue("true");
    EXPECT_FALSE(Raises());  // no longer followed
}

}  // namespace
