#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "framework/save/ISaveLoadingClientLocal.h"

namespace tolvanne {

class BubbleConfig;
class SaveLoadProxy;
class UnifiedTime;

// How many bubbled copies each tree may still get today; refilled at start-up once the local
// calendar day has changed.
class BubbleController : public engine::MonoSingleton<BubbleController>, public ISaveLoadingClientLocal {
public:
    // Editor fields.
    engine::Ref<BubbleConfig> bubbleConfig;
    engine::Ref<UnifiedTime> unifiedTime;
    engine::Ref<SaveLoadProxy> saveLoadProxy;

    // Takes one copy from the tree's allowance; false outside the list or when none is left.
    bool TryWasteBubble(std::int32_t treeId);
    void LogBubbleData() const {}

    const std::vector<std::int32_t>& BubblesLeft() const { return _bubbleLeftForTreesForCurrentDay; }
    std::int64_t LastActivityTimestamp() const { return _timeStampFromLastActivity; }

    void CaptureLocalState(std::string& buffer) override;
    void RecreateLocalState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateLocal() override;
    // Refused for a field of the wrong type, a stamp outside the calendar or a negative allowance.
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override;

private:
    std::int64_t Now() const;
    std::int32_t DailyAllowance(std::int32_t treeIndex) const;
    std::int32_t ConfiguredTrees() const;
    void UpdateBubbleDataDueToTime();

    std::vector<std::int32_t> _bubbleLeftForTreesForCurrentDay;
    std::int64_t _timeStampFromLastActivity = 0;
};

}  // namespace tolvanne
