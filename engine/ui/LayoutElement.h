/*
 * Declares a component that answers layout queries from stored numbers instead of measuring
 * content. Setters, enabling, disabling and reparenting all lead to SetDirty, so the surrounding
 * layout is computed again with the new answers.
 */
#pragma once
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Overrides an element's layout sizes (negative: not set) or takes it out of layout.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void setIgnoreLayout(bool on);
    float minWidth() const override { return minWidth_; }
    void setMinWidth(float v);
    float minHeight() const override { return minHeight_; }
    void setMinHeight(float v);
    float preferredWidth() const override { return preferredWidth_; }
    void setPreferredWidth(float v);
    float preferredHeight() const override { return preferredHeight_; }
    void setPreferredHeight(float v);
    float flexibleWidth() const override { return flexibleWidth_; }
    void setFlexibleWidth(float v);
    float flexibleHeight() const override { return flexibleHeight_; }
    void setFlexibleHeight(float v);
    int layoutPriority() const override { return layoutPriority_; }
    void setLayoutPriority(int p);

    std::string typeName() const override { return "LayoutElement"; }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // The mark climbs from the current parent, so a move has to raise it again for the new
    // surroundings.
    void OnTransformParentChanged() override { SetDirty(); }

private:
    void SetDirty();
    void Set(float& field, float v);

    bool ignoreLayout_ = false;
    // Negative is the unset state, since 0 is a size that can be asked for.
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    // Starts one above the 0 that ILayoutElement gives by default.
    int layoutPriority_ = 1;
};

}  // namespace engine
