// The language menu over a small localization content: its rows (rebuilt, never doubled), their
// names, marks and special fonts, choosing a language, the back key and the close, and the main
// fonts' fallback list following the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/LocalizationAsset.h"
#include "framework/services/LocalizationController.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"
#include "shell/screens/LanguageInitController.h"
#include "shell/screens/LanguageMenuController.h"
#include "shell/screens/LanguageMenuControllerProxy.h"
#include "shell/screens/LanguageMenuItemView.h"
#include "shell/screens/LanguageMenuPool.h"
#include "support/FadeAnimation.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

// Without a parent the node becomes a root object.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// The mark has a CanvasGroup of its own, so it can be shown or hidden without touching the row's.
// The name starts with the default font, and that is the font a row has to return to after it has
// shown a special one.
engine::Template RowTemplate() {
    return {"Row", [](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>();
                auto* view = root.AddComponent<LanguageMenuItemView>();
                view->mainCanvasGroup = root.AddComponent<engine::CanvasGroup>();
                view->selectLanguageButton = root.AddComponent<CustomButton>();
                auto* name = Node("Name", &root)->AddComponent<engine::Text>();
                name->setFont(engine::Font::Default());
                view->languageNameTexts = {name};
                view->enabledCanvasGroup = Node("Mark", &root)->AddComponent<engine::CanvasGroup>();
            }};
}

// English, Japanese and Korean content (each naming the languages in their own script; Korean lacks
// the name of Japanese), and a menu offering English, Japanese, "korean" in lower case, Klingon
// (not in the content) and Japanese again under another key.
class LanguageMenuTest : public ::testing::Test {
protected:
    LanguageMenuTest() {
        engine::Debug::SetEchoToStderr(false);
        // The folder carries the test's name, so tests that run at the same time in separate
        // processes do not overwrite each other's files.
        dir = fs::temp_directory_path() /
              ("tolvanne_langmenu_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        // Shared by the English and Japanese files. Each file opens the object and its terms,
        // inserts this list and closes both with "}}". No file has a term "L/J2", so the menu's
        // last entry gets an empty name.
        const std::string names =
            R"("L/EN": "English", "L/JA": "日本語", "L/KO": "한국어", "L/XX": "Klingon")";
        std::ofstream(dir / "a.json") << R"({"name": "English", "terms": {)" << names << "}}";
        std::ofstream(dir / "b.json") << R"({"name": "Japanese", "terms": {)" << names << "}}";
        std::ofstream(dir / "c.json")
            << R"({"name": "Korean", "terms": {"L/EN": "English", "L/KO": "한국어"}})";
        // The content must be in place before a language is chosen from it. Both calls change a
        // shared asset, as do the resets below, so nothing may be assumed about what an earlier
        // test left behind.
        LocalizationAsset::Main().SetSourceFolder(dir.string());
        LocalizationAsset::Main().SetCurrentLanguage("English");
        SaveLoadManager::ResetSharedState();
        AnimationController::runningAnimations().clear();
        LanguageMenuControllerProxy::ClearForTesting();
        // Added after the starting language is set, so `heard` lists what is reported from here
        // on. The callback holds `this`, so the destructor has to remove it.
        changes =
            LocalizationController::onLanguageChanged.Add([this](std::string l) { heard.push_back(l); });
        // Loaded separately, so the two are different objects although they come from the same
        // font. The tests compare pointers to tell which one a row uses.
        japaneseFont = engine::Font::LoadSeparate("DejaVuSans");
        koreanFont = engine::Font::LoadSeparate("DejaVuSans");

        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<AnimationController>();
        animations = services->AddComponent<AnimationProxy>();
        services->AddComponent<CommandBufferController>();
        commands = services->AddComponent<CommandBufferControllerProxy>();

        menuObject = Node("LanguageMenu");
        // Kept inactive until every field below is set; activating it at the end lets the menu
        // start fully wired.
        menuObject->SetActive(false);
        menu = menuObject->AddComponent<LanguageMenuController>();
        auto* window = Node("Window", menuObject);
        windowGroup = window->AddComponent<engine::CanvasGroup>();
        content = Node("Content", window);
        auto* pool = content->AddComponent<LanguageMenuPool>();
        pool->itemTemplate = RowTemplate();
        pool->poolParent = content->transform();
        pool->setInitialPoolSize(2);  // fewer than the languages: the pool grows
        exitButton = Node("Exit", window)->AddComponent<CustomButton>();
        menu->exitButton = exitButton;
        menu->languageMenuPool = pool;
        // Rows are listed under the same object that the pool uses as parent, so its child count
        // also includes any spare row.
        menu->parentContentList = engine::RectTransform::From(content->transform());
        menu->localizationProxy = menuObject->AddComponent<LocalizationProxy>();
        menu->animationProxy = animations;
        menu->saveLoadProxy = menuObject->AddComponent<SaveLoadProxy>();
        menu->commandBufferControllerProxy = commands;
        // Fade reads windowGroup, so the window must exist by now.
        menu->popupOn = Fade(true);
        menu->popupOff = Fade(false);
        // Put before a language's key to form the term: "L/" and "EN" give "L/EN".
        menu->languagesLocalizationPrefix = "L/";
        menu->languages = {
            {"English", "EN"}, {"Japanese", "JA"}, {"korean", "KO"}, {"Klingon", "XX"}, {"Japanese", "J2"}};
        // The position in the list decides which language gets the font: Japanese uses entry 0 and
        // Korean entry 3. The entries between them stay null because no language offered here
        // needs them.
        menu->fontFallbackBlack = {japaneseFont, nullptr, nullptr, koreanFont};
        menuObject->SetActive(true);
        e.EndLifecycleBatch();
        // The menu closes itself on starting. These frames add up to 0.6 s, well over the 0.2 s of
        // the fade.
        e.RunFrame(0.1);
        e.RunFrames(5, 0.1);  // the closing at start has ended
    }
    // The listener goes first because it points at this fixture. The files are removed through the
    // overload with an error code, so a failed removal cannot throw out of the destructor.
    ~LanguageMenuTest() override {
        LocalizationController::onLanguageChanged.Remove(changes);
        LocalizationAsset::Main().SetSourceFolder({});
        SaveLoadManager::ResetSharedState();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Opening goes from alpha 0 to 1 and closing from 1 to 0, each in 0.2 s, on the window and not
    // on the menu's root.
    AnimationData Fade(bool show) const {
        return testsupport::FadeAnimation(windowGroup, show ? 0.f : 1.f, show ? 1.f : 0.f, 0.2f);
    }

    // A copy of what a row shows, so a list taken before an action can be compared with one taken
    // after it. The defaulted comparison covers all four fields, the font by its address.
    struct Row {
        std::string language, name;
        bool current;
        const engine::Font* font;  // the special font, null for none
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (const auto& view : menu->languageMenuItemViews)
            rows.push_back(
                {view->language, view->ShownName(), view->CurrentMarkShown(), view->SpecialFont().get()});
        return rows;
    }
    // The row objects themselves: equal Rows mean the same contents, equal RowViews the same
    // objects in the same order.
    std::vector<LanguageMenuItemView*> RowViews() const {
        std::vector<LanguageMenuItemView*> views;
        for (const auto& view : menu->languageMenuItemViews) views.push_back(view.get());
        return views;
    }
    std::vector<std::string> BackStack() const { return CommandBufferController::Instance()->CommandNames(); }

    // Declared before the fonts, so it is destroyed after them, and it already exists when the
    // constructor's body runs.
    engine::Engine e;
    fs::path dir;
    engine::ListenerToken changes;
    std::vector<std::string> heard;
    engine::FontPtr japaneseFont, koreanFont;
    AnimationProxy* animations = nullptr;
    CommandBufferControllerProxy* commands = nullptr;
    engine::GameObject* menuObject = nullptr;
    engine::GameObject* content = nullptr;
    engine::CanvasGroup* windowGroup = nullptr;
    CustomButton* exitButton = nullptr;
    LanguageMenuController* menu = nullptr;
};

TEST_F(LanguageMenuTest, StartsClosedAndOpensWithOneRowPerLanguageInOrder) {
    EXPECT_FALSE(menuObject->activeSelf());
    EXPECT_TRUE(BackStack().empty());
    // Opened through the proxy here, which also counts the request; the other tests call the menu
    // directly.
    engine::GameObject::Create("Proxy")->AddComponent<LanguageMenuControllerProxy>()->OpenLanguageMenu();
    EXPECT_TRUE(menuObject->activeSelf());
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(LanguageMenuControllerProxy::OpenRequests(), 1);
    EXPECT_EQ(BackStack(), std::vector<std::string>{"LanguageMenu"});
    // The mapping ignores case ("korean" takes the Korean font); the mark does not (only "English").
    const std::vector<Row> expected = {
        {"English", "English", true, nullptr},
        {"Japanese", "日本語", false, japaneseFont.get()},
        {"korean", "한국어", false, koreanFont.get()},
        {"Klingon", "Klingon", false, nullptr},
        {"Japanese", "", false, japaneseFont.get()}};  // a key without translation
    // Five rows from a pool that started with two, with the unknown language and the repeated one
    // included.
    EXPECT_EQ(Rows(), expected);
    for (size_t i = 0; i < menu->languageMenuItemViews.size(); ++i) {
        // The order among siblings is the order on screen, so it must match the list even for rows
        // that the pool added later.
        EXPECT_EQ(menu->languageMenuItemViews[i]->transform()->GetSiblingIndex(), static_cast<int>(i));
        EXPECT_FLOAT_EQ(menu->languageMenuItemViews[i]->mainCanvasGroup->alpha(), 1.f);
    }
    // The rows with a special font draw their names with it.
    EXPECT_EQ(menu->languageMenuItemViews[1]->languageNameTexts[0]->font(), japaneseFont);
    EXPECT_EQ(menu->languageMenuItemViews[0]->languageNameTexts[0]->font(), engine::Font::Default());
}

TEST_F(LanguageMenuTest, OpeningAgainRebuildsTheSameRowsInsteadOfAddingRows) {
    menu->OpenLanguageMenu();
    e.RunFrames(3, 0.1);
    // Both snapshots are taken once the menu is fully open, so the two further openings hit a menu
    // that is already showing.
    const auto rows = Rows();
    const auto views = RowViews();
    menu->OpenLanguageMenu();
    menu->OpenLanguageMenu();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(RowViews(), views);  // the pool lends the same rows again, in the same order
    // Had the rows been added instead of lent again, there would be 10 or 15 children here instead
    // of 5.
    EXPECT_EQ(static_cast<size_t>(content->transform()->childCount()), menu->languages.size());
    // Opening an open menu must not add a second back command, or one press of the back key would
    // leave one behind.
    EXPECT_EQ(BackStack().size(), 1u);
}

TEST_F(LanguageMenuTest, ChoosingALanguageSwitchesRebuildsAndRequestsALocalSave) {
    menu->OpenLanguageMenu();
    // Opening alone requests no save, so the request found below comes from the choice.
    ASSERT_FALSE(SaveLoadManager::LocalSaveRequested());
    menu->languageMenuItemViews[1]->OnButtonClicked();  // Japanese
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "Japanese");
    EXPECT_EQ(heard, std::vector<std::string>{"Japanese"});
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[0].current);
    EXPECT_TRUE(rows[1].current);
    // The mark depends on the language's name, not on its key, so both Japanese rows carry it.
    EXPECT_TRUE(rows[4].current);  // the same language under another key
    EXPECT_EQ(static_cast<size_t>(content->transform()->childCount()), menu->languages.size());

    // Korean names Japanese nowhere: the rebuilt rows follow the new language's names.
    menu->SetLanguageOnClick("Korean");
    // The Korean file has no "L/JA", so the name is empty and does not fall back to the English or
    // Japanese content.
    EXPECT_EQ(Rows()[1].name, "");
    // The name is passed to the menu exactly as the content spells it. The row's own spelling
    // differs in case, so no row carries the mark now.
    EXPECT_FALSE(Rows()[2].current);  // "korean" is not "Korean"
}

TEST_F(LanguageMenuTest, ChoosingTheCurrentLanguageAgainRebuildsAndSaves) {
    menu->OpenLanguageMenu();
    // The name and the mark are spoilt by hand; they come back only if the row is really filled
    // again.
    menu->languageMenuItemViews[0]->languageNameTexts[0]->setText("stale");
    Ext::Hide(menu->languageMenuItemViews[0]->enabledCanvasGroup.get());
    menu->SetLanguageOnClick("English");
    // The change is reported even though English was already the current language.
    EXPECT_EQ(heard, std::vector<std::string>{"English"});
    EXPECT_EQ(Rows()[0], (Row{"English", "English", true, nullptr}));
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());
}

TEST_F(LanguageMenuTest, AnUnknownLanguageChangesNothingButTheRebuiltListKeepsTheOldMark) {
    menu->OpenLanguageMenu();
    const auto rows = Rows();
    // This language has a translated name and a row that can be clicked, but no content file, so
    // it cannot become the current one.
    menu->languageMenuItemViews[3]->OnButtonClicked();  // Klingon: not in the content
    EXPECT_EQ(LocalizationController::GetCurrentLanguage(), "English");
    EXPECT_TRUE(heard.empty());
    // Equal rows include the mark, which is still on English after the click.
    EXPECT_EQ(Rows(), rows);
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());  // the menu asks for it either way
}

TEST_F(LanguageMenuTest, BackKeyAndExitCloseTheMenuAfterItsCloseAnimation) {
    menu->OpenLanguageMenu();
    e.RunFrames(3, 0.1);
    // The menu counts as closed at once, while its object stays active until the 0.2 s fade ends;
    // the 0.4 s that follow cover it.
    CommandBufferController::Instance()->OnGoBackInputReceived();
    EXPECT_TRUE(menuObject->activeSelf());  // closing
    EXPECT_FALSE(menu->IsOpen());
    e.RunFrames(4, 0.1);
    EXPECT_FALSE(menuObject->activeSelf());
    EXPECT_TRUE(BackStack().empty());

    // Reopened while closing, it stays open with its back command.
    menu->OpenLanguageMenu();
    e.RunFrames(3, 0.1);
    menu->Exit();
    // A quarter of the way into the closing fade, so the menu is opened again while the close is
    // still running.
    e.RunFrame(0.05);
    menu->OpenLanguageMenu();
    // Long enough for both fades. If the interrupted close still took effect, it would switch the
    // object off within this time and drop the back command.
    e.RunFrames(6, 0.1);
    EXPECT_TRUE(menuObject->activeSelf());
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_FLOAT_EQ(windowGroup->alpha(), 1.f);
    EXPECT_EQ(BackStack(), std::vector<std::string>{"LanguageMenu"});

    // The exit button must lead to the same end as the back key: the object is off and no command
    // is left.
    exitButton->onClick.Invoke();
    e.RunFrames(4, 0.1);
    EXPECT_FALSE(menuObject->activeSelf());
    EXPECT_TRUE(BackStack().empty());
}

TEST_F(LanguageMenuTest, APooledRowLentToAnotherLanguageDrawsWithItsOwnFontAgain) {
    // One row, so that it is known which pooled object has drawn with the Japanese font.
    menu->languages = {{"Japanese", "JA"}};
    menu->OpenLanguageMenu();
    LanguageMenuItemView* row = menu->languageMenuItemViews[0].get();
    ASSERT_EQ(row->languageNameTexts[0]->font(), japaneseFont);
    // Two rows: the second one lent is the row that showed Japanese.
    menu->languages = {{"English", "EN"}, {"English", "EN"}};
    menu->OpenLanguageMenu();
    // Makes sure the order of lending is as assumed; otherwise the check below would not cover the
    // row that had the special font.
    ASSERT_EQ(menu->languageMenuItemViews[1].get(), row);
    for (const auto& view : menu->languageMenuItemViews)
        EXPECT_EQ(view->languageNameTexts[0]->font(), engine::Font::Default()) << view->language;
    // Filling the row directly, without a special font, must leave the default font in place too.
    row->Initialize("English", nullptr, nullptr);
    EXPECT_EQ(row->languageNameTexts[0]->font(), engine::Font::Default());
    EXPECT_EQ(row->SpecialFont(), nullptr);
}

// The main fonts' fallback list, on fonts of their own (the shared default font stays untouched).
class LanguageFontsTest : public LanguageMenuTest {
protected:
    // Runs after the base constructor, so the menu is already up and the language is English. Six
    // separate fonts let a comparison tell black from bold and one fallback from the other.
    LanguageFontsTest() {
        black = engine::Font::LoadSeparate("DejaVuSans");
        bold = engine::Font::LoadSeparate("DejaVuSans-Bold");
        cjkBlack = engine::Font::LoadSeparate("DejaVuSans");
        cjkBold = engine::Font::LoadSeparate("DejaVuSans-Bold");
        koreanBlack = engine::Font::LoadSeparate("DejaVuSans");
        koreanBold = engine::Font::LoadSeparate("DejaVuSans-Bold");
        black->fallbacks = {cjkBold};  // whatever it had is replaced
        auto* go = engine::GameObject::Create("Fonts");
        // Inactive until a test switches it on, so the test can set the language or shorten a list
        // first.
        go->SetActive(false);
        fonts = go->AddComponent<LanguageInitController>();
        fonts->fontBlack = black;
        fonts->fontBold = bold;
        // Entries 0 to 2 share one font and entry 3 has the Korean one, by the same positions as
        // in the menu's list.
        fonts->fontFallbackBlack = {cjkBlack, cjkBlack, cjkBlack, koreanBlack};
        fonts->fontFallbackBold = {cjkBold, cjkBold, cjkBold, koreanBold};
    }
    using Fonts = std::vector<engine::FontPtr>;
    engine::FontPtr black, bold, cjkBlack, cjkBold, koreanBlack, koreanBold;
    LanguageInitController* fonts = nullptr;
};

TEST_F(LanguageFontsTest, MainFontsFollowTheLanguageFromCreationOn) {
    // Chosen before the component starts, so the right fonts cannot come from a change it has
    // heard; it has to read the current language itself.
    ASSERT_TRUE(LocalizationController::TrySetLanguage("Korean"));
    engine::LogCapture log;
    fonts->gameObject()->SetActive(true);  // created now, in Korean
    EXPECT_EQ(black->fallbacks, Fonts{koreanBlack});
    EXPECT_EQ(bold->fallbacks, Fonts{koreanBold});
    EXPECT_TRUE(log.contains("[LanguageMenuController] Font update!"));

    // From here on the component must react to the change by itself, as FontUpdate is not called.
    // English needs no fallback, so both lists become empty.
    ASSERT_TRUE(LocalizationController::TrySetLanguage("English"));
    EXPECT_TRUE(black->fallbacks.empty());
    EXPECT_TRUE(bold->fallbacks.empty());

    ASSERT_TRUE(LocalizationController::TrySetLanguage("Japanese"));
    EXPECT_EQ(black->fallbacks, Fonts{cjkBlack});
    EXPECT_EQ(bold->fallbacks, Fonts{cjkBold});
    // The mapping ignores case.
    fonts->FontUpdate("KOREAN");
    EXPECT_EQ(black->fallbacks, Fonts{koreanBlack});
    // An unknown name clears the list and does not keep the Korean font from the call before.
    fonts->FontUpdate("Klingon");
    EXPECT_TRUE(black->fallbacks.empty());

    // Gone with its scene, it leaves the fonts to the next one.
    engine::Object::DestroyImmediate(fonts->gameObject());
    // The list was left empty above. A component that still listened would now put the Korean font
    // into it.
    ASSERT_TRUE(LocalizationController::TrySetLanguage("Korean"));
    EXPECT_TRUE(black->fallbacks.empty());
}

TEST_F(LanguageFontsTest, AMissingFallbackFontGivesAnEmptyListWithAWarning) {
    // Korean takes entry 3, which lies beyond the end of this list. The bold list stays complete,
    // which shows that each font is handled by itself.
    fonts->fontFallbackBlack = {cjkBlack};  // nothing for Korean
    fonts->gameObject()->SetActive(true);
    // Starts after the activation, so it holds just what the call below logs.
    engine::LogCapture log;
    fonts->FontUpdate("Korean");
    EXPECT_TRUE(black->fallbacks.empty());
    EXPECT_EQ(bold->fallbacks, Fonts{koreanBold});
    EXPECT_TRUE(log.contains("[LanguageMenuController] No fallback font 3"));
}

}  // namespace
