/*
 * Runs the localization asset, its controller, the proxy component and the label over small JSON
 * files in a temporary folder, then checks the shipped content for gaps. The fixture points the
 * shared LocalizationAsset::Main() at that folder; tests change language through the controller
 * and read the result from translations, the onLanguageChanged event and the captured log. The
 * asset, the device setting and the event outlive a test, so the fixture sets them up and puts
 * them back around each one. A test that adds files must call SetSourceFolder again afterwards.
 * The shipped checks use an asset of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationAsset.h"
#include "framework/services/LocalizationController.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/LocalizedLabel.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete before anything reads it.
    std::ofstream(p) << text;
}

class LocalizationTest : public ::testing::Test {
protected:
    // The engine and the log capture are members, so both already exist when this body touches the
    // asset, and reports about the broken file can be caught.
    LocalizationTest() {
        engine::Debug::SetEchoToStderr(false);
        // The test's name is part of the folder's name, so tests of this fixture do not find each
        // other's files.
        dir = fs::temp_directory_path() /
              ("tolvanne_loc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Only English has UI/TAP. The other languages lack it on purpose, which lets tests ask
        // for a missing term.
        Write(dir / "a_English.json",
              R"J({"name": "English", "code": "en", "terms": {"UI/PLAY": "Play", "UI/TAP": "Tap"}})J");
        Write(dir / "b_German.json",
              R"J({"name": "German", "code": "de", "terms": {"UI/PLAY": "Spielen"}})J");
        Write(dir / "c_Portuguese.json",
              R"J({"name": "Portuguese (Brazil)", "code": "pt-BR", "terms": {"UI/PLAY": "Jogar"}})J");
        Write(dir / "d_French.json",
              R"J({"name": "French", "enabled": false, "terms": {"UI/PLAY": "Jouer"}})J");
        Write(dir / "e_Arabic.json",
              R"J({"name": "Arabic", "rightToLeft": true, "terms": {"UI/PLAY": "abc"}})J");
        // The JSON stops in the middle of the record, so this file must yield a report and no
        // language.
        Write(dir / "f_broken.json", R"J({"name": "Broken", "terms": )J");
        // With no language chosen, the asset starts in the device's language. German differs from
        // the English that the destructor puts back, so a start in German can only come from this
        // setting.
        engine::Application::settings().systemLanguage = "German";
        LocalizationAsset::Main().SetSourceFolder(dir.string());
        // The preparer belongs to the shared asset, so one set by an earlier test would otherwise
        // still alter the Arabic text here.
        LocalizationAsset::Main().SetRightToLeftPreparer(nullptr);
        changes = LocalizationController::onLanguageChanged.Add([this](std::string l) { seen.push_back(l); });
    }
    ~LocalizationTest() override {
        // The listener captures this fixture. Left in the shared event, it would write to a
        // destroyed object at the next change of language.
        LocalizationController::onLanguageChanged.Remove(changes);
        engine::Application::settings().systemLanguage = "English";
        LocalizationAsset::Main().SetSourceFolder({});
        // With an error code, a failed deletion is reported in ec and ignored. The throwing form
        // could end the whole test program from inside a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Declared first, so it is built before the log capture and the other members and destroyed
    // after them.
    engine::Engine e;
    engine::LogCapture log;
    fs::path dir;
    engine::ListenerToken changes;
    // The event's arguments in the order they arrived.
    std::vector<std::string> seen;
};

TEST_F(LocalizationTest, ReadsTheLanguageFilesAndStartsInTheDeviceLanguage) {
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "German");
    std::string text;
    EXPECT_TRUE(LocalizationController::TryGetTranslation("UI/PLAY", text));
    EXPECT_EQ(text, "Spielen");
    // English has this term, but a lookup does not borrow from another language. The failed call
    // also empties the output, which still held "Spielen" from the call before.
    EXPECT_FALSE(LocalizationController::TryGetTranslation("UI/TAP", text));
    EXPECT_EQ(text, "");
    // Six files were written. The broken one adds nothing, while French counts although it is
    // disabled, which leaves 5.
    EXPECT_EQ(LocalizationAsset::Main().languages().size(), 5u);
    EXPECT_TRUE(log.contains("[Localization] Skipping language file"));
}

TEST_F(LocalizationTest, LanguageTestMatchesWithoutRegionAndIgnoresDisabledLanguages) {
    struct Case {
        const char* asked;
        const char* becomes;  // empty: refused
    } cases[] = {
        {"English", "English"},
        {"English (United States)", "English"},
        {"english", "English"},
        {"Portuguese", "Portuguese (Brazil)"},
        {"Portuguese (Portugal)", "Portuguese (Brazil)"},
        {"French", ""},
        {"Klingon", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Every case starts from German, so a refused request shows up as German still being
        // current. The list is cleared after this reset, so it holds only what the tested call
        // raised.
        LocalizationAsset::Main().SetCurrentLanguage("German");
        seen.clear();
        const bool ok = LocalizationController::TrySetLanguage(c.asked);
        EXPECT_EQ(ok, *c.becomes != '\0');
        EXPECT_EQ(LocalizationController::GetCurrentLanguage(), *c.becomes ? c.becomes : "German");
        // The event carries the name as it was asked for, not the matched one: "Portuguese
        // (Portugal)" arrives unchanged although "Portuguese (Brazil)" becomes current. A refused
        // request raises nothing.
        EXPECT_EQ(seen, ok ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    }
}

TEST_F(LocalizationTest, SettingTheCurrentLanguageAgainRaisesTheEventAgain) {
    ASSERT_TRUE(LocalizationController::TrySetLanguage("English"));
    // The second call changes nothing, yet it succeeds and notifies again, so a listener must cope
    // with hearing the same language twice.
    ASSERT_TRUE(LocalizationController::TrySetLanguage("English"));
    EXPECT_EQ(seen, (std::vector<std::string>{"English", "English"}));
}

TEST_F(LocalizationTest, ProxyListenerIsCalledAtOnceAndOnEveryChangeUntilRemoved) {
    auto* proxy = engine::GameObject::Create("Texts")->AddComponent<LocalizationProxy>();
    std::vector<std::string> heard;
    // Registering calls the listener straight away with the current language, so a new listener
    // needs no separate first query. The lambda refers to a local vector, so it has to be removed
    // before the test returns.
    const auto token = proxy->AddOnLanguageChangedListener([&](std::string l) { heard.push_back(l); });
    EXPECT_EQ(heard, std::vector<std::string>{"German"});
    // This request is refused and reaches no listener, which is why "English" directly follows
    // "German" in the list.
    proxy->TrySetLanguage("Klingon");
    proxy->TrySetLanguage("English");
    EXPECT_EQ(heard, (std::vector<std::string>{"German", "English"}));
    std::string text;
    EXPECT_TRUE(proxy->TryGetTranslation("UI/TAP", text));
    EXPECT_EQ(text, "Tap");
    proxy->RemoveOnLanguageChangedListener(token);
    proxy->TrySetLanguage("German");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LocalizationTest, RightToLeftTextsPassThePreparationHook) {
    // Reversing the text makes the hook's work visible: "abc" comes back as "cba". The hook stays
    // set for the English half, where "Play" must come back untouched because that language is not
    // marked right-to-left.
    LocalizationAsset::Main().SetRightToLeftPreparer(
        [](const std::string& s) { return std::string(s.rbegin(), s.rend()); });
    std::string text;
    ASSERT_TRUE(LocalizationController::TrySetLanguage("Arabic"));
    EXPECT_TRUE(LocalizationController::TryGetTranslation("UI/PLAY", text));
    EXPECT_EQ(text, "cba");
    ASSERT_TRUE(LocalizationController::TrySetLanguage("English"));
    EXPECT_TRUE(LocalizationController::TryGetTranslation("UI/PLAY", text));
    EXPECT_EQ(text, "Play");
}

TEST_F(LocalizationTest, ALanguageFileThatIsAFolderIsReportedLikeAnUnreadableOne) {
    fs::create_directory(dir / "g_German.json");
    // The fixture named this folder before the new entry existed, so it is named again to have the
    // entry taken in. German stays available from b_German.json.
    LocalizationAsset::Main().SetSourceFolder(dir.string());
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "German");
    EXPECT_TRUE(log.contains("[Localization] Skipping language file " + (dir / "g_German.json").string() +
                             ": not a language record"));
}

// The files are parsed side by side, yet taken in their names' order: the languages keep that
// order, the later of two files of one language wins, and the reports come in the same order.
TEST_F(LocalizationTest, LanguagesComeInTheFilesOrderAndTheLaterFileOfALanguageWins) {
    // This name sorts after b_German.json, so "Los" must replace "Spielen", while German keeps the
    // second place that the earlier file gave it.
    Write(dir / "g_German.json", R"J({"name": "German", "code": "de", "terms": {"UI/PLAY": "Los"}})J");
    Write(dir / "h_broken.json", "[]");
    LocalizationAsset::Main().SetSourceFolder(dir.string());
    std::vector<std::string> names;
    for (const auto& lang : LocalizationAsset::Main().languages()) names.push_back(lang.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"English", "German", "Portuguese (Brazil)", "French", "Arabic"}));
    std::string text;
    EXPECT_TRUE(LocalizationController::TryGetTranslation("UI/PLAY", text));
    EXPECT_EQ(text, "Los");
    std::vector<std::string> reports;
    // Only messages with the localization prefix are compared, since the capture may also hold
    // messages from other parts. The broken file is expected once although the folder was named
    // twice, so naming it must not by itself repeat the reports.
    for (const std::string& m : log.messages())
        if (m.rfind("[Localization] ", 0) == 0) reports.push_back(m);
    const std::vector<std::string> expected = {
        "[Localization] Skipping language file " + (dir / "f_broken.json").string() +
            ": not a language record",
        "[Localization] Language German read twice; keeping " + (dir / "g_German.json").string(),
        "[Localization] Skipping language file " + (dir / "h_broken.json").string() +
            ": not a language record",
    };
    EXPECT_EQ(reports, expected);
}

TEST_F(LocalizationTest, MissingFolderLeavesNoLanguages) {
    // This replaces the fixture's valid folder, so the languages from there must be gone too: even
    // English is refused afterwards.
    LocalizationAsset::Main().SetSourceFolder((dir / "nowhere").string());
    std::string text;
    EXPECT_FALSE(LocalizationController::TryGetTranslation("UI/PLAY", text));
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "");
    EXPECT_FALSE(LocalizationController::TrySetLanguage("English"));
    EXPECT_TRUE(log.contains("[Localization] No language files"));
}

// A restart is a fresh asset over the same files and the same preference store.
TEST_F(LocalizationTest, TheChosenLanguageIsStoredAndWinsOverTheDeviceLanguageAtTheNextStart) {
    // The store lies inside the test's folder and is deleted along with it.
    engine::PlayerPrefs::Open((dir / "prefs").string());
    ASSERT_TRUE(LocalizationController::TrySetLanguage("Portuguese"));
    // The matched name is stored, not the "Portuguese" that was asked for.
    EXPECT_EQ(engine::PlayerPrefs::GetString(LocalizationController::kStoredLanguageKey),
              "Portuguese (Brazil)");

    // Closing and opening again makes the choice outlive the open store, as it must over a
    // restart.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open((dir / "prefs").string());
    LocalizationAsset::Main().SetSourceFolder(dir.string());
    // Naming the folder again drops the choice and returns to the device's language. The stored
    // one comes back only through RestoreStoredLanguage, so a start has to call it after the
    // folder is set.
    ASSERT_EQ(LocalizationController::GetCurrentLanguage(), "German");
    EXPECT_TRUE(LocalizationController::RestoreStoredLanguage());
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "Portuguese (Brazil)");

    // A language the files no longer offer: a warning, and the device's language stays.
    engine::PlayerPrefs::SetString(LocalizationController::kStoredLanguageKey, "Klingon");
    LocalizationAsset::Main().SetSourceFolder(dir.string());
    EXPECT_FALSE(LocalizationController::RestoreStoredLanguage());
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "German");
    EXPECT_TRUE(log.contains("The stored language 'Klingon' is not offered"));
    engine::PlayerPrefs::DeleteKey(LocalizationController::kStoredLanguageKey);
    engine::PlayerPrefs::Close();
}

TEST(ShippedLocalization, EnglishHasEveryLoadingTip) {
    engine::Engine e;
    LocalizationAsset asset;
    asset.SetSourceFolder(std::string(TOLVANNE_CONTENT_DIR) + "/Localization");
    // Stops the test here, since without a current language all thirty lookups below would fail
    // and hide the cause.
    ASSERT_TRUE(asset.SetCurrentLanguage("English"));
    for (int i = 0; i < 30; ++i) {
        std::string text;
        EXPECT_TRUE(asset.TryGetTranslation("loading tips/LOADING_TIP_" + std::to_string(i), text)) << i;
        EXPECT_FALSE(text.empty()) << i;
    }
}

// A term left as its English text reads as an untranslated copy. The allowed ones: each
// language's own name (the menu shows it the same in every language) and words a language
// keeps as they are, such as a brand name.
TEST(ShippedLocalization, EveryOfferedLanguageTranslatesEveryTerm) {
    struct Same {
        std::string language, term;
    };
    const std::vector<Same> sameWords = {};
    engine::Engine e;
    LocalizationAsset asset;
    asset.SetSourceFolder(std::string(TOLVANNE_CONTENT_DIR) + "/Localization");
    // Points at an element of the asset's own list, so the folder must not be set again while the
    // pointer is in use.
    const LocalizationLanguage* english = nullptr;
    for (const auto& language : asset.languages())
        if (language.name == "English") english = &language;
    ASSERT_NE(english, nullptr);
    int checked = 0;
    for (const auto& language : asset.languages()) {
        // English is recognised by its address, which relies on languages() giving the same
        // objects at each call.
        if (!language.enabled || &language == english) continue;
        ++checked;
        for (const auto& [term, text] : english->terms) {
            const auto found = language.terms.find(term);
            // A missing term has to end the test, because the next line reads through the
            // iterator.
            ASSERT_NE(found, language.terms.end()) << language.name << " lacks " << term;
            if (found->second != text || term.starts_with("Languages/")) continue;
            const bool listed = std::any_of(
                sameWords.begin(), sameWords.end(),
                [&, &t = term](const Same& s) { return s.language == language.name && s.term == t; });
            EXPECT_TRUE(listed) << language.name << " copies the English text of " << term << ": " << text;
        }
    }
    // Without a lower bound, a folder holding nothing but English would pass with no translation
    // checked.
    EXPECT_GE(checked, 5);
}

}  // namespace

// A localized label shows its term in every language chosen since, also while its object is
// inactive (a closed popup); a language without the term shows the fallback with a warning; a
// destroyed label leaves the change event.
TEST_F(LocalizationTest, ALocalizedLabelFollowsEveryChangeOfLanguage) {
    auto* go = engine::GameObject::Create("Label");
    go->AddComponent<engine::RectTransform>();
    auto* play = go->AddComponent<engine::Text>();
    auto* other = engine::GameObject::Create("Tap");
    other->AddComponent<engine::RectTransform>();
    auto* tap = other->AddComponent<engine::Text>();
    // The fixture has a listener of its own, so the labels are counted relative to this number.
    const std::size_t listeners = LocalizationController::onLanguageChanged.count();
    LocalizedLabel::Attach(play, "UI/PLAY", "Play");
    LocalizedLabel::Attach(tap, "UI/TAP", "Tap");
    EXPECT_EQ(LocalizationController::onLanguageChanged.count(), listeners + 2);
    EXPECT_EQ(play->text(), "Spielen");
    EXPECT_EQ(tap->text(), "Tap");
    EXPECT_TRUE(log.contains("No translation of 'UI/TAP' in German"));
    // Only one label's object is switched off, so the loop covers an inactive and an active label
    // together.
    go->SetActive(false);
    struct Case {
        const char* language;
        const char* play;
        const char* tap;
    } cases[] = {
        {"English", "Play", "Tap"}, {"Portuguese (Brazil)", "Jogar", "Tap"}, {"German", "Spielen", "Tap"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(LocalizationController::TrySetLanguage(c.language));
        EXPECT_EQ(play->text(), c.play);
        EXPECT_EQ(tap->text(), c.tap);
    }
    // Destroys at once, without waiting for a frame, so the listener count can be checked right
    // after.
    engine::Object::DestroyImmediate(go);
    engine::Object::DestroyImmediate(other);
    EXPECT_EQ(LocalizationController::onLanguageChanged.count(), listeners);
    EXPECT_TRUE(LocalizationController::TrySetLanguage("English"));
}
