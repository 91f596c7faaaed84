/*
 * Abstracts a text label so that its font, scale and text can be changed without knowing the
 * concrete class. The size limits, spacing, style and flags are there to be read, while the
 * setters, ApplyScale and Updated act on the label.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"

namespace Palvorn::Localization {

// What a label offers the localized label controller.
class ILocalizedLabel {
public:
    virtual ~ILocalizedLabel() = default;
    // Handlers receive the label itself, so one handler can serve several labels.
    virtual engine::Event<ILocalizedLabel&>& FontChanged() = 0;
    virtual float MaximumWidth() const = 0;
    virtual float MaximumHeight() const = 0;
    virtual float LineSpacing() const = 0;
    virtual int FontSize() const = 0;
    virtual bool Resize() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool SupportRichText() const = 0;
    virtual bool AlwaysApplyBiDi() const = 0;
    virtual void SetAlwaysApplyBiDi(bool on) = 0;
    virtual engine::FontPtr Font() const = 0;
    virtual void SetFont(engine::FontPtr font) = 0;
    virtual engine::FontStyle FontStyle() const = 0;
    virtual const engine::Object* Context() const = 0;
    virtual float FontPixelScale() const = 0;
    virtual void ApplyScale(float scale) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Updated() = 0;
};

}  // namespace Palvorn::Localization
