/*
 * Reads the live view controller of the meta map into one JSON object: camera, scroll and zoom
 * state, buildings, then the tutorial character. Whatever is absent is written as null rather than
 * left out, so a reader finds the same top-level keys whenever a view exists. Nothing in the view
 * is changed.
 */
#include "app/dumps/MetaViewDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/Camera.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapCharacter.h"
#include "meta/MetaMapViewController.h"

namespace tolvanne::host {

namespace {

nlohmann::json Point(engine::Vector3 p) {
    return {p.x, p.y, p.z};
}

// A building may have no sprite for the shown or the next picture; null then keeps that apart from
// a sprite whose name is empty.
nlohmann::json SpriteName(const engine::SpritePtr& sprite) {
    return sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json DumpMetaView() {
    const MetaMapViewController* view = MetaMapViewController::instance();
    if (!view) return nullptr;
    nlohmann::json out;
    if (const engine::Camera* camera = view->mainCamera.get())
        out["camera"] = {{"position", Point(camera->transform()->position())},
                         {"size", camera->orthographicSize}};
    else
        out["camera"] = nullptr;
    out["placed"] = view->MapsPlaced();
    out["furthestMap"] = view->currentFurthestMap;
    out["visibleMap"] = view->currentlyVisibleMap;
    out["scrolling"] = view->scrolling;
    out["scrollingUnlocked"] = view->scrollingUnlocked;
    out["zoomedIn"] = view->isZoomedInToBuilding;
    // Two plain numbers in braces make a JSON array, so this reads as [map, building]. It is
    // written whether or not the view is zoomed in; zoomedIn tells whether the pair is current.
    out["zoomedBuilding"] = {view->currentlyZoomedInMap, view->currentlyZoomedInBuilding};
    out["moving"] = view->MotionRunning();
    out["BuildModeLock"] = MetaMapViewController::BuildModeLock;
    nlohmann::json buildings = nlohmann::json::array();
    for (std::size_t id = 0; id < view->buildings.size(); ++id) {
        const MetaMapBuilding* b = view->buildings[id].get();
        if (!b) {
            // An empty slot still takes its place in the array, so the array position stays equal
            // to id. With slot 1 empty out of three, the result is [building 0, null, building 2];
            // skipping the slot would shift the later ones.
            buildings.push_back(nullptr);
            continue;
        }
        buildings.push_back({{"id", id},
                             {"map", b->mapId()},
                             {"index", b->buildingID},
                             {"position", Point(b->transform()->position())},
                             {"sprite", SpriteName(b->shownSprite())},
                             {"nextSprite", SpriteName(b->nextSprite())},
                             {"order", b->sortingOrder}});
    }
    out["buildings"] = std::move(buildings);
    if (const MetaMapCharacter* c = view->tutorialCharacter.get())
        out["tutorialCharacter"] = {{"position", Point(c->transform()->position())},
                                    {"active", c->gameObject()->activeInHierarchy()},
                                    {"bubbleScale", c->bubbleScale()},
                                    {"text", c->text()}};
    else
        out["tutorialCharacter"] = nullptr;
    return out;
}

}  // namespace tolvanne::host
