/*
 * Defines the sound types, their names and the volume record.
 */
#pragma once
#include <array>
#include <string_view>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The values index the volume arrays and order the saved list, so renumbering would give saved
// volumes to other types.
enum class SoundType { Music = 0, Effect = 1, MergeEffect = 2 };
inline constexpr int SOUND_TYPE_COUNT = 3;

inline std::string_view SoundTypeName(SoundType type) {
    constexpr std::array<std::string_view, SOUND_TYPE_COUNT> kNames = {"Music", "Effect", "MergeEffect"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < SOUND_TYPE_COUNT ? kNames[static_cast<std::size_t>(i)] : "";
}

// The volume of one sound type, 0 to 1.
struct SFXTypeSettings {
    float volume = 1;
    TOLVANNE_RECORD(SFXTypeSettings, volume)
};

}  // namespace tolvanne
