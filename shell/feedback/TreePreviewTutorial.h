#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/tutorial/ITutorialClient.h"

namespace tolvanne {

class TreePreviewPopupController;

// The tree preview's tutorial procedures: "ShowPopup" shows the preview after popupDelay,
// "HidePopup" hides it at once (and drops a show still waiting).
class TreePreviewTutorial : public engine::Component, public ITutorialClient {
public:
    engine::Ref<TreePreviewPopupController> treePreview;
    int previewTreeID = 1;
    int previewNodeID = 3;
    float popupDelay = 1.5f;

    void ShowPopup();
    void HidePopup();
    bool showPending() const { return static_cast<bool>(pendingShow_); }

    void GetTutorialProcedures(Procedures& procedures) override;
    std::string typeName() const override { return "TreePreviewTutorial"; }

private:
    engine::Routine ShowAfterDelay();
    engine::RoutineHandle pendingShow_;
};

}  // namespace tolvanne
