#pragma once
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tolvanne {

// Holds one sound source of the audio pool.
class AudioSourceItem : public engine::Component {
public:
    engine::Ref<engine::AudioSource> source;

    std::string typeName() const override { return "AudioSourceItem"; }
};

}  // namespace tolvanne
