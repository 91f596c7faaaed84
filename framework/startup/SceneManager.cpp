/*
 * Starts loading the chosen scene in the background on Awake but holds its activation until
 * BeginLoading grants it. The grant is kept in activationAllowed_ and also written to the running
 * operation, so it works whether it comes before or after the load has begun. The routine reports
 * progress until the load is done and then, if asked, unloads the active scene.
 */
#include "framework/startup/SceneManager.h"

#include "engine/core/Engine.h"

namespace tolvanne {

void SceneManager::Awake() {
    LoadSelectedSceneAsync(true, nullptr, nullptr, nullptr);
}

// The success callback and the completed event are raised within this call, without waiting for
// the scene itself.
void SceneManager::BeginLoading(int elementID, OnElementLoadingSuccess onSuccess, OnElementLoadingFailure) {
    onSceneLoadOperationStarted.Invoke(sceneID);
    onSceneLoadOperationProgress.Invoke(sceneID, kProgressAtActivation);
    // During the first three frames asyncOperation_ is still null; the routine reads this flag
    // when it creates the load.
    activationAllowed_ = true;
    if (asyncOperation_) asyncOperation_->allowSceneActivation = true;
    if (onSuccess) onSuccess(elementID);
    onSceneLoadOperationCompleted.Invoke(sceneID);
}

void SceneManager::LoadSelectedSceneAsync(bool unloadCurrent, OnStarted onStarted, OnProgress onProgress,
                                          OnCompleted onCompleted) {
    // Ends the routine of an earlier call, so that two never write asyncOperation_ side by side.
    StopRoutine(sceneLoadingRoutine_);
    sceneLoadingRoutine_ = StartRoutine(SceneLoadingRoutine(unloadCurrent, std::move(onStarted),
                                                            std::move(onProgress), std::move(onCompleted)));
}

engine::Routine SceneManager::SceneLoadingRoutine(bool unloadCurrent, OnStarted onStarted,
                                                  OnProgress onProgress, OnCompleted onCompleted) {
    for (int i = 0; i < kFramesBeforeLoad; ++i) co_await engine::Wait::NextFrame{};
    engine::SceneManager& scenes = engine::Engine::Current()->scenes();
    asyncOperation_ = scenes.LoadSceneAsync(sceneID, loadSceneMode);
    if (!asyncOperation_) co_return;  // the engine has said why
    asyncOperation_->allowSceneActivation = activationAllowed_;
    if (onStarted) onStarted(sceneID);
    while (!asyncOperation_->isDone()) {
        if (onProgress) onProgress(sceneID, asyncOperation_->progress());
        co_await engine::Wait::NextFrame{};
    }
    while (!asyncOperation_->allowSceneActivation) co_await engine::Wait::NextFrame{};
    if (onCompleted) onCompleted(sceneID);
    if (unloadCurrent) scenes.UnloadSceneAsync(scenes.GetActiveScene());
}

void SceneManager::LoadSelectedSceneSync() {
    LoadScene(sceneID, loadSceneMode);
}

void SceneManager::LoadScene(int sceneId, engine::LoadSceneMode mode) {
    engine::Engine::Current()->scenes().LoadScene(sceneId, mode);
}

}  // namespace tolvanne
