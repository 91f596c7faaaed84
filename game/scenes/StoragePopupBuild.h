#pragma once

namespace tolvanne {

// The storage popup: its own root canvas above the game canvas, with a window of storage slots
// (a pooled slot view per storage slot), the unlock button with its ad and gem faces and the
// close button; the controller opens it from the board screen's storage button.
class StoragePopupBuild {
public:
    static constexpr int kSortingOrder = 20;
    static constexpr int kColumns = 3;
    static constexpr int kTutorialId = 6;  // the storage's tutorial client and trigger
    // The placement's name in the ads configuration (its caps and quest minimum).
    static constexpr const char* kAdPlacement = "storageSlot";

    // The board model, the board screen (its "StorageButton") and the scene's services are built.
    static void StoragePopup();
};

}  // namespace tolvanne
