#pragma once
#include <cstdint>

namespace tolvanne {

class CanvasController;
class MetaMapUIController;

// The Home screen's home/quest layout switch: the toggle button beside the tab bar, the home and
// quest titles as its animatable panels, wired to the main canvas and the meta map view.
class MetaMapUIBuild {
public:
    static constexpr std::int32_t kTutorialId = 16;  // the switch's tutorial client
    static constexpr float kPanelFadeSeconds = 0.2f;
    static constexpr float kToggleSize = 170;

    // After the main canvas, its top panel and the meta map view.
    static MetaMapUIController* HomeScreen(CanvasController* canvas);
};

}  // namespace tolvanne
