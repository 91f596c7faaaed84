#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"

namespace engine {
class Text;
class RectTransform;
class Image;
class Canvas;
class Transform;
}  // namespace engine

namespace tolvanne {

// Small helpers for building scene objects in code, as the editor would lay them out.
class SceneBuild {
public:
    // A UI object under parent with a rect transform spanning the given anchors (whole parent by default).
    static engine::GameObject* Node(engine::GameObject* parent, std::string name,
                                    engine::Vector2 anchorMin = {0, 0}, engine::Vector2 anchorMax = {1, 1});
    // A root screen-space canvas scaled from a 1080 x 1920 portrait reference.
    static engine::Canvas* RootCanvas(engine::GameObject* go, int sortingOrder);
    // A nested canvas drawn above its siblings' canvases.
    static engine::Canvas* OverlayCanvas(engine::GameObject* go, int sortingOrder);
    static engine::Image* Panel(engine::GameObject* go, engine::Color color);
    // A panel that takes the screen's size when it is created: a full-screen background or dim.
    static engine::Image* FullScreenPanel(engine::GameObject* go, engine::Color color);
    static engine::Text* Label(engine::GameObject* go, std::string text, int fontSize, engine::Color color,
                               engine::TextAnchor alignment);
    // A rectangle of the given size whose pivot sits on an anchor point of its parent.
    static engine::GameObject* Anchored(engine::GameObject* parent, const char* name, engine::Vector2 anchor,
                                        engine::Vector2 size, engine::Vector2 offset = {0, 0});
    static engine::RectTransform* RectOf(engine::GameObject* go);

    // Lookups of the scene being built. The engine makes that scene the active one while its
    // builder runs; the scene it replaces is still loaded then and holds objects of the same names
    // and types, which go when it unloads.
    static engine::Scene BuiltScene();
    // The active object of that name in the built scene, or null.
    static engine::GameObject* FindObject(std::string_view name);
    // The component T on the built scene's active object of that name, or null.
    template <class T>
    static T* FindIn(std::string_view object) {
        engine::GameObject* go = FindObject(object);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The first T in the built scene, or null.
    template <class T>
    static T* InScene(bool includeInactive = false) {
        for (engine::GameObject* root : BuiltScene().GetRootGameObjects())
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
};

}  // namespace tolvanne
