/*
 * Gives the tutorial two named calls, one that shows a popup after a wait and one that hides it;
 * both go through the single handle pendingShow_, so a repeated show restarts the wait.
 */
#include "shell/feedback/TreePreviewTutorial.h"

#include "shell/feedback/TreePreviewPopupController.h"

namespace tolvanne {

void TreePreviewTutorial::GetTutorialProcedures(Procedures& procedures) {
    procedures["ShowPopup"] = [this] { ShowPopup(); };
    procedures["HidePopup"] = [this] { HidePopup(); };
}

void TreePreviewTutorial::ShowPopup() {
    if (pendingShow_) StopRoutine(pendingShow_);
    pendingShow_ = StartRoutine(ShowAfterDelay());
}

void TreePreviewTutorial::HidePopup() {
    // A show still waiting would bring the preview back after the tutorial hid it.
    if (pendingShow_) StopRoutine(pendingShow_);
    pendingShow_ = {};
    if (TreePreviewPopupController* preview = treePreview.get()) preview->Hide();
}

engine::Routine TreePreviewTutorial::ShowAfterDelay() {
    co_await engine::Wait::Seconds(popupDelay);
    // Cleared before showing, so showPending() turns false once the wait is over.
    pendingShow_ = {};
    if (TreePreviewPopupController* preview = treePreview.get()) preview->Show(previewTreeID, previewNodeID);
}

}  // namespace tolvanne
