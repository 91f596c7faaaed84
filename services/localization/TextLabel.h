#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "services/localization/ILocalizedLabel.h"
#include "services/localization/LocalizedLabelController.h"

namespace Palvorn::Localization {

// A label over the engine's text component on the same object, in a box of its own: what tests
// and the label dump lay localized text out with. No label of the game uses it.
class TextLabel : public engine::Component, public ILocalizedLabel {
public:
    float boxWidth = 0;
    float boxHeight = 0;
    bool resize = true;
    float pixelScale = 1;
    float appliedScale = 1;
    int updates = 0;
    LocalizedLabelController controller;

    void Awake() override;
    void OnDestroy() override { controller.Deinitialize(); }

    engine::Event<ILocalizedLabel&>& FontChanged() override { return fontChanged_; }
    float MaximumWidth() const override { return boxWidth; }
    float MaximumHeight() const override { return boxHeight; }
    float LineSpacing() const override;
    int FontSize() const override;
    bool Resize() const override { return resize; }
    bool IsActive() const override;
    bool SupportRichText() const override;
    bool AlwaysApplyBiDi() const override { return alwaysApplyBiDi_; }
    void SetAlwaysApplyBiDi(bool on) override { alwaysApplyBiDi_ = on; }
    engine::FontPtr Font() const override;
    void SetFont(engine::FontPtr font) override;
    engine::FontStyle FontStyle() const override;
    const engine::Object* Context() const override { return this; }
    float FontPixelScale() const override { return pixelScale; }
    void ApplyScale(float scale) override { appliedScale = scale; }
    void SetText(const std::string& text) override;
    void Updated() override { ++updates; }

    engine::Text* TextComponent() const;

private:
    engine::Event<ILocalizedLabel&> fontChanged_;
    bool alwaysApplyBiDi_ = false;
};

}  // namespace Palvorn::Localization
