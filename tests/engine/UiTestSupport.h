/*
 * Gives UI tests a small running world and text measurements that can be worked out by hand. The
 * world puts a canvas object and an event system on a live engine, and its pointer helpers feed
 * one input event and then run one frame, so the event has been processed when they return. The
 * rect and image helpers hang new objects under a given parent, such as the world's root. The font
 * replaces glyph data with arithmetic on the font size.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// Fixed metrics: every glyph advances size/2, lines are 1.2 x size; '#' is missing.
class FixedFont : public engine::Font {
public:
    explicit FixedFont(std::string n = "Fixed") : name_(std::move(n)) {}
    const std::string& name() const override { return name_; }
    bool HasCharacter(char32_t c) const override { return c != missing; }
    float Advance(char32_t, int size) const override { return static_cast<float>(size) * 0.5f * scale; }
    float GlyphHeight(char32_t, int size) const override { return static_cast<float>(size); }
    float LineHeight(int size) const override { return static_cast<float>(size) * 1.2f; }
    float Ascent(int size) const override { return static_cast<float>(size); }
    engine::Vector2 MeasureLine(std::string_view utf8, int size) const override {
        // Counts UTF-8 bytes, not characters, so a two-byte letter measures as two glyphs. Five
        // ASCII letters at size 20 and scale 1 give 5 x 10 = 50 wide and 24 high.
        return {static_cast<float>(utf8.size()) * Advance(0, size), LineHeight(size)};
    }
    // Stretches advances only; heights and line heights ignore it.
    float scale = 1;
    char32_t missing = U'#';

private:
    std::string name_;
};

inline engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent,
                                       engine::Vector2 size = {100, 100}, engine::Vector2 pos = {0, 0}) {
    auto* rt = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

inline engine::Image* MakeImage(const std::string& name, engine::Transform* parent,
                                engine::Vector2 size = {100, 100}, engine::Vector2 pos = {0, 0}) {
    auto* rt = MakeRect(name, parent, size, pos);
    return rt->gameObject()->AddComponent<engine::Image>();
}

// An engine, a screen of 1080 x 1920, an overlay canvas at scale 1 and an event system.
struct UiWorld {
    // Must exist before the constructor body creates objects, and as a member it outlives the
    // destructor body.
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::EventSystem* events = nullptr;

    explicit UiWorld(int w = 1080, int h = 1920) {
        engine::Screen::SetSize(w, h);
        // Input is static and outlives a world, so it is reset here and again in the destructor;
        // otherwise a pointer left down could reach the next test.
        engine::Input::Reset();
        auto* go = engine::GameObject::Create("Canvas");
        go->AddComponent<engine::RectTransform>();
        canvas = go->AddComponent<engine::Canvas>();
        scaler = go->AddComponent<engine::CanvasScaler>();
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    ~UiWorld() { engine::Input::Reset(); }
    engine::Transform* root() const { return canvas->transform(); }
    void Frame() { engine.RunFrame(1.0 / 60.0); }
    void Down(engine::Vector2 p) {
        engine::Input::FeedPointerDown(p);
        Frame();
    }
    void Move(engine::Vector2 p) {
        engine::Input::FeedPointerMove(p);
        Frame();
    }
    void Up(engine::Vector2 p) {
        engine::Input::FeedPointerUp(p);
        Frame();
    }
};

}  // namespace uitest
