#pragma once
#include <optional>
#include <string>

#include "app/script/HostScript.h"
#include "engine/math/Vector2.h"

namespace tolvanne {
class CustomButton;
}

namespace tolvanne::host {

class ScriptHost;
class ScriptRegistry;

// canvas press (a tap at the centre of a main-canvas button: two frames), canvas procedure, canvas
// request and canvas request-adventure.
void RegisterCanvasCommands(ScriptRegistry& registry);
// Down at the point, a frame, up, a frame: a tap on a button found by name.
void TapAt(ScriptHost& host, engine::Vector2 point);
// Taps the point when there is one; otherwise reports the problem and stops the script (false).
bool TapAtOrReport(ScriptHost& host, const ScriptCommand& c, const std::optional<engine::Vector2>& point,
                   const std::string& problem);

// The screen point at the centre of the button's rectangle; nothing without a button.
std::optional<engine::Vector2> ButtonCentre(const CustomButton* button);

// `canvas press BUTTON`: the screen point at the centre of the named button of the main canvas
// (to-meta, to-meta-top, play, tab SCREEN), which the host then taps; nothing and a reason when
// there is no such button.
std::optional<engine::Vector2> CanvasButtonPoint(const ScriptCommand& c, std::string& problem);

// `canvas procedure NAME`, `canvas request`, `canvas request-adventure`. An empty text when done,
// otherwise what stood in the way.
std::string RunCanvasCommand(const ScriptCommand& c);

}  // namespace tolvanne::host
