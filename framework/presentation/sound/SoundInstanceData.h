#pragma once
#include "engine/core/Ref.h"
#include "framework/presentation/sound/AudioSourceItem.h"
#include "framework/presentation/sound/SoundType.h"

namespace tolvanne {

// One playing instance of a clip. A one-shot counts down to the moment its source goes back to
// the pool (the controller ticks it each frame); a looping one has no countdown.
struct SoundInstanceData {
    int id = 0;
    bool returns = false;  // a one-shot with a countdown
    float timeLeft = 0;    // until the source goes back, for a one-shot
    int startFrame = -1;   // the frame it started in: the countdown of that frame is taken at once
    SoundType type = SoundType::Effect;
    engine::Ref<AudioSourceItem> audioSource;
};

}  // namespace tolvanne
