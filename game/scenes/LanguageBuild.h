#pragma once
#include <vector>

#include "shell/screens/LanguageMenuController.h"

namespace tolvanne {

class AnimationProxy;

// The language menu on its own root canvas (its rows, pool and proxy) and the component that gives
// the two main fonts the fallback font of Japanese, Chinese and Korean.
class LanguageBuild {
public:
    static constexpr int kSortingOrder = 28;
    // The key prefix of the languages' display names.
    static constexpr const char* kNamesPrefix = "Languages/";
    static constexpr const char* kTitleKey = "Languages/TITLE";

    // The offered languages in display order: the localization content's names and their name keys.
    static const std::vector<LanguageMenuController::LanguageData>& Languages();

    // The back-key stack, sound and the save manager are in the scene; animations is the game
    // scene's own entry point (the loading scene's goes with it).
    static LanguageMenuController* GameScene(AnimationProxy* animations);
};

}  // namespace tolvanne
