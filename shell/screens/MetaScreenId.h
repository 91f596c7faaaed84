#pragma once
#include <cstdint>
#include <string_view>

namespace tolvanne {

// The five meta screens; also the index of each screen's page in the scroll view and of its tab.
enum class MetaScreenId : std::int32_t { Collection = 0, PetMission = 1, Home = 2, Tamagotchi = 3, Shop = 4 };

inline constexpr int kMetaScreenCount = 5;

// The enumerator's name; empty outside the enumeration.
constexpr std::string_view ToString(MetaScreenId id) {
    switch (id) {
        case MetaScreenId::Collection:
            return "Collection";
        case MetaScreenId::PetMission:
            return "PetMission";
        case MetaScreenId::Home:
            return "Home";
        case MetaScreenId::Tamagotchi:
            return "Tamagotchi";
        case MetaScreenId::Shop:
            return "Shop";
    }
    return "";
}

}  // namespace tolvanne
