#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises onClick when clicked while active and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks as a pointer would (tests, keyboard submit).
    void Press();

    std::string typeName() const override { return "Button"; }
};

}  // namespace engine
