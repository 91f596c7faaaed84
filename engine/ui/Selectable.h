/*
 * Declares the shared base for interactive controls such as sliders and scrollbars. Three private
 * flags record hover, press and selection; together with interactability they are reduced to one
 * SelectionState, which a virtual method then displays. Subclasses can reuse the handlers and
 * change the look by overriding that method.
 */
#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;
class Image;

// A UI element the player can interact with: interactable (and allowed by its canvas groups),
// with a target graphic that shows its state (normal, highlighted, pressed, disabled).
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    // Sprites for SpriteSwap. There is no entry for the normal state, which shows with no sprite
    // from here.
    struct SpriteState {
        SpritePtr highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    };

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* g);
    // The target graphic when it is an image.
    Image* image() const;
    Transition transition() const { return transition_; }
    void setTransition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);
    const SpriteState& spriteState() const { return spriteState_; }
    void setSpriteState(const SpriteState& s);

    // Interactable and allowed by every canvas group above.
    virtual bool IsInteractable() const;
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A group change can alter IsInteractable() without touching a field here, so the state has to
    // be worked out again.
    void OnCanvasGroupChanged() override { EvaluateAndTransition(true); }

protected:
    // The listing order carries no priority; currentSelectionState() decides which state wins when
    // several apply.
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    SelectionState currentSelectionState() const;
    // An override must also cope with being called from OnDisable, which requests Normal directly.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Does nothing unless the component is active and enabled; OnEnable catches up on changes made
    // before then.
    void EvaluateAndTransition(bool instant = false);
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    SpritePtr normalSprite_;
    // Tells whether normalSprite_ has been captured for the current target graphic, since the
    // sprite itself may be empty.
    bool haveNormalSprite_ = false;
    // The three flags are independent and can be true together; OnDisable clears them all.
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace engine
