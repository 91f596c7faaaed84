#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "framework/startup/ILoadingSequenceElement.h"

namespace tolvanne {

// Loads the game scene in the background from creation on with its activation held, and lets it
// activate when its loading stage comes; afterwards unloads the scene that was active.
class SceneManager : public engine::Component, public ILoadingSequenceElement {
public:
    static constexpr int kFramesBeforeLoad = 3;
    static constexpr float kProgressAtActivation = 0.8f;

    using OnStarted = std::function<void(int sceneID)>;
    using OnProgress = std::function<void(int sceneID, float progress)>;
    using OnCompleted = std::function<void(int sceneID)>;

    // Editor fields.
    int sceneID = 1;
    engine::LoadSceneMode loadSceneMode = engine::LoadSceneMode::Additive;

    engine::Event<int> onSceneLoadOperationStarted;
    engine::Event<int, float> onSceneLoadOperationProgress;
    engine::Event<int> onSceneLoadOperationCompleted;

    bool IsEssentialForGame() const override { return true; }
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;

    void LoadSelectedSceneAsync(bool unloadCurrent, OnStarted onStarted, OnProgress onProgress,
                                OnCompleted onCompleted);
    void LoadSelectedSceneSync();
    static void LoadScene(int sceneId, engine::LoadSceneMode mode);

    const std::shared_ptr<engine::AsyncOperation>& asyncOperation() const { return asyncOperation_; }
    bool activationAllowed() const { return activationAllowed_; }

    void Awake() override;

private:
    engine::Routine SceneLoadingRoutine(bool unloadCurrent, OnStarted onStarted, OnProgress onProgress,
                                        OnCompleted onCompleted);

    std::shared_ptr<engine::AsyncOperation> asyncOperation_;
    engine::RoutineHandle sceneLoadingRoutine_;
    // Kept so that an activation allowed before the held load has begun is not lost.
    bool activationAllowed_ = false;
};

}  // namespace tolvanne
