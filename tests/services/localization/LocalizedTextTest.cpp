// Localized texts: formatting, batch edits, parameters; the text setter and its legacy key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "services/localization/LocalizationTestSupport.h"
#include "services/localization/LocalizedText.h"
#include "services/localization/LocalizedTextSetter.h"

using namespace localizationtest;
using Palvorn::Localization::LocalizedEntry;
using Palvorn::Localization::LocalizedText;
using Palvorn::Localization::LocalizedTextSetter;
using ::testing::ElementsAre;

namespace {

// The service is started before any text is created, so keys can be resolved from the first read.
class LocalizedTextTest : public ::testing::Test, public LocalizationFixture {
protected:
    LocalizedTextTest() { service = Start(); }
    std::shared_ptr<LocalizationService> service;
};

// Each row gives a text, whether it is a key, its raw parameters, the value and whether a count
// error is logged. An extra parameter is ignored without a message, a missing one leaves the
// pattern as it is, and an unknown key is shown itself.
TEST_F(LocalizedTextTest, FormatsTranslationsAndRawTextsWithTheirParameters) {
    struct Case {
        std::string text;
        bool isKey;
        std::vector<std::string> rawParameters;
        std::string expected;
        bool formatError;
    };
    const std::vector<Case> cases{
        {"title", true, {}, "Important Notice", false},
        {"greet", true, {"Ada", "unused"}, "Hello Ada", false},
        // The translation names a parameter the text does not have: shown unformatted.
        {"wrong", true, {"a", "b"}, "Item {2}", true},
        {"{1}-{0}", false, {"x", "y"}, "y-x", false},
        {"{5}", false, {"x"}, "{5}", true},
        {"missing", true, {}, "missing", false},
    };
    for (const auto& c : cases) {
        // Without this an error logged for one row would also count for the rows after it.
        log.Clear();
        LocalizedText text(c.text, c.isKey);
        for (std::size_t i = 0; i < c.rawParameters.size(); ++i)
            text.SetRawStringParameter(static_cast<int>(i), c.rawParameters[i]);
        // The value is read before the log is checked, so a report made while formatting is
        // already there.
        EXPECT_EQ(text.Value(), c.expected) << c.text;
        // The number in the message is how many parameters were given, not how many the pattern
        // asks for: "wrong" with two values reports 2.
        EXPECT_EQ(log.contains("Incorrect parameters count (" + std::to_string(c.rawParameters.size()) + ")"),
                  c.formatError)
            << c.text;
    }
    // A parameter that is itself a key is translated.
    LocalizedText nested("greet", true);
    nested.SetLocalizedStringParameter(0, "title");
    EXPECT_EQ(nested.Value(), "Hello Important Notice");
}

// Writing index 3 into an empty list creates four entries. The fillers are empty keys rather than
// raw texts.
TEST_F(LocalizedTextTest, ParametersPastTheEndAreFilledWithEmptyKeysAndANegativeIndexIsRefused) {
    LocalizedText text("{3}", false);
    text.SetRawStringParameter(3, "d");
    // Fatal on failure, because the loop below indexes into the list.
    ASSERT_EQ(text.LocalizedTextParams()->size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE((*text.LocalizedTextParams())[static_cast<std::size_t>(i)].isValueLocalizedStringKey);
        EXPECT_EQ((*text.LocalizedTextParams())[static_cast<std::size_t>(i)].localizedStringKey, "");
    }
    EXPECT_EQ(text.Value(), "d");
    text.SetRawStringParameter(-1, "x");
    EXPECT_TRUE(Raised("Index has to be greater than 0"));
    // The refused call leaves the list at its size and does not add an entry.
    EXPECT_EQ(text.LocalizedTextParams()->size(), 4u);

    // A form with a list uses that very list.
    auto shared = std::make_shared<std::vector<LocalizedEntry>>();
    // The text keeps the caller's list and does not copy it, so the parameter set through the text
    // also appears in the shared vector.
    LocalizedText withList("greet", shared);
    withList.SetRawStringParameter(0, "Bo");
    EXPECT_EQ(shared->size(), 1u);
    EXPECT_EQ(withList.Value(), "Hello Bo");
}

// Batches nest by counting. The two edits each raise the dirty event at once, while the update
// waits until the count is back at 0, so two begins need two ends.
TEST_F(LocalizedTextTest, BatchEditsRaiseDirtyEachTimeAndUpdateOnceAtTheEnd) {
    LocalizedText text("title");
    int dirty = 0, updated = 0;
    text.BecameDirty.Add([&] { ++dirty; });
    text.ValueUpdated.Add([&] { ++updated; });
    text.BeginBatchEdit();
    text.BeginBatchEdit();
    text.SetLocalizedStringKey("greet");
    text.SetRawStringParameter(0, "Ada");
    text.EndBatchEdit();
    EXPECT_EQ(updated, 0);  // still one edit open
    text.EndBatchEdit();
    EXPECT_EQ(dirty, 2);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(text.ToString(), "Hello Ada");
    // A null key or text warns and stores the empty text.
    text.SetLocalizedStringKey(static_cast<const char*>(nullptr));
    EXPECT_TRUE(log.contains("Setting null reference as a key. Make sure this was intended!"));
    text.SetRawString(static_cast<const char*>(nullptr));
    EXPECT_TRUE(log.contains("Setting null reference as a text. Make sure this was intended!"));
    EXPECT_EQ(text.Value(), "");
    // No batch is open any more, so this end has nothing to release. The test accepts the error
    // either as raised or as logged.
    text.EndBatchEdit();
    EXPECT_TRUE(Raised("Semaphore exception: Value is 0 when trying to release") ||
                log.contains("Semaphore exception: Value is 0 when trying to release"));
}

// The old key field is handled when the setter starts up in the engine frame, not when the field
// is assigned. It is therefore set before RunFrame and checked after it.
TEST_F(LocalizedTextTest, SetterMovesItsLegacyKeyIntoAnEmptyTextAndFollowsLanguageChanges) {
    auto* go = engine::GameObject::Create("Setter");
    auto* setter = go->AddComponent<LocalizedTextSetter>();
    setter->localizedStringKey = "title";
    std::vector<std::string> received;
    setter->textChanged.Add([&](const std::string& t) { received.push_back(t); });
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(setter->RegisteredInLocalizationService());
    EXPECT_EQ(setter->Text()->Entry()->localizedStringKey, "title");
    // The field is emptied after the move, so the key now exists in one place only.
    EXPECT_EQ(setter->localizedStringKey, "");
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), "Important Notice");
    service->SetActiveLanguage(std::string_view("German"));
    EXPECT_EQ(received.back(), "Wichtiger Hinweis");

    // A legacy key beside a filled text is reported and left.
    auto* filled = engine::GameObject::Create("Filled")->AddComponent<LocalizedTextSetter>();
    filled->localizedText = std::make_shared<LocalizedText>("greet");
    filled->localizedStringKey = "title";
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(log.contains(
        "LocalizedTextSetter contains legacy localization key (title), but it cannot be restored "
        "to already filled localizedText (greet)."));
    EXPECT_EQ(filled->Text()->Entry()->localizedStringKey, "greet");

    engine::Object::DestroyImmediate(go);
    // Two setters had registered, and the one left is the filled one.
    EXPECT_EQ(service->Observers().size(), 1u);  // the destroyed setter unregistered
}

}  // namespace
