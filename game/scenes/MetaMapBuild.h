#pragma once

namespace tolvanne {

class MetaMapController;

// The meta map of the game scene.
class MetaMapBuild {
public:
    // The progress model (a cloud save module) with its proxy; built before the experience, whose
    // player level is the model's building levels' sum.
    static MetaMapController* Controller();
};

}  // namespace tolvanne
