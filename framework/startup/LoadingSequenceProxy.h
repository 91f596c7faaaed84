#pragma once
#include "engine/core/Component.h"
#include "framework/startup/ILoadingSequenceElement.h"
#include "framework/startup/LoadingStage.h"

namespace tolvanne {

// Registers the start-up element on its own object in the stage set in the editor.
class LoadingSequenceProxy : public engine::Component {
public:
    LoadingStage stage = LoadingStage::Primary;  // editor
    ILoadingSequenceElement* element = nullptr;  // found at start

    void Start() override;
};

}  // namespace tolvanne
