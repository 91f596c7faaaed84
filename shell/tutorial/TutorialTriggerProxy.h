#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "framework/tutorial/ITutorialTrigger.h"

namespace tolvanne {

// Registers the tutorial trigger on its own object (its named events) under the id, when
// created. An object without a trigger registers nothing.
class TutorialTriggerProxy : public engine::Component {
public:
    std::int32_t id = 0;

    std::int32_t ID() const { return id; }
    // The trigger on this object, or null.
    ITutorialTrigger* GetTrigger() const;
    // The trigger's subscribe and unsubscribe tables (nothing without a trigger).
    void GetTutorialRegisterProcedures(ITutorialTrigger::Procedures& table) const;
    void GetTutorialDeregisterProcedures(ITutorialTrigger::Procedures& table) const;

    void Awake() override;
    std::string typeName() const override { return "TutorialTriggerProxy"; }
};

}  // namespace tolvanne
