#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationAsset.h"
#include "framework/services/LocalizationController.h"
#include "framework/services/LocalizationProxy.h"
#include "shell/views/GetTranslation.h"
#include "shell/views/LockitKeyReset.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

// Two languages; "UI/OK"'s English text is itself no key, while "UI/CHAIN" translates to a key.
class GetTranslationTest : public ::testing::Test {
protected:
    GetTranslationTest() {
        engine::Debug::SetEchoToStderr(false);
        dir = fs::temp_directory_path() /
              ("tolvanne_labels_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        std::ofstream(dir / "en.json")
            << R"({"name": "English", "terms": {"UI/OK": "Okay", "UI/CANCEL": "Cancel", "UI/CHAIN": "UI/OK"}})";
        std::ofstream(dir / "de.json") << R"({"name": "German", "terms": {"UI/OK": "Gut"}})";
        LocalizationAsset::Main().SetSourceFolder(dir.string());
        LocalizationAsset::Main().SetCurrentLanguage("English");
    }
    ~GetTranslationTest() override {
        LocalizationAsset::Main().SetSourceFolder({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A translator over labels with these texts, each with a key keeper where asked; built inactive
    // so that the test decides when it is enabled.
    GetTranslation* Make(const std::vector<std::string>& initial, bool keepKeys, bool onEnable = true) {
        root = engine::GameObject::Create("Popup");
        root->SetActive(false);
        e.BeginLifecycleBatch();
        auto* translator = root->AddComponent<GetTranslation>();
        translator->proxy = root->AddComponent<LocalizationProxy>();
        translator->onEnable = onEnable;
        for (const std::string& text : initial) {
            auto* label =
                engine::GameObject::Create("Label", root->transform())->AddComponent<engine::Text>();
            label->setText(text);
            if (keepKeys) keys.push_back(label->gameObject()->AddComponent<LockitKeyReset>());
            translator->texts.emplace_back(label);
            labels.push_back(label);
        }
        e.EndLifecycleBatch();
        return translator;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const engine::Text* label : labels) out.push_back(label->text());
        return out;
    }

    engine::Engine e;
    fs::path dir;
    engine::GameObject* root = nullptr;
    std::vector<engine::Text*> labels;
    std::vector<LockitKeyReset*> keys;
};

TEST_F(GetTranslationTest, KeysAreTranslatedOnEnableAndOtherTextsKept) {
    const std::vector<std::string> before{"UI/OK", "Hello", "", "UI/CANCEL", "ui/ok"};
    const std::vector<std::string> after{"Okay", "Hello", "", "Cancel", "ui/ok"};
    struct Case {
        bool onEnable;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{true, after}, Case{false, before}}) {
        SCOPED_TRACE(c.onEnable);
        labels.clear();
        keys.clear();
        Make(before, true, c.onEnable);
        EXPECT_EQ(Shown(), before);  // nothing happens before the object is enabled
        root->SetActive(true);
        EXPECT_EQ(Shown(), c.shown);
        // The keepers saw the keys only when a translation ran.
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i]->initialised, c.onEnable);
            EXPECT_EQ(keys[i]->str, c.onEnable ? before[i] : "");
        }
    }
}

TEST_F(GetTranslationTest, ASecondPassLeavesTheTranslationsAndTheRememberedKeys) {
    auto* translator = Make({"UI/OK", "Hello", "UI/CHAIN"}, true);
    root->SetActive(true);
    // A translation that happens to read as a key is translated again on the next pass: only
    // restoring the key makes a pass start from the key.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Okay", "Hello", "UI/OK"}));
    translator->GetTranslations();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Okay", "Hello", "Okay"}));
    EXPECT_EQ(keys[0]->str, "UI/OK");
    EXPECT_EQ(keys[2]->str, "UI/CHAIN");
    root->SetActive(false);
    root->SetActive(true);  // enabled again: the same pass
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Okay", "Hello", "Okay"}));
}

TEST_F(GetTranslationTest, RestoredKeysFollowALanguageChange) {
    auto* translator = Make({"UI/OK", "UI/CANCEL"}, true);
    root->SetActive(true);
    ASSERT_TRUE(LocalizationController::TrySetLanguage("German"));
    translator->GetTranslations();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Okay", "Cancel"}));  // translated texts are no keys
    for (LockitKeyReset* key : keys) key->ResetKey();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"UI/OK", "UI/CANCEL"}));
    translator->GetTranslations();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Gut", "UI/CANCEL"}));  // German lacks the term
}

TEST_F(GetTranslationTest, AKeyKeeperRemembersTheFirstTextOnly) {
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    auto* key = label->gameObject()->AddComponent<LockitKeyReset>();
    label->setText("UI/OK");
    key->ResetKey();  // initialises first: the label keeps its text
    EXPECT_TRUE(key->initialised);
    EXPECT_EQ(key->text.get(), label);
    label->setText("Okay");
    key->Initialise();
    EXPECT_EQ(key->str, "UI/OK");
    key->ResetKey();
    EXPECT_EQ(label->text(), "UI/OK");
}

TEST_F(GetTranslationTest, SpecificTranslationsAndMissingParts) {
    auto* translator = Make({"UI/OK"}, false);
    EXPECT_EQ(translator->GetSpecificTranslation("UI/CANCEL"), "Cancel");
    EXPECT_EQ(translator->GetSpecificTranslation("UI/NONE"), "");
    EXPECT_EQ(translator->Proxy(), translator->proxy.get());
    // A destroyed label is skipped; without a proxy nothing is translated and nothing breaks.
    engine::Object::DestroyImmediate(labels[0]->gameObject());
    labels.clear();
    translator->GetTranslations();
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    label->setText("UI/OK");
    translator->texts = {label};
    translator->proxy = nullptr;
    translator->GetTranslations();
    EXPECT_EQ(label->text(), "UI/OK");
    EXPECT_EQ(translator->GetSpecificTranslation("UI/OK"), "");
}

}  // namespace
