#pragma once

namespace engine {

class RectTransform;

// Layout rebuilds: marks collect once per frame and run in the engine's layout phase
// (after the late updates, before drawing); an immediate rebuild runs at once.
class LayoutRebuilder {
public:
    // Marks the layout this rectangle belongs to: the topmost of the layout groups above it.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Sizes (children first) and then rectangles (parents first), horizontal then vertical.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // One rebuild of a layout root, as the layout phase runs it.
    static void Rebuild(RectTransform* root);
};

}  // namespace engine
