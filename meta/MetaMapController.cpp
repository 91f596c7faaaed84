/*
 * Holds the player's progress over the maps: building levels and styles, the current map and quest
 * batch, and the chains, which are the buildings now offered as quests. Stored state is keyed by a
 * global building id that runs on through the maps, while most callers pass a map and an index.
 * IncrementBuildingLevel raises a level and then moves chains, batch and map forward. The cloud
 * methods write this state as JSON and rebuild it through Restore or the defaults. The static
 * methods act on the instance that Awake made live.
 */
#include "meta/MetaMapController.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "board/economy/ExperienceProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "board/upgrades/SaveLoadCompatibilityProxy.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/attribution/AttributionClient.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/AnalyticsStrings.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[MetaMapController] ";

const std::map<std::int32_t, const char*>& AttributionEventForLevel() {
    static const std::map<std::int32_t, const char*> table{
        {3, "level_3_reached"}, {5, "level_5_reached"}, {7, "level_7_reached"}};
    return table;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Read, and upgraded to the current layout when it holds building levels; an empty level list
// means the default state and needs no upgrade.
CheckedRecord<MetaMapController::PersistentData>::Reading ReadRecord(std::string_view data,
                                                                     std::int32_t currentSaveVersion) {
    using PersistentData = MetaMapController::PersistentData;
    CheckedRecord<PersistentData>::Reading out;
    out.read = engine::json::FromJson<PersistentData>(data);
    // A record that is unreadable, or whose levels have the wrong type, is judged as it stands and
    // never reaches the upgrade.
    if (!out.read.ok() || out.read.report.isMismatched("buildingLevels") ||
        out.read.value.buildingLevels.empty()) {
        out.refusal = SaveRecordCheck::Shape(out.read.report);
        return out;
    }
    // A record without a version counts as version 0.
    const std::int32_t version = out.read.has("version") ? out.read.value.version : 0;
    std::string text(data);
    SaveLoadCompatibilityProxy::SaveUpgradeCloud(MetaMapController::kRecordType, version, currentSaveVersion,
                                                 text);
    // The upgrade rewrites the text, so it is parsed a second time; the first reading only served
    // to find the version and the levels. Refusal is then decided on the upgraded form.
    out.read = engine::json::FromJson<PersistentData>(text);
    out.refusal = SaveRecordCheck::Shape(out.read.report);
    return out;
}

}  // namespace

// ---- Configuration lookups -----------------------------------------------------------------

const std::vector<std::shared_ptr<MapConfig>>& MetaMapController::Maps() const {
    // Lets the method return a reference even without settings; callers then see a list of no
    // maps.
    static const std::vector<std::shared_ptr<MapConfig>> none;
    return settings ? settings.get()->Map() : none;
}

const MapConfig* MetaMapController::MapAt(std::int32_t mapID) const {
    const auto& maps = Maps();
    if (mapID < 0 || mapID >= static_cast<std::int32_t>(maps.size())) return nullptr;
    return maps[static_cast<std::size_t>(mapID)].get();
}

const BuildingData* MetaMapController::BuildingAt(std::int32_t mapID, std::int32_t index) const {
    const MapConfig* map = MapAt(mapID);
    return map ? map->Building(index) : nullptr;
}

const QuestBatch* MetaMapController::CurrentBatch() const {
    const MapConfig* map = MapAt(currentMapIndex_);
    return map ? map->Batch(currentQuestBatchIndex_) : nullptr;
}

std::int32_t MetaMapController::GlobalId(std::int32_t mapID, std::int32_t index) {
    // The building is checked first, so an index past its map gives -1 instead of running into the
    // next map's ids. With maps of 5 and 7 buildings, index 2 on map 1 is 5 + 2 = 7.
    return BuildingAt(mapID, index) ? GetBuildingIDOffsetForMap(mapID) + index : -1;
}

std::int32_t MetaMapController::BuildingCount() {
    const MapConfig* map = MapAt(currentMapIndex_);
    return map ? map->BuildingCount() : 0;
}

std::int32_t MetaMapController::BuildingCountOnMap(std::int32_t mapID) const {
    const MapConfig* map = MapAt(mapID);
    return map ? map->BuildingCount() : 0;
}

std::int32_t MetaMapController::TotalBuildingCount() {
    // A negative value means not counted yet. The sum is kept after the first call, so the
    // settings must be in place by then, and the maps must keep their size afterwards.
    if (totalBuildings_ < 0) {
        std::int32_t total = 0;
        for (const auto& map : Maps()) total += map->BuildingCount();
        totalBuildings_ = total;
    }
    return totalBuildings_;
}

std::int32_t MetaMapController::GetBuildingIDOffsetForMap(std::int32_t mapID) {
    // An unknown map answers 0, the same as the first map; GlobalId therefore does not rely on
    // this value to detect a bad map.
    if (!MapAt(mapID)) return 0;
    std::int32_t offset = 0;
    for (std::int32_t m = 0; m < mapID; ++m) offset += MapAt(m)->BuildingCount();
    return offset;
}

MetaMapController::Building* MetaMapController::GetBuilding(std::int32_t globalId) {
    // The range check matters because the subscript below creates a missing entry, and a stray id
    // would lengthen the saved lists, whose size follows the highest key.
    if (globalId < 0 || globalId >= TotalBuildingCount()) return nullptr;
    return &buildings_[globalId];
}

std::int32_t MetaMapController::GetBuildingLevel(std::int32_t globalId) {
    if (globalId < 0 || globalId >= TotalBuildingCount()) return 0;
    // Uses find so that asking for a level creates no entry; a building without one reads as level
    // 0.
    const auto found = buildings_.find(globalId);
    return found == buildings_.end() ? 0 : found->second.level;
}

// Unlike the form that takes a global id, this answers -1 for an unknown building and caps the
// level at the last picture: with 5 pictures, a stored level of 6 reads as 4.
std::int32_t MetaMapController::GetBuildingLevel(std::int32_t mapID, std::int32_t index) {
    const BuildingData* building = BuildingAt(mapID, index);
    if (!building) return -1;
    // A building short of pictures keeps its level below its quest count, so its batch stays open.
    const auto top =
        std::max<std::int32_t>(0, static_cast<std::int32_t>(building->perLevelSprites.size()) - 1);
    return std::min(GetBuildingLevel(GlobalId(mapID, index)), top);
}

std::int32_t MetaMapController::GetBuildingMaxLevel(std::int32_t mapID, std::int32_t id) {
    const BuildingData* building = BuildingAt(mapID, id);
    return building ? building->QuestCount() : 0;
}

// Finds the first building, in map order, that has not reached its last picture. The answer 0 can
// mean building 0, a finished map or an unknown map, so callers cannot tell these apart from the
// result.
std::int32_t MetaMapController::GetCurrentBuildingID(std::int32_t mapID) {
    const MapConfig* map = MapAt(mapID);
    if (!map) return 0;
    for (std::int32_t i = 0; i < map->BuildingCount(); ++i) {
        const auto top =
            static_cast<std::int32_t>(map->buildingData[static_cast<std::size_t>(i)].perLevelSprites.size()) -
            1;
        if (GetBuildingLevel(GlobalId(mapID, i)) < top) return i;
    }
    return 0;
}

std::int32_t MetaMapController::GetTotalQuestCountOnGivenMap(std::int32_t mapId) {
    const MapConfig* map = MapAt(mapId);
    if (!map) return 0;
    std::int32_t count = 0;
    // Counts places in the batches, not different buildings: one named in two batches counts
    // twice.
    for (const QuestBatch& batch : map->questBatches)
        count += static_cast<std::int32_t>(batch.buildingIndexes.size());
    return count;
}

void MetaMapController::ExtendCounters() {
    // Only ever grows the list, keeping counts already there. A restored record may cover fewer
    // maps than the settings now hold, and callers index by map right after this.
    if (completedQuestsCounter_.size() < Maps().size()) completedQuestsCounter_.resize(Maps().size(), 0);
}

std::int32_t MetaMapController::GetCompletedQuestsCountOnMap(std::int32_t mapID) {
    if (!MapAt(mapID)) return 0;
    ExtendCounters();
    return completedQuestsCounter_[static_cast<std::size_t>(mapID)];
}

std::int32_t MetaMapController::GetTotalCompletedQuests() const {
    std::int32_t total = 0;
    for (std::int32_t count : completedQuestsCounter_) total += count;
    return total;
}

std::int32_t MetaMapController::GetQuestCountOnMap(std::int32_t mapID) const {
    // The table is filled in Awake, so a map asked for earlier answers 0.
    const auto found = questCounterForMapID_.find(mapID);
    return found == questCounterForMapID_.end() ? 0 : found->second;
}

std::int32_t MetaMapController::GetBuildingStyle(std::int32_t mapID, std::int32_t index) {
    Building* building = GetBuilding(GlobalId(mapID, index));
    return building ? building->style : -1;
}

void MetaMapController::SetBuildingStyle(std::int32_t mapID, std::int32_t index, std::int32_t buildingStyle) {
    if (Building* building = GetBuilding(GlobalId(mapID, index))) building->style = buildingStyle;
}

void MetaMapController::SetStyleBought(std::int32_t mapID, std::int32_t buildingId,
                                       std::int32_t buildingStyle) {
    const std::int32_t id = GlobalId(mapID, buildingId);
    // Only the two purchasable styles have a flag list; any other style id is ignored here, and
    // IsStyleBought answers false for it.
    if (id < 0 || (buildingStyle != kAdStyle && buildingStyle != kGemStyle)) return;
    std::vector<bool>& flags = buildingStyle == kAdStyle ? adStyleWasBuy_ : gemStyleWasBuy_;
    // Grown to the full building count before the write, as the list may still be shorter than the
    // id.
    if (flags.size() < static_cast<std::size_t>(TotalBuildingCount()))
        flags.resize(static_cast<std::size_t>(TotalBuildingCount()), false);
    flags[static_cast<std::size_t>(id)] = true;
}

bool MetaMapController::IsStyleBought(std::int32_t mapID, std::int32_t buildingId,
                                      std::int32_t buildingStyle) {
    const std::int32_t id = GlobalId(mapID, buildingId);
    if (id < 0 || (buildingStyle != kAdStyle && buildingStyle != kGemStyle)) return false;
    const std::vector<bool>& flags = buildingStyle == kAdStyle ? adStyleWasBuy_ : gemStyleWasBuy_;
    // Reading does not grow the list; an id past its end simply counts as not bought.
    return static_cast<std::size_t>(id) < flags.size() && flags[static_cast<std::size_t>(id)];
}

std::int32_t MetaMapController::CountFullyCompletedBuildings() {
    std::int32_t count = 0;
    for (std::int32_t m = 0; m < MapCount(); ++m)
        for (std::int32_t b = 0; b < MapAt(m)->BuildingCount(); ++b)
            if (GetBuildingLevel(m, b) == GetBuildingMaxLevel(m, b)) ++count;
    return count;
}

// ---- Progress ------------------------------------------------------------------------------

bool MetaMapController::IsQuestBatchComplete() {
    // A map without batches has nothing to complete: it offers no quest and hands over to nothing.
    const QuestBatch* batch = CurrentBatch();
    if (!batch) return false;
    // An index the map lacks keeps the batch open, while a batch that names no buildings counts as
    // complete at once.
    for (std::int32_t index : batch->buildingIndexes)
        if (!BuildingAt(currentMapIndex_, index) ||
            GetBuildingLevel(currentMapIndex_, index) < GetBuildingMaxLevel(currentMapIndex_, index))
            return false;
    return true;
}

bool MetaMapController::IsChainComplete(std::int32_t chain) {
    return BuildingAt(currentMapIndex_, chain) &&
           GetBuildingLevel(currentMapIndex_, chain) >= GetBuildingMaxLevel(currentMapIndex_, chain);
}

bool MetaMapController::IsEndOfContent() {
    const MapConfig* map = MapAt(currentMapIndex_);
    // Only the last map can be the end of content; on an earlier one the next map still follows.
    if (!map || currentMapIndex_ < MapCount() - 1) return false;
    // Past the last batch, or every quest done while an earlier batch is current: there is no
    // next map to hand over to either way.
    return currentQuestBatchIndex_ >= map->BatchCount() - 1 ||
           GetCompletedQuestsCountOnMap(currentMapIndex_) >= GetQuestCountOnMap(currentMapIndex_);
}

void MetaMapController::IncrementBuildingLevel(std::int32_t map, std::int32_t index) {
    // Checked by map and index: an index past its own map must not reach the next map's building.
    Building* building = GetBuilding(GlobalId(map, index));
    if (!building) return;
    // The counter may be shorter than the map list after a restore, so it is extended before the
    // write.
    ExtendCounters();
    completedQuestsCounter_[static_cast<std::size_t>(map)] += 1;
    building->level += 1;
    RequestCloudSave();
    // Sent after the counter and level have changed, so listeners that ask back see the new
    // values. The level passed is the stored one, without the cap of GetBuildingLevel. The chains
    // still stand as they were before this quest.
    onBuildingLevelIncremented.Invoke(map, index, building->level);
    // A batch the walk of an earlier one already finished is stepped over at once, so the player
    // is never left without a quest; the bound keeps broken data from looping.
    std::int32_t steps = 0;
    // One round for each batch plus one for each map: maps with 3 and 2 batches allow 4 + 3 = 7
    // rounds.
    for (const auto& m : Maps()) steps += m->BatchCount() + 1;
    do {
        if (IsQuestBatchComplete()) {
            if (IsEndOfContent()) {
                // With no further batch or map to open, listeners are told to refresh and the
                // chains are left as they are.
                onMetaMapDataLoaded.Invoke();
                return;
            }
            NewQuestBatch();
        }
        // Needed after a new batch as well as after a plain level-up, because the chains just
        // opened may belong to buildings finished earlier.
        AdvanceCompleteChains();
    } while (IsQuestBatchComplete() && !IsEndOfContent() && --steps > 0);
}

void MetaMapController::AdvanceCompleteChains() {
    // Walks by index because IncrementActiveChain may erase from the list, which would invalidate
    // an iterator. A replaced entry needs no second look, as its replacement is chosen among
    // unfinished buildings.
    for (std::size_t i = 0; i < currentQuestChains_.size();) {
        const std::size_t before = currentQuestChains_.size();
        if (IsChainComplete(currentQuestChains_[i])) IncrementActiveChain(currentQuestChains_[i]);
        // A dropped entry's place is taken by the one behind it, which is examined next.
        if (currentQuestChains_.size() == before) ++i;
    }
}

void MetaMapController::NewQuestBatch() {
    if (!IsQuestBatchComplete()) return;
    // Cannot be null here, because a complete batch implies a current map.
    const MapConfig* map = MapAt(currentMapIndex_);
    // May step one past the last batch: with 3 batches, index 2 becomes 3. Either the map change
    // below resets it to 0 or NewActiveChains clamps it back to 2.
    if (currentQuestBatchIndex_ >= 0 && currentQuestBatchIndex_ < map->BatchCount())
        ++currentQuestBatchIndex_;
    // The map changes by its count of completed quests, not by the batch index, so batches still
    // left in it are skipped once that count is reached.
    if (GetCompletedQuestsCountOnMap(currentMapIndex_) >= GetQuestCountOnMap(currentMapIndex_) &&
        currentMapIndex_ < MapCount() - 1) {
        ++currentMapIndex_;
        currentQuestBatchIndex_ = 0;
    }
    NewActiveChains();
}

void MetaMapController::NewActiveChains() {
    currentQuestChains_.clear();
    const MapConfig* map = MapAt(currentMapIndex_);
    if (!map || map->BatchCount() == 0) {
        currentQuestBatchIndex_ = 0;
        return;
    }
    // Brings back an index that NewQuestBatch moved past the end, so the lookup below finds a
    // batch.
    currentQuestBatchIndex_ = std::clamp(currentQuestBatchIndex_, 0, map->BatchCount() - 1);
    const QuestBatch& batch = *map->Batch(currentQuestBatchIndex_);
    // Opens at most as many chains as the batch has buildings: a limit of 2 with 5 buildings opens
    // the first two. A negative limit opens none.
    const auto shown = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(batch.maxChainsShownAtOnce, 0)), batch.buildingIndexes.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const std::int32_t index = batch.buildingIndexes[i];
        if (map->Building(index)) {
            currentQuestChains_.push_back(index);
        } else {
            engine::Debug::LogWarning(kTag + std::string("Batch ") + std::to_string(currentQuestBatchIndex_) +
                                      " of map " + std::to_string(currentMapIndex_) + " names building " +
                                      std::to_string(index) + ", which the map lacks; it is left out");
        }
    }
}

void MetaMapController::IncrementActiveChain(std::int32_t chain) {
    // Only a finished chain that is on show may move on; any other call changes nothing.
    if (!IsChainComplete(chain) || !Contains(currentQuestChains_, chain)) return;
    const QuestBatch* batch = CurrentBatch();
    std::int32_t largest = 0;
    if (batch && !batch->buildingIndexes.empty())
        largest = *std::max_element(batch->buildingIndexes.begin(), batch->buildingIndexes.end());
    // Never past the map's own buildings, whatever the batch names.
    largest = std::min(largest, BuildingCount() - 1);
    // Searches upward by building index, passing over those on show or finished. With batch {2, 3,
    // 4, 5} and chains {2, 3}, finishing 2 skips 3 and takes 4, which gives {4, 3}. Buildings
    // before the finished one are not looked at.
    std::int32_t next = chain;
    do {
        ++next;
        if (next > largest) {
            // No unfinished building follows, so the chain is dropped and fewer are offered.
            // AdvanceCompleteChains notices this by the shorter list.
            currentQuestChains_.erase(
                std::find(currentQuestChains_.begin(), currentQuestChains_.end(), chain));
            return;
        }
    } while (Contains(currentQuestChains_, next) || IsChainComplete(next));
    // The successor takes the finished chain's place, so the other chains keep their positions.
    const auto at = std::find(currentQuestChains_.begin(), currentQuestChains_.end(), chain);
    if (at == currentQuestChains_.end()) {
        engine::Debug::LogError(kTag + std::string("Quest index of chainID cannot be found! ID: ") +
                                std::to_string(chain));
        return;
    }
    *at = next;
}

void MetaMapController::RequestCloudSave() {
    if (saveLoadProxy) saveLoadProxy->RequestCloudSave();
}

// ---- Level-up --------------------------------------------------------------------------------

void MetaMapController::OnLevelUp(ExperienceState experienceState) {
    const std::int32_t level = experienceState.currentLevel;
    if (settings) {
        const auto& rewards = settings->levelUpRewards;
        // Levels count from 1 and rewards from 0, so level 3 gives rewards[2]. A level beyond the
        // list gives no items, yet the event below still fires.
        if (level - 1 >= 0 && level - 1 < static_cast<std::int32_t>(rewards.size()) && inventoryProxy)
            for (Vector2i item : rewards[static_cast<std::size_t>(level - 1)].rewards)
                inventoryProxy->AddItem(item, "level_up");
    }
    onLevelUpRewardGiven.Invoke();
    if (analyticsProxy && onLevelUpAnalytics_) {
        // The same event tree serves every level-up, so its level must be set again before each
        // send.
        analyticsProxy->AddOrSetParameter(
            onLevelUpAnalytics_, AnalyticsStrings::DimensionName(AnalyticsStrings::Dimensions::level_id),
            std::to_string(level));
        analyticsProxy->LogEventTree(onLevelUpAnalytics_, true);
    }
    // These events go out only up to level 4; the two switches are independent, so either, both or
    // neither may be sent.
    if (level <= 4 && analyticsConfig) {
        const DTDData switches = analyticsConfig->Data();
        if (switches.levelUp) engine::DTDAnalytics::LevelUp(level);
        if (switches.level_up)
            DTDSendAnalytics::SendAnalytics(
                EventTable::level_up, {{DTDSendAnalytics::Key(EventKeys::building_id), std::int32_t{0}}});
    }
    // Most levels have no entry: level 3 sends an event, level 4 none.
    const auto attribution = AttributionEventForLevel().find(level);
    if (attribution != AttributionEventForLevel().end())
        engine::AttributionClient::SendEvent(attribution->second);
}

// ---- Statics for the live instance -------------------------------------------------------------

std::int32_t MetaMapController::SumOfBuildingsLevels() const {
    // Added in 64 bits and capped at the largest 32-bit value, so very high stored levels cannot
    // wrap the total into a negative number.
    std::int64_t sum = 0;
    for (const auto& [id, building] : buildings_) sum += building.level;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

bool MetaMapController::AllMapsCompleted() {
    // Without this, having no maps would count as completed: index 0 passes the test against -1,
    // and 0 quests done equals 0 quests.
    if (MapCount() == 0) return false;
    return currentMapIndex_ >= MapCount() - 1 &&
           GetCompletedQuestsCountOnMap(currentMapIndex_) == GetQuestCountOnMap(currentMapIndex_);
}

std::int32_t MetaMapController::GetSumOfBuildingsLevels() {
    return instance_ ? instance_->SumOfBuildingsLevels() : 0;
}

std::int32_t MetaMapController::GetTotalQuestCompletedCount() {
    return instance_ ? instance_->GetTotalCompletedQuests() : 0;
}

bool MetaMapController::AreAllMapsCompleted() {
    return instance_ && instance_->AllMapsCompleted();
}

std::int32_t MetaMapController::GatAmountOfFullyCompletedBuildings() {
    return instance_ ? instance_->CountFullyCompletedBuildings() : 0;
}

std::int32_t MetaMapController::GetBuildingStyleId(std::int32_t mapId, std::int32_t buildingId) {
    // The answer -1 stands both for no live instance and for an unknown building.
    return instance_ ? instance_->GetBuildingStyle(mapId, buildingId) : -1;
}

void MetaMapController::SetStyleOfTheBuilding(std::int32_t mapID, std::int32_t buildingId,
                                              std::int32_t styleId) {
    if (instance_) instance_->SetBuildingStyle(mapID, buildingId, styleId);
}

void MetaMapController::SetBuildingStyleAsBuy(std::int32_t mapID, std::int32_t buildingId,
                                              std::int32_t buildingStyle) {
    if (instance_) instance_->SetStyleBought(mapID, buildingId, buildingStyle);
}

bool MetaMapController::IsBuildingStyleBought(std::int32_t mapID, std::int32_t buildingId,
                                              std::int32_t buildingStyle) {
    return instance_ && instance_->IsStyleBought(mapID, buildingId, buildingStyle);
}

// ---- Developer settings ------------------------------------------------------------------------

bool MetaMapController::SetTotalCompletedQuests(std::int32_t count) {
    MetaMapController* self = instance_.get();
    if (!self || self->MapCount() == 0) return false;
    // Clears the old counts, then fills the maps in order, with the last taking whatever is left.
    // With 10 and 8 quests, 13 becomes {10, 3} and 25 becomes {10, 15}. Building levels, current
    // map, batch and chains are not touched, so they need not agree with the new counts. A
    // negative count is read as 0.
    self->completedQuestsCounter_.assign(self->Maps().size(), 0);
    std::int32_t left = std::max(count, 0);
    for (std::int32_t map = 0; map < self->MapCount() && left > 0; ++map) {
        const bool last = map == self->MapCount() - 1;
        const std::int32_t here = last ? left : std::min(left, self->GetQuestCountOnMap(map));
        self->completedQuestsCounter_[static_cast<std::size_t>(map)] = here;
        left -= here;
    }
    self->RequestCloudSave();
    return true;
}

bool MetaMapController::SetSumOfBuildingsLevels(std::int32_t sum) {
    MetaMapController* self = instance_.get();
    if (!self || self->TotalBuildingCount() == 0) return false;
    // Deals the sum out in global id order, each building up to its maximum and the last without
    // limit. With maxima 4, 4 and 3, a sum of 6 gives {4, 2, 0} and 15 gives {4, 4, 7}. Only
    // stored levels change; quest counts and chains stay.
    std::int32_t left = std::max(sum, 0);
    std::int32_t id = 0;
    for (std::int32_t map = 0; map < self->MapCount(); ++map)
        for (std::int32_t index = 0; index < self->MapAt(map)->BuildingCount(); ++index, ++id) {
            const bool last = id == self->TotalBuildingCount() - 1;
            const std::int32_t here = last ? left : std::min(left, self->GetBuildingMaxLevel(map, index));
            self->buildings_[id].level = here;
            left -= here;
        }
    self->RequestCloudSave();
    return true;
}

// ---- Cloud record ------------------------------------------------------------------------------

void MetaMapController::CaptureCloudState(std::string& buffer) {
    PersistentData& data = persistentData;
    data.version = currentSaveVersion;
    // The lists are indexed by global id, so their length follows the highest key in the map,
    // which is ordered. With ids 0, 1 and 4 the length is 5, and places 2 and 3 keep the 0 they
    // were filled with.
    const std::size_t length =
        buildings_.empty() ? 0 : static_cast<std::size_t>(buildings_.rbegin()->first) + 1;
    data.buildingLevels.assign(length, 0);
    data.buildingStyles.assign(length, 0);
    for (const auto& [id, building] : buildings_) {
        data.buildingLevels[static_cast<std::size_t>(id)] = building.level;
        data.buildingStyles[static_cast<std::size_t>(id)] = building.style;
    }
    data.completedQuestsCounter = completedQuestsCounter_;
    data.currentQuestBatchIndex = currentQuestBatchIndex_;
    data.currentMapIndex = currentMapIndex_;
    data.currentQuestChains = currentQuestChains_;
    data.adStyleWasBuy = adStyleWasBuy_;
    data.gemStyleWasBuy = gemStyleWasBuy_;
    // Appended, so whatever the buffer already holds is kept.
    buffer += engine::json::ToJson(data);
}

std::optional<std::string> MetaMapController::RefuseCloudRecord(std::string_view data) {
    // A blank record is accepted, because RecreateCloudState turns it into the default state.
    if (SaveRecordCheck::Blank(data)) return std::nullopt;
    // Uses the same reader as RecreateCloudState, so the record is upgraded and its shape judged
    // by the same rules in both places.
    return checked_.Check(data,
                          [this](std::string_view text) { return ReadRecord(text, currentSaveVersion); });
}

void MetaMapController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || SaveRecordCheck::Blank(*data)) {
        RecreateDefaultStateCloud();
        return;
    }
    auto reading =
        checked_.Take(*data, [this](std::string_view text) { return ReadRecord(text, currentSaveVersion); });
    // A refused record is not restored in part: the reason is logged and the whole state starts
    // from the defaults.
    if (reading.refusal) {
        SaveRecordCheck::LogRefusal("[MetaMapController]", "meta map", reading.read.ok(), "starting afresh",
                                    *reading.refusal);
        RecreateDefaultStateCloud();
        return;
    }
    if (reading.read.value.buildingLevels.empty()) {
        RecreateDefaultStateCloud();
        onMetaMapDataLoaded.Invoke();
        return;
    }
    Restore(reading.read.value);
    onMetaMapDataLoaded.Invoke();
}

// Rebuilds the state from a record that may not fit the current maps, repairing values with a
// warning instead of failing. The order matters: the map index is settled first, the batch index
// is then limited by that map, and the chains are checked against both.
void MetaMapController::Restore(const PersistentData& data) {
    const auto warn = [](const std::string& what) { engine::Debug::LogWarning(kTag + what); };
    buildings_.clear();
    const std::int32_t total = TotalBuildingCount();
    const auto stored = static_cast<std::int32_t>(data.buildingLevels.size());
    if (stored > total)
        warn("The record holds " + std::to_string(stored) + " buildings, the maps " + std::to_string(total) +
             "; the rest are dropped");
    // Runs on across the maps in the same order GlobalId uses, so each stored place meets its own
    // building.
    std::int32_t id = 0;
    for (std::int32_t map = 0; map < MapCount(); ++map)
        for (std::int32_t index = 0; index < MapAt(map)->BuildingCount(); ++index, ++id) {
            // Buildings added since the record was written get no entry; they read as level 0 and
            // are created when first changed.
            if (id >= stored) continue;
            Building& building = buildings_[id];
            building.level = data.buildingLevels[static_cast<std::size_t>(id)];
            if (building.level < 0) {
                warn("Building " + std::to_string(id) + " has level " + std::to_string(building.level) +
                     "; read as 0");
                building.level = 0;
            }
            // The style list may be shorter than the level list; buildings past its end keep their
            // initial style.
            if (static_cast<std::size_t>(id) < data.buildingStyles.size())
                building.style = data.buildingStyles[static_cast<std::size_t>(id)];
            // Style 0 is taken without asking for a picture, since it is also the value that
            // rejected styles fall back to.
            if (building.style != 0 && !MapAt(map)->Building(index)->StyleSprite(building.style)) {
                warn("Building " + std::to_string(id) + " has style " + std::to_string(building.style) +
                     " without a picture; read as 0");
                building.style = 0;
            }
        }

    completedQuestsCounter_ = data.completedQuestsCounter;
    // Only cuts off counts of maps that no longer exist. A list that is too short is left so and
    // grown later by ExtendCounters.
    if (completedQuestsCounter_.size() > Maps().size()) completedQuestsCounter_.resize(Maps().size());
    for (std::int32_t& count : completedQuestsCounter_)
        if (count < 0) {
            warn("A map's completed quest count is " + std::to_string(count) + "; read as 0");
            count = 0;
        }

    currentMapIndex_ = data.currentMapIndex;
    // Never below 0, so with no maps at all the index still settles on 0.
    const std::int32_t lastMap = std::max(0, MapCount() - 1);
    if (currentMapIndex_ < 0 || currentMapIndex_ > lastMap) {
        warn("Map index " + std::to_string(currentMapIndex_) + " is outside the maps; read as " +
             std::to_string(std::clamp(currentMapIndex_, 0, lastMap)));
        currentMapIndex_ = std::clamp(currentMapIndex_, 0, lastMap);
    }
    const MapConfig* map = MapAt(currentMapIndex_);
    // A map without batches, or no map, allows only batch 0.
    const std::int32_t lastBatch = map ? std::max(0, map->BatchCount() - 1) : 0;
    currentQuestBatchIndex_ = data.currentQuestBatchIndex;
    if (currentQuestBatchIndex_ < 0 || currentQuestBatchIndex_ > lastBatch) {
        warn("Batch index " + std::to_string(currentQuestBatchIndex_) + " is outside map " +
             std::to_string(currentMapIndex_) + "'s batches; read as " +
             std::to_string(std::clamp(currentQuestBatchIndex_, 0, lastBatch)));
        currentQuestBatchIndex_ = std::clamp(currentQuestBatchIndex_, 0, lastBatch);
    }

    currentQuestChains_.clear();
    if (map && map->BatchCount() == 0) {
        if (!data.currentQuestChains.empty())
            warn("Map " + std::to_string(currentMapIndex_) +
                 " has no quest batches; its stored chains are dropped");
    } else {
        // Keeps the stored order. Without a map, every chain fails the test and is dropped.
        for (std::int32_t chain : data.currentQuestChains) {
            if (map && map->Building(chain)) {
                currentQuestChains_.push_back(chain);
            } else {
                warn("Chain " + std::to_string(chain) + " is no building of map " +
                     std::to_string(currentMapIndex_) + "; dropped");
            }
        }
        // A list stored empty is taken as it is; only when all of its chains were dropped does the
        // batch open new ones.
        if (currentQuestChains_.empty() && !data.currentQuestChains.empty()) {
            warn("No stored chain was left; the batch's chains start afresh");
            NewActiveChains();
        }
    }

    // Both flag lists are fitted to the present building count, cutting surplus flags and adding
    // unbought ones.
    const auto count = static_cast<std::size_t>(total);
    adStyleWasBuy_ = data.adStyleWasBuy;
    adStyleWasBuy_.resize(count, false);
    gemStyleWasBuy_ = data.gemStyleWasBuy;
    gemStyleWasBuy_.resize(count, false);
}

void MetaMapController::RecreateDefaultStateCloud() {
    buildings_.clear();
    // The subscript alone creates each entry, so that a save made right away covers all buildings.
    for (std::int32_t id = 0; id < TotalBuildingCount(); ++id) buildings_[id];
    completedQuestsCounter_.assign(Maps().size(), 0);
    currentMapIndex_ = 0;
    currentQuestBatchIndex_ = 0;
    // The first building's chain alone, whatever the first batch shows; none on a map without batches.
    currentQuestChains_.clear();
    const MapConfig* first = MapAt(0);
    if (first && first->BatchCount() > 0 && first->Building(0)) currentQuestChains_.push_back(0);
    adStyleWasBuy_.assign(static_cast<std::size_t>(TotalBuildingCount()), false);
    gemStyleWasBuy_.assign(static_cast<std::size_t>(TotalBuildingCount()), false);
    // Sent last, when each part of the state has been reset, as listeners may read it at once.
    onMetaMapDataLoaded.Invoke();
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void MetaMapController::Awake() {
    MetaMapController* earlier = instance_.get();
    // The newest instance wins. instance_ is pointed at this one afterwards, so it holds the right
    // object whether the earlier one's OnDestroy has run by then or runs later.
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
    BecomeLive(this);
    currentMapIndex_ = 0;
    currentQuestBatchIndex_ = 0;
    if (analyticsProxy) {
        // The callback goes through the static method and captures nothing, so it stays valid
        // after this instance is gone and then reports 0.
        analyticsProxy->RegisterUniversalParameter(
            "no_of_quests_passed", [] { return std::to_string(GetTotalQuestCompletedCount()); });
        // The tree is built once with an empty level, which OnLevelUp fills in before each send.
        onLevelUpAnalytics_ = analyticsProxy->CreateNewTree(
            AnalyticsStrings::EventType::level_up,
            {{std::string(AnalyticsStrings::DimensionName(AnalyticsStrings::Dimensions::level_id)), ""}});
    }
    // The listener captures this, so the handle is kept for OnDestroy to remove it.
    if (experienceProxy)
        levelChanged_ =
            experienceProxy->AddOnLevelChangedListener([this](ExperienceState state) { OnLevelUp(state); });
    // Taken once, so the settings must be assigned before Awake; the checks for a finished map and
    // for the end of content compare against these numbers.
    for (std::int32_t map = 0; map < MapCount(); ++map) questCounterForMapID_[map] = MapAt(map)->QuestCount();
    DTDSendAnalytics::SetAnalytics(analyticsConfig.get());
}

void MetaMapController::OnDestroy() {
    if (experienceProxy && levelChanged_) experienceProxy->RemoveOnLevelChangedListener(levelChanged_);
    // Clears the live pointer only if it still points here; an instance already replaced must not
    // unset its successor.
    if (instance_.get() == this) instance_.reset();
    Leave(this);
}

}  // namespace tolvanne
