#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/utilities/InterfaceRef.h"

namespace tolvanne {

// The meta map's progress as the rest of the game reads it. The live controller registers itself
// here, so the board and the orders reach it through the proxy without linking the meta map.
class IMetaMapProgress {
public:
    using LevelIncremented = engine::Event<std::int32_t, std::int32_t, std::int32_t>;

    virtual ~IMetaMapProgress() = default;

    virtual std::int32_t SumOfBuildingsLevels() const = 0;
    virtual std::int32_t GetTotalCompletedQuests() const = 0;
    virtual bool AllMapsCompleted() = 0;
    virtual std::int32_t CountFullyCompletedBuildings() = 0;
    virtual std::int32_t GetBuildingStyle(std::int32_t mapID, std::int32_t index) = 0;
    virtual void SetBuildingStyle(std::int32_t mapID, std::int32_t index, std::int32_t style) = 0;
    virtual void SetStyleBought(std::int32_t mapID, std::int32_t index, std::int32_t style) = 0;
    virtual bool IsStyleBought(std::int32_t mapID, std::int32_t index, std::int32_t style) = 0;
    virtual void ShowHome() = 0;
    // (map, building index, new level) after a building level was raised.
    virtual LevelIncremented& BuildingLevelIncremented() = 0;

    // The live instance; null before the game scene and after it.
    static IMetaMapProgress* Live() { return live_.get(); }

protected:
    template <class T>
    static void BecomeLive(T* self) {
        live_ = InterfaceRef<IMetaMapProgress>(self);
    }
    static void Leave(const IMetaMapProgress* self) {
        if (live_.get() == self) live_ = nullptr;
    }

private:
    static inline InterfaceRef<IMetaMapProgress> live_;
};

}  // namespace tolvanne
