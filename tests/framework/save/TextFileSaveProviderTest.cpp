/*
 * Exercises the text-file save provider against a real file: making and keeping the id, writing a
 * record, the four ways of loading it and how they fail. The fixture points the persistent data
 * path and the preferences at a temporary folder, then puts the path back. Two providers made one
 * after the other in a test stand for two runs of the game, because the file and the preferences
 * outlast the first component.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "framework/save/TextFileSaveProviderBehaviour.h"

namespace {

using tolvanne::ConnectionError;
using tolvanne::TextFileSaveProviderBehaviour;

class TextFileSaveProviderTest : public ::testing::Test {
protected:
    TextFileSaveProviderTest() {
        engine::Debug::SetEchoToStderr(false);
        saved_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        // Closed before it is opened, so an earlier store is let go and the id is looked up in
        // this test's own folder.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.path());
    }
    // Members are destroyed after this body, so the preferences are closed while the temporary
    // folder still exists.
    ~TextFileSaveProviderTest() override {
        engine::PlayerPrefs::Close();
        engine::Application::settings().persistentDataPath = saved_;
    }
    TextFileSaveProviderBehaviour* Make() {
        return engine::GameObject::Create("Provider")->AddComponent<TextFileSaveProviderBehaviour>();
    }

    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    std::string saved_;
};

TEST_F(TextFileSaveProviderTest, FirstRunMakesTheIdAndFileAndLaterRunsKeepThem) {
    auto* first = Make();
    const std::string id = first->GetSaveID();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(first->IsInitialized());
    EXPECT_TRUE(first->reportsNewPlayer());
    EXPECT_EQ(first->filePath(), folder.path() + "/KVXFramework/SaveLoading/DummySave.txt");
    EXPECT_TRUE(std::filesystem::exists(first->filePath()));
    // Both callbacks set the same flag, so one check covers them. That the write happened is shown
    // by the second provider's reads below.
    bool called = false;
    first->TrySave(
        std::string("{\"timestamp\":1}"), [&] { called = true; },
        [&](const std::string&, ConnectionError) { called = true; });
    EXPECT_FALSE(called);  // neither callback

    auto* second = Make();
    EXPECT_EQ(second->GetSaveID(), id);
    EXPECT_FALSE(second->reportsNewPlayer());
    // Longer than the 15-character record, so a load that overwrote just the front would leave a
    // tail and fail the comparison.
    auto buffer = std::make_shared<std::string>("old content that is longer");
    // Starts as true, so a false afterwards can come from the callback alone.
    bool newPlayer = true;
    second->TryLoadStringDataIntoBuffer(
        buffer, [&](bool n) { newPlayer = n; }, nullptr);
    EXPECT_EQ(*buffer, "{\"timestamp\":1}");
    EXPECT_FALSE(newPlayer);
    std::optional<std::string> text;
    second->TryLoadStringData([&](const std::optional<std::string>& t, bool) { text = t; }, nullptr);
    EXPECT_EQ(text, "{\"timestamp\":1}");
    std::optional<tolvanne::ByteArray> bytes;
    second->TryLoadByteData([&](const std::optional<tolvanne::ByteArray>& b, bool) { bytes = b; }, nullptr);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 15u);
    // The buffer's size bounds the copy: of the 15 bytes the first four arrive, and the buffer is
    // not grown.
    auto small = std::make_shared<tolvanne::ByteArray>(4, 0);
    second->TryLoadByteDataIntoBuffer(
        small, [](bool) {}, nullptr);
    EXPECT_EQ(std::string(small->begin(), small->end()), "{\"ti");
}

TEST_F(TextFileSaveProviderTest, ReadErrorsAndSpendingFail) {
    auto* p = Make();
    // Making the provider created the file, so it has to be deleted for the reads below to fail.
    std::filesystem::remove(p->filePath());
    int failures = 0;
    // Shared by the four loads, so each must report the same text and type. The counter shows that
    // none of them stayed silent.
    auto onFailure = [&](const std::string& error, ConnectionError type) {
        EXPECT_EQ(error, "Couldn't read file");
        EXPECT_EQ(type, ConnectionError::Internal);
        ++failures;
    };
    p->TryLoadStringDataIntoBuffer(
        std::make_shared<std::string>(), [](bool) { FAIL(); }, onFailure);
    p->TryLoadByteData([](const std::optional<tolvanne::ByteArray>&, bool) { FAIL(); }, onFailure);
    p->TryLoadByteDataIntoBuffer(
        std::make_shared<tolvanne::ByteArray>(2), [](bool) { FAIL(); }, onFailure);
    p->TryLoadStringData([](const std::optional<std::string>&, bool) { FAIL(); }, onFailure);
    EXPECT_EQ(failures, 4);
    p->RegisterSpendMoney(499);
    EXPECT_TRUE(log.contains("RegisterSpendMoney is not implemented"));
}

}  // namespace
