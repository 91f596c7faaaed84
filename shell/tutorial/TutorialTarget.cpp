/*
 * Puts each target into the controller's class-wide table as it awakes.
 */
#include "shell/tutorial/TutorialTarget.h"

#include "shell/tutorial/TutorialController.h"

namespace tolvanne {

void TutorialTarget::Awake() {
    TutorialController::RegisterTarget(this);
}

}  // namespace tolvanne
