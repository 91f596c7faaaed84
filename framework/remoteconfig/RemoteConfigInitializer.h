#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/remoteconfig/RemoteConfigController.h"
#include "framework/startup/ILoadingSequenceElement.h"

namespace tolvanne {

// The essential start-up element that fetches remote configuration and applies it to the
// configuration assets before the game scene is built.
class RemoteConfigInitializer : public engine::Component, public ILoadingSequenceElement {
public:
    engine::Ref<RemoteConfigController> controller;  // editor

    bool IsEssentialForGame() const override { return true; }
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;
};

}  // namespace tolvanne
