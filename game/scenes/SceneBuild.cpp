/*
 * Builds UI objects in code and looks objects up in the scene under construction. Node makes a
 * rectangle stretched between anchors and Anchored turns it into one of fixed size; the canvas,
 * panel and label helpers then add components to an object the caller already has. No state is
 * kept between calls: lookups start from the engine's active scene each time, so their result
 * depends on when they run.
 */
#include "game/scenes/SceneBuild.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/views/SetFullScreen.h"

namespace tolvanne {

engine::GameObject* SceneBuild::Node(engine::GameObject* parent, std::string name, engine::Vector2 anchorMin,
                                     engine::Vector2 anchorMax) {
    // A null parent makes a root object, which is what the popup builders rely on before adding a
    // root canvas.
    auto* go = engine::GameObject::Create(std::move(name), parent ? parent->transform() : nullptr);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->setAnchorMin(anchorMin);
    rect->setAnchorMax(anchorMax);
    // Zero offsets put the edges exactly on the anchors, so the size follows the parent. With
    // equal anchors this leaves a rectangle of no size until a size delta is set.
    rect->setOffsetMin({0, 0});
    rect->setOffsetMax({0, 0});
    return go;
}

engine::Canvas* SceneBuild::RootCanvas(engine::GameObject* go, int sortingOrder) {
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(sortingOrder);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(0.5f);
    return canvas;
}

engine::Canvas* SceneBuild::OverlayCanvas(engine::GameObject* go, int sortingOrder) {
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->setOverrideSorting(true);
    canvas->setSortingOrder(sortingOrder);
    return canvas;
}

engine::Image* SceneBuild::Panel(engine::GameObject* go, engine::Color color) {
    auto* image = go->AddComponent<engine::Image>();
    image->setColor(color);
    return image;
}

engine::Image* SceneBuild::FullScreenPanel(engine::GameObject* go, engine::Color color) {
    auto* image = Panel(go, color);
    auto* fullScreen = go->AddComponent<SetFullScreen>();
    fullScreen->background = image;
    // Outside a lifecycle batch it has woken already, without its image.
    if (fullScreen->isActiveAndEnabled()) fullScreen->Apply();
    return image;
}

engine::Text* SceneBuild::Label(engine::GameObject* go, std::string text, int fontSize, engine::Color color,
                                engine::TextAnchor alignment) {
    auto* label = go->AddComponent<engine::Text>();
    label->setFont(engine::Font::Default());
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setAlignment(alignment);
    label->setText(std::move(text));
    return label;
}

engine::GameObject* SceneBuild::Anchored(engine::GameObject* parent, const char* name, engine::Vector2 anchor,
                                         engine::Vector2 size, engine::Vector2 offset) {
    auto* go = Node(parent, name, anchor, anchor);
    auto* rect = RectOf(go);
    // With the pivot on the anchor the rectangle grows inwards from it: anchor {1, 1} with size
    // {100, 50} and no offset fills the parent's top right corner without crossing its edges.
    rect->setPivot(anchor);
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(offset);
    return go;
}

engine::RectTransform* SceneBuild::RectOf(engine::GameObject* go) {
    return engine::RectTransform::From(go->transform());
}

engine::Scene SceneBuild::BuiltScene() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->scenes().GetActiveScene() : engine::Scene{};
}

// Depth-first search with its own stack; of several objects with the same name, the first in
// hierarchy order wins.
engine::GameObject* SceneBuild::FindObject(std::string_view name) {
    std::vector<engine::GameObject*> stack;
    const std::vector<engine::GameObject*> roots = BuiltScene().GetRootGameObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        // Skipping here drops the whole subtree, so an active child of an inactive parent is not
        // found. It also makes activeSelf enough, as the ancestors were checked on the way down.
        if (!go->activeSelf() || go->destroyed()) continue;
        if (go->name() == name) return go;
        const engine::Transform* t = go->transform();
        // Pushed in reverse because the stack pops the last one first: children A, B, C go in as
        // C, B, A, and A's subtree is searched before B.
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i)->gameObject());
    }
    return nullptr;
}

}  // namespace tolvanne
