/*
 * Builds the language menu on its own canvas and a separate object that holds the main fonts with
 * their fallbacks. The fallback fonts are loaded once and shared by both. The menu is put together
 * while inactive: window, title, row list with its pool, then the controller's services and
 * animations, and is switched on when its fields are set. One list of languages supplies both the
 * controller's entries and the number of pooled rows. The sound and command buffer objects are
 * looked up by name, so they must be in the scene beforehand.
 */
#include "game/scenes/LanguageBuild.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "services/utilities/FontUtility.h"
#include "shell/screens/LanguageInitController.h"
#include "shell/screens/LanguageMenuController.h"
#include "shell/screens/LanguageMenuControllerProxy.h"
#include "shell/screens/LanguageMenuItemView.h"
#include "shell/screens/LanguageMenuPool.h"
#include "shell/views/GetTranslation.h"
#include "shell/views/LockitKeyReset.h"

namespace tolvanne {

namespace {

constexpr engine::Color kDim{0, 0, 0, 0.55f};
using palette::kInk;
using palette::kWindow;
constexpr engine::Color kRow{0.9f, 0.84f, 0.72f, 1};
constexpr engine::Color kMark{0.35f, 0.62f, 0.45f, 1};
constexpr engine::Color kClose{0.8f, 0.36f, 0.3f, 1};
// The list's layout does not resize its children, so these are the final measures of a row.
constexpr float kRowWidth = 860;
constexpr float kRowHeight = 120;
// Droid Sans Fallback Full draws Japanese and Chinese; Korean needs the package's other file.
constexpr const char* kKoreanFont = "DroidSansFallback";

// One row: its background is the button, the name in the middle, the mark at the right end.
engine::Template RowTemplate(SFXProxy* sfx, engine::AudioClipPtr click) {
    // The recipe runs later, whenever a row is made, so it captures sfx and click by value. The
    // sound proxy is a plain pointer and has to outlive the pool that keeps this template.
    return {"LanguageRow", [sfx, click](engine::GameObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                rect->setSizeDelta({kRowWidth, kRowHeight});
                auto* background = SceneBuild::Panel(&root, kRow);
                auto* view = root.AddComponent<LanguageMenuItemView>();
                view->mainCanvasGroup = root.AddComponent<engine::CanvasGroup>();
                view->selectLanguageButton = root.AddComponent<CustomButton>();
                // The button is on the row's root and uses the full background, while the name and
                // the mark ignore the pointer, so a press on either of them still selects the row.
                view->selectLanguageButton->setTargetGraphic(background);
                view->sfxProxy = sfx;
                view->clickSound = click;
                auto* name = SceneBuild::Label(SceneBuild::Node(&root, "Name", {0.05f, 0}, {0.8f, 1}), "", 60,
                                               kInk, engine::TextAnchor::MiddleLeft);
                name->setRaycastTarget(false);
                view->languageNameTexts = {name};
                auto* mark = SceneBuild::Node(&root, "CurrentMark", {0.84f, 0.2f}, {0.95f, 0.8f});
                SceneBuild::Panel(mark, kMark)->setRaycastTarget(false);
                // A group of its own lets the mark be shown or hidden without touching the rest of
                // the row, which has its group on the root.
                view->enabledCanvasGroup = mark->AddComponent<engine::CanvasGroup>();
            }};
}

// The main fonts take the fallback font of their script while Japanese, Chinese or Korean is the
// language: Droid Sans Fallback Full for Japanese and Chinese, Droid Sans Fallback for Korean.
void BuildFonts(const engine::FontPtr& cjk, const engine::FontPtr& korean) {
    auto* go = engine::GameObject::Create("LanguageInitController");
    // Inactive while the fields are filled; on an active object the component would wake before it
    // had its fonts.
    go->SetActive(false);
    auto* fonts = go->AddComponent<LanguageInitController>();
    fonts->fontBlack = engine::Font::Default();
    fonts->fontBold = engine::Font::Load("DejaVuSans-Bold");
    // The order is Japanese, Simplified Chinese, Traditional Chinese, Korean, as at the end of
    // Languages(). Both weights take the same files, so fallback characters look alike in regular
    // and bold text.
    fonts->fontFallbackBlack = {cjk, cjk, cjk, korean};
    fonts->fontFallbackBold = {cjk, cjk, cjk, korean};
    go->SetActive(true);
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The second string completes a key: with kNamesPrefix, the Japanese entry gives
// "Languages/JAPANESE". English and Russian have no entry in the four-part fallback lists, so a
// new language placed among the last four would put those lists out of step.
const std::vector<LanguageMenuController::LanguageData>& LanguageBuild::Languages() {
    static const std::vector<LanguageMenuController::LanguageData> list = {
        {"English", "ENGLISH"},
        {"Russian", "RUSSIAN"},
        {"Japanese", "JAPANESE"},
        {"Chinese Simplified", "CHINESE_SIMPLIFIED"},
        {"Chinese Traditional", "CHINESE_TRADITIONAL"},
        {"Korean", "KOREAN"},
    };
    return list;
}

LanguageMenuController* LanguageBuild::GameScene(AnimationProxy* animations) {
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    // Loaded here rather than in BuildFonts because the menu controller needs the same fonts for
    // its own fallback list further down.
    const engine::FontPtr cjk =
        engine::Font::LoadSeparate(Palvorn::Utilities::FontUtility::CjkFallbackFontName);
    const engine::FontPtr korean = engine::Font::LoadSeparate(kKoreanFont);
    BuildFonts(cjk, korean);

    auto* menu = SceneBuild::Node(nullptr, "LanguageMenu");
    // The editor fields are in place before the controller wakes.
    menu->SetActive(false);
    SceneBuild::RootCanvas(menu, kSortingOrder);
    SceneBuild::Panel(menu, kDim);
    auto* controller = menu->AddComponent<LanguageMenuController>();
    auto* window = SceneBuild::Node(menu, "Window", {0.06f, 0.22f}, {0.94f, 0.78f});
    SceneBuild::Panel(window, kWindow);
    // The group is on the window rather than the menu's root, so the opening and closing
    // animations act on the window and leave the dimmed backdrop out.
    auto* group = window->AddComponent<engine::CanvasGroup>();
    auto* title = SceneBuild::Label(SceneBuild::Node(window, "Title", {0.05f, 0.88f}, {0.8f, 0.98f}),
                                    kTitleKey, 72, kInk, engine::TextAnchor::MiddleCenter);
    title->setRaycastTarget(false);
    // Runs while the label still holds the bare key, before the next step can put a translated
    // text there. ResetKey depends on that key at later openings.
    title->gameObject()->AddComponent<LockitKeyReset>()->Initialise();
    // Also while the menu stays open on a change of language.
    PresentationBuild::Keyed(title, kTitleKey, "Language");
    auto* exit = PresentationBuild::PopupButton(window, "ExitButton", {0.85f, 0.88f}, {0.97f, 0.98f}, kClose,
                                                "X", sfx);

    auto* list = SceneBuild::Node(window, "Languages", {0.04f, 0.03f}, {0.96f, 0.86f});
    auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
    // Six rows take 6 * 120 + 5 * 12 = 780 units of height. A further language adds 132, which the
    // window has to have room for.
    layout->setSpacing(12);
    layout->setChildAlignment(engine::TextAnchor::UpperCenter);
    // With control and expansion off in both directions, the layout places the rows but leaves
    // them the size set in their template.
    layout->setChildControlWidth(false);
    layout->setChildControlHeight(false);
    layout->setChildForceExpandWidth(false);
    layout->setChildForceExpandHeight(false);
    auto* pool = list->AddComponent<LanguageMenuPool>();
    pool->itemTemplate = RowTemplate(sfx, engine::AudioClip::Load("Click"));
    // Rows are parented to the object that carries the layout group, which is what stacks them.
    pool->poolParent = list->transform();
    // One row per offered language is made in advance.
    pool->setInitialPoolSize(static_cast<int>(Languages().size()));

    controller->exitButton = exit;
    controller->languageMenuPool = pool;
    controller->parentContentList = SceneBuild::RectOf(list);
    auto* localization = menu->AddComponent<LocalizationProxy>();
    controller->localizationProxy = localization;
    // The title holds its key: translated when the menu is enabled, and from its key again at every
    // opening, so it shows the language chosen since.
    auto* translation = menu->AddComponent<GetTranslation>();
    translation->proxy = localization;
    translation->texts = {title};
    controller->animationProxy = animations;
    // No module of its own: its request saves the snapshot with the other modules' records.
    controller->saveLoadProxy = menu->AddComponent<SaveLoadProxy>();
    controller->commandBufferControllerProxy =
        SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
    controller->popupOn = PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
    controller->popupOff = PresentationBuild::PopupAnimation(window->transform(), group, false, 0.2f);
    // The handler may run long after this build, so it holds engine references and tests them
    // before use. If the title is gone, it does nothing.
    engine::Ref<GetTranslation> titleTranslation(translation);
    engine::Ref<LockitKeyReset> titleKey(title->GetComponent<LockitKeyReset>());
    controller->popupOn.onAnimationStarted.Add([titleTranslation, titleKey] {
        // The key must be restored before translating. Otherwise the lookup would start from the
        // text already shown, such as "Language", instead of "Languages/TITLE".
        if (LockitKeyReset* key = titleKey.get()) key->ResetKey();
        if (GetTranslation* t = titleTranslation.get()) t->GetTranslations();
    });
    controller->languagesLocalizationPrefix = kNamesPrefix;
    controller->languages = Languages();
    controller->fontFallbackBlack = {cjk, cjk, cjk, korean};
    menu->SetActive(true);

    // Kept on an object of its own, so switching the menu off does not switch the proxy off with
    // it.
    engine::GameObject::Create("LanguageMenuControllerProxy")->AddComponent<LanguageMenuControllerProxy>();
    return controller;
}

}  // namespace tolvanne
