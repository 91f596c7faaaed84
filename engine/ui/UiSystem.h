#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {

class Canvas;
class CanvasScaler;
class Engine;
class RectTransform;

// One sorting root's graphics for a frame, back first.
struct UiBatch {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    std::vector<UiDrawItem> items;
};

// The UI of one engine: its canvases, the layout queue, and the prepared frame that drawing and
// raycasts read. Lives as a hidden asset of the engine, so it ends with it. Each frame, in the
// layout phase: scalers and screen-space roots follow the screen, queued layouts rebuild, and the
// frame is prepared again when anything in the UI changed since the last preparation.
class UiSystem : public DataAsset {
public:
    // The current engine's, made on first use; null without an engine.
    static UiSystem* Get();
    static UiSystem* Find();
    // Anything that changes what the UI shows calls this; the next preparation then rebuilds.
    static void Touch();
    static std::uint64_t version();

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(CanvasScaler* s);
    void Unregister(CanvasScaler* s);

    // A root already rebuilt in the running pass is not queued again; new roots join it.
    void QueueLayoutRebuild(RectTransform* root);
    bool rebuildingLayout() const { return rebuilding_; }
    // Marks that must not join the running pass (a group dirtied by its own rebuild) wait a frame.
    void QueueLayoutRebuildNextFrame(RectTransform* root);
    size_t pendingLayoutRebuilds() const { return queue_.size() + nextQueue_.size(); }

    void RefreshCanvases();
    void RebuildLayouts();
    void EnsurePrepared();
    // The layout phase: refresh, rebuild, prepare.
    void RunLayoutPhase();

    const std::vector<UiBatch>& batches();
    // Every canvas's commands, back first.
    void BuildDrawList(DrawList& out);
    // Front first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen);

    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Prepare();
    void SyncPipelineSources();
    void EmitOrder(int order, DrawList& out);

    std::vector<Canvas*> canvases_;
    std::vector<CanvasScaler*> scalers_;
    std::vector<Canvas*> canvasSnapshot_;  // what a frame's refresh walks
    std::vector<CanvasScaler*> scalerSnapshot_;
    bool canvasesChanged_ = true, scalersChanged_ = true;
    std::vector<Ref<RectTransform>> queue_;
    std::vector<Ref<RectTransform>> nextQueue_;
    std::vector<Ref<RectTransform>> processing_;
    bool rebuilding_ = false;
    bool emitting_ = false;
    bool sourcesDirty_ = false;
    Engine* engine_ = nullptr;

    std::vector<UiBatch> batches_;
    std::vector<std::pair<std::vector<int>, Canvas*>> roots_;  // hierarchy key, root canvas
    std::uint64_t preparedVersion_ = 0;
    int preparedWidth_ = -1, preparedHeight_ = -1;

    int layoutHook_ = 0;
    std::map<int, int> sources_;  // pipeline order -> token
};

}  // namespace engine
