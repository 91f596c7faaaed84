#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

// One object's UI state for the headless host's scene dump: its screen rect [x, y, w, h]
// (bounds of its corners, origin bottom-left), active and visible state, alpha through its
// canvas groups and graphic colour, text, sprite name, interactable, and its component types.
nlohmann::json DumpUi(const GameObject& go);

}  // namespace engine
