/*
 * Builds the list of language rows, switches the language when a row is clicked and runs the
 * menu's open and close animations. OpenLanguageMenu serves both to open and to refresh: it
 * returns the old rows to the pool, borrows rows for the current list and replays nothing if the
 * menu is already open. A row's click comes back through SetLanguageOnClick, which calls it again
 * so that the mark moves. opening_ and closing_ hold the running plays, and closing_ also decides
 * whether an active menu counts as open.
 */
#include "shell/screens/LanguageMenuController.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

std::map<std::string, int> LanguageMenuController::DefaultFontFallbackMapping() {
    return {{"japanese", 0}, {"chinese simplified", 1}, {"chinese traditional", 2}, {"korean", 3}};
}

// Only the language is lowered, so the mapping's keys must be lower case already: "Korean" is
// looked up as "korean" and gives 3.
int LanguageMenuController::FontIndexOf(const std::map<std::string, int>& mapping,
                                        const std::string& language) {
    std::string lower = language;
    // std::tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = mapping.find(lower);
    return it == mapping.end() ? -1 : it->second;
}

void LanguageMenuController::Start() {
    if (Instance() != this) return;
    started_ = true;
    languageMenuItemViews.reserve(languages.size());
    // Has to be added before Exit below plays popupOff, since a play copies the listeners it will
    // call.
    popupOffEnded_ = popupOff.onAnimationEnded.Add([this] {
        closing_.reset();  // it has ended: nothing to stop
        Deactivate();
    });
    if (LanguageMenuPool* pool = languageMenuPool.get()) pool->Initialize();
    if (CustomButton* b = exitButton.get())
        subscriptions_.Add(b->onClick, this, &LanguageMenuController::Exit);
    Exit();
}

void LanguageMenuController::OnDestroy() {
    // A duplicate instance returns early from Start and has nothing to undo here.
    if (!started_) return;
    StopAnimations();
    popupOff.onAnimationEnded.Remove(popupOffEnded_);
    subscriptions_.Clear();
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    started_ = false;
}

bool LanguageMenuController::IsOpen() const {
    return gameObject()->activeSelf() && !closing_;
}

void LanguageMenuController::OpenLanguageMenu() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->AddCommand(this);

    LanguageMenuPool* pool = languageMenuPool.get();
    for (const auto& row : languageMenuItemViews)
        if (pool && row) pool->PutItemBackToPool(row.get(), true);
    languageMenuItemViews.clear();

    const std::string current = localizationProxy ? localizationProxy->GetCurrentLanguage()
                                                  : LocalizationController::GetCurrentLanguage();
    for (size_t i = 0; i < languages.size() && pool; ++i) {
        const LanguageData& data = languages[i];
        LanguageMenuItemView* row = pool->GetItemFromPool();
        if (!row) continue;
        pool->EnablePoolItem(row);
        row->transform()->SetParent(parentContentList.get(), false);
        row->transform()->setLocalScale(engine::Vector3::one());
        // Keeps the rows in the order of languages, whatever order the pool lends them in.
        row->transform()->SetSiblingIndex(static_cast<int>(i));

        const int k = FontIndexOf(fontFallbackMapping, data.targetLanguage);
        engine::FontPtr font;
        // An index beyond the list counts as no special font: 3 for Korean needs at least four
        // entries, otherwise font stays null and the row keeps its labels' own fonts.
        if (k >= 0 && static_cast<size_t>(k) < fontFallbackBlack.size())
            font = fontFallbackBlack[static_cast<size_t>(k)];
        row->Initialize(
            data.targetLanguage, [this](const std::string& l) { SetLanguageOnClick(l); }, font);
        languageMenuItemViews.emplace_back(row);

        std::string name;
        if (localizationProxy)
            localizationProxy->TryGetTranslation(languagesLocalizationPrefix + data.translationCode, name);
        else
            LocalizationController::TryGetTranslation(languagesLocalizationPrefix + data.translationCode,
                                                      name);
        // The mark needs an exact match, case included, unlike the font lookup.
        row->SetState(name, current == data.targetLanguage);
    }

    engine::GameObject* menu = gameObject();
    if (!menu->activeSelf() || closing_) {
        // A close still running would switch the menu off just after it opened again.
        StopAnimations();
        menu->SetActive(true);
        if (const AnimationProxy* animations = animationProxy.get()) opening_ = animations->Play(popupOn);
    }
}

void LanguageMenuController::SetLanguageOnClick(const std::string& newLanguage) {
    if (localizationProxy)
        localizationProxy->TrySetLanguage(newLanguage);
    else
        LocalizationController::TrySetLanguage(newLanguage);
    // Refreshes only an open menu. OpenLanguageMenu cancels a running close, so calling it for a
    // click during the close would bring the menu back.
    if (gameObject()->activeSelf() && !closing_) OpenLanguageMenu();
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestLocalSave();
}

void LanguageMenuController::Exit() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    StopAnimations();
    if (const AnimationProxy* animations = animationProxy.get()) closing_ = animations->Play(popupOff);
    // closing_ is empty both without a proxy and when Play returns no routine.
    if (!closing_) Deactivate();  // nothing plays the close: it ends at once
}

void LanguageMenuController::OnGoBackInputReceived() {
    Exit();
}

void LanguageMenuController::Deactivate() {
    StopAnimations();
    gameObject()->SetActive(false);
}

// Leaves both handles empty, so after a cancelled close IsOpen depends on the object's active
// state alone.
void LanguageMenuController::StopAnimations() {
    for (AnimationRoutinePtr* running : {&opening_, &closing_}) {
        if (*running) (*running)->Stop();
        running->reset();
    }
}

}  // namespace tolvanne
