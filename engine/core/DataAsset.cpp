#include "engine/core/DataAsset.h"

namespace engine {

void DataAsset::DestroyNow() {
    if (destroyed()) return;
    OnDestroyed();
    MarkDestroyed();  // the engine drops its reference at the end of the frame
}

}  // namespace engine
