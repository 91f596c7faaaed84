/*
 * Flattens the loaded scenes into JSON, one entry per scene, each with a single flat array in
 * which a parent comes ahead of its children. DumpScenes gathers the scenes first and hands each
 * root to DumpObject, which appends to that shared array and calls itself for the children.
 * Destroyed components and children are left out, and without a current engine the result is an
 * empty array.
 */
#include "app/dumps/SceneDump.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDump.h"

namespace tolvanne::host {

namespace {

void DumpObject(const engine::GameObject& g, nlohmann::json& out) {
    nlohmann::json o;
    o["path"] = g.path();
    o["active"] = g.activeSelf();
    o["activeInHierarchy"] = g.activeInHierarchy();
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : g.components())
        if (!c->destroyed()) comps.push_back(c->typeName());
    o["components"] = std::move(comps);
    if (dynamic_cast<const engine::RectTransform*>(g.transform())) {
        const nlohmann::json ui = engine::DumpUi(g);
        // UI details only fill in missing keys, so a key they share with the fields above keeps
        // the value set there.
        for (auto it = ui.begin(); it != ui.end(); ++it)
            if (!o.contains(it.key())) o[it.key()] = it.value();
    }
    out.push_back(std::move(o));
    for (auto& ch : g.children())
        if (!ch->destroyed()) DumpObject(*ch, out);
}

}  // namespace

nlohmann::json DumpScenes() {
    nlohmann::json scenes = nlohmann::json::array();
    engine::Engine* e = engine::Engine::Current();
    if (!e) return scenes;
    auto& sm = e->scenes();
    std::vector<engine::Scene> all;
    for (int i = 0; i < sm.sceneCount(); ++i) all.push_back(sm.GetSceneAt(i));
    // Goes last in the list, and only with at least one root, so an empty one adds no entry.
    const engine::Scene survivors = sm.dontDestroyOnLoadScene();
    if (survivors.rootCount() > 0) all.push_back(survivors);
    for (const engine::Scene& s : all) {
        nlohmann::json objects = nlohmann::json::array();
        for (engine::GameObject* root : s.GetRootGameObjects()) DumpObject(*root, objects);
        scenes.push_back(
            {{"name", s.name()}, {"active", s == sm.GetActiveScene()}, {"objects", std::move(objects)}});
    }
    return scenes;
}

}  // namespace tolvanne::host
