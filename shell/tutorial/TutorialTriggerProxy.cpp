/*
 * Connects a trigger component to the tutorial controller by id, looking it up on the object at
 * each call instead of keeping a pointer.
 */
#include "shell/tutorial/TutorialTriggerProxy.h"

#include "engine/core/GameObject.h"
#include "shell/tutorial/TutorialController.h"

namespace tolvanne {

ITutorialTrigger* TutorialTriggerProxy::GetTrigger() const {
    return GetComponent<ITutorialTrigger>();
}

// Without a trigger the caller's table is left as it was passed in, not cleared.
void TutorialTriggerProxy::GetTutorialRegisterProcedures(ITutorialTrigger::Procedures& table) const {
    if (ITutorialTrigger* trigger = GetTrigger()) trigger->GetEventRegistrationProcedures(table);
}

void TutorialTriggerProxy::GetTutorialDeregisterProcedures(ITutorialTrigger::Procedures& table) const {
    if (ITutorialTrigger* trigger = GetTrigger()) trigger->GetEventDeregistrationProcedures(table);
}

void TutorialTriggerProxy::Awake() {
    if (ITutorialTrigger* trigger = GetTrigger()) TutorialController::RegisterTrigger(id, trigger);
}

}  // namespace tolvanne
