/*
 * Computes a scale factor and a reference pixels-per-unit value and pushes both into the canvas on
 * the same object. Handle picks the calculation by render mode first and scale mode second, and
 * runs on enabling and from the property setters. The calculations reach the canvas only through
 * SetScaleFactor and SetReferencePixelsPerUnit.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Canvas* CanvasScaler::canvas() const {
    if (Canvas* c = canvas_.get()) return c;
    // A failed lookup is not remembered, so a canvas added later is still found.
    Canvas* c = GetComponent<Canvas>();
    canvas_ = c;
    return c;
}

void CanvasScaler::OnEnable() {
    if (UiSystem* ui = UiSystem::Get()) ui->Register(this);
    Handle();
}

void CanvasScaler::OnDisable() {
    if (UiSystem* ui = UiSystem::Find()) ui->Unregister(this);
    // Puts the canvas back to its default values; the scaler's own settings stay and apply again
    // on enabling.
    SetScaleFactor(1);
    SetReferencePixelsPerUnit(100);
}

void CanvasScaler::Handle() {
    if (!isActiveAndEnabled()) return;
    Canvas* c = canvas();
    // Nested canvases are left alone, since scaling them as well would add to the root's scale.
    if (!c || !c->isRootCanvas()) return;
    if (c->renderMode() == RenderMode::WorldSpace) {
        HandleWorldCanvas();
        return;
    }
    switch (uiScaleMode_) {
        case ScaleMode::ConstantPixelSize:
            HandleConstantPixelSize();
            break;
        case ScaleMode::ScaleWithScreenSize:
            HandleScaleWithScreenSize();
            break;
        case ScaleMode::ConstantPhysicalSize:
            HandleConstantPhysicalSize();
            break;
    }
}

void CanvasScaler::HandleWorldCanvas() {
    // dynamicPixelsPerUnit is a plain field, so a new value takes effect only at the next Handle
    // call.
    SetScaleFactor(dynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::HandleConstantPixelSize() {
    SetScaleFactor(scaleFactor_);
    SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::HandleScaleWithScreenSize() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    float s = 1;
    // Guards the divisions and logarithms below; with a zero size the factor stays 1.
    if (referenceResolution_.x > 0 && referenceResolution_.y > 0 && w > 0 && h > 0) {
        switch (screenMatchMode_) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blending in log space keeps a 2x wider and 2x taller screen symmetric.
                const float logW = std::log2(w / referenceResolution_.x);
                const float logH = std::log2(h / referenceResolution_.y);
                // With reference 800x600, a 1600x300 screen and match 0.5, the logs are 1 and -1
                // and the factor is 1; averaging the ratios 2 and 0.5 directly would give 1.25.
                s = std::pow(2.f, logW + (logH - logW) * matchWidthOrHeight_);
                break;
            }
            case ScreenMatchMode::Expand:
                // The smaller ratio keeps the canvas at least as large as the reference on both
                // axes: 1600x900 against 800x600 gives 1.5, not 2.
                s = std::min(w / referenceResolution_.x, h / referenceResolution_.y);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(w / referenceResolution_.x, h / referenceResolution_.y);
                break;
        }
    }
    SetScaleFactor(s);
    SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::HandleConstantPhysicalSize() {
    const float screenDpi = Screen::dpi();
    const float dpi = screenDpi == 0 ? fallbackScreenDPI_ : screenDpi;
    float target = 1;
    switch (physicalUnit_) {
        case Unit::Centimeters:
            target = 2.54f;
            break;
        case Unit::Millimeters:
            target = 25.4f;
            break;
        case Unit::Inches:
            target = 1;
            break;
        case Unit::Points:
            target = 72;
            break;
        case Unit::Picas:
            target = 6;
            break;
    }
    // target is the number of units per inch. At 96 dpi, points give 96 / 72 = 1.33 pixels per
    // unit, and a reference of 100 with a sprite dpi of 96 becomes 75.
    SetScaleFactor(dpi / target);
    SetReferencePixelsPerUnit(referencePixelsPerUnit_ * target / defaultSpriteDPI_);
}

// Writes to the canvas, unlike the public setScaleFactor, which stores the setting and calls
// Handle; using that one inside a Handle method would recurse.
void CanvasScaler::SetScaleFactor(float s) {
    current_ = s;
    if (Canvas* c = canvas()) c->setScaleFactor(s);
}

void CanvasScaler::SetReferencePixelsPerUnit(float v) {
    if (Canvas* c = canvas()) c->setReferencePixelsPerUnit(v);
}

}  // namespace engine
