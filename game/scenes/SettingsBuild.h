#pragma once

namespace tolvanne {

// The settings popup, the delete-account popup and the restart popup, each on its own root
// canvas, with their back-key commands and translated labels; the support page's address comes
// from the content's settings.
class SettingsBuild {
public:
    static constexpr int kSettingsSortingOrder = 27;
    static constexpr int kDeleteAccountSortingOrder = 29;
    static constexpr int kRestartSortingOrder = 60;

    // Sound, haptics, the back-key stack, animation and the save manager are in the scene.
    static void GameScene();
};

}  // namespace tolvanne
