// The tutorial's hooks into the board and the developer tools that ship in every build.
#include <algorithm>
#include <string>

#include "board/economy/EconomyController.h"
#include "board/model/GameplayController.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"

namespace tolvanne {

namespace {

// Compared with Entity.TreeID in the OnBoardResourceConsumed listener, which stays silent for an
// item of any other tree.
constexpr std::int32_t kBoardResourceTree = 9;
constexpr std::int32_t kChestTree = 12;

using Listener = ITutorialTrigger::Listener;
using DirectListeners = std::vector<std::pair<const void*, engine::ListenerToken>>;

// A listener of any event's arguments that runs the tutorial's callback.
struct Call {
    // A copy held by the listener itself, so the lambda or event that owns the Call does not
    // depend on the caller's variable.
    Listener callback;
    // Arguments of any number and type are accepted and ignored, so one struct fits events with
    // different signatures and can also be called with none, as in Call{cb}().
    template <class... Args>
    void operator()(const Args&...) const {
        // Both the pointer and the function behind it are tested, so a null or empty callback does
        // nothing.
        if (callback && *callback) (*callback)();
    }
};

// Removes one registration of the callback from the event and from the list that remembers its
// token. The callback's address serves only as an identity. A callback that was never joined
// leaves both untouched.
template <class... Args>
void Drop(engine::Event<Args...>& event, DirectListeners& joined, const Listener& callback) {
    // The search runs from the newest entry back, so a callback joined twice loses its latest
    // registration first and needs a second call for the other.
    for (auto it = joined.rbegin(); it != joined.rend(); ++it) {
        if (it->first != callback.get()) continue;
        event.Remove(it->second);
        // erase needs a forward iterator, and base() of a reverse iterator points one element
        // further on. With three entries and a match on the last, std::next(it).base() is index 2,
        // the matched entry.
        joined.erase(std::next(it).base());
        return;
    }
}

}  // namespace

// Fills the table with one subscribing procedure per event name. Each keeps the token that the
// procedure of the same name in GetEventDeregistrationProcedures needs later, so a new name has to
// be added to both. The lambdas capture this, so the table must not be used after the controller
// is gone.
void GameplayController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnItemsMerged"] = [this](const Listener& cb) { tutorialListener = onItemsMerged.Add(Call{cb}); };
    table["OnItemSpawnedFromSpawner"] = [this](const Listener& cb) {
        tutorialListener = onItemSpawnedFromSpawner.Add(Call{cb});
    };
    table["OnItemConsumed"] = [this](const Listener& cb) { tutorialListener = onItemConsumed.Add(Call{cb}); };
    // Listens to the general consumption event and filters by tree: consuming an item of tree 9
    // runs the callback, one of tree 12 does not. Its token has a field of its own, apart from
    // that of OnItemConsumed.
    table["OnBoardResourceConsumed"] = [this](const Listener& cb) {
        tutorialListenerBoardResource =
            onItemConsumed.Add([cb](Slot slot, std::int32_t, std::int32_t, CurrencyType, std::int32_t) {
                if (slot.Entity.TreeID == kBoardResourceTree) Call{cb}();
            });
    };
    table["OnChestClicked"] = [this](const Listener& cb) {
        tutorialChestListener = onSlotClicked.Add([cb](Slot slot) {
            if (slot.Entity.TreeID == kChestTree) Call{cb}();
        });
    };
    table["OnItemSpawnedFromChest"] = [this](const Listener& cb) {
        tutorialChestSpawnListener = onItemSpawnedFromSpawner.Add(Call{cb});
    };
    table["OnSpawnerStartedRecharging"] = [this](const Listener& cb) {
        tutorialSpawnerListener = onSpawnerStartedRecharging.Add(Call{cb});
    };
    // Tokens go into a list beside the callback's address instead of a single field, so several
    // callbacks can be joined at once and each taken off separately by Drop.
    table["OnSpawnerRechargeSpedUp"] = [this](const Listener& cb) {
        tutorialRechargeSpedUpListeners.emplace_back(cb.get(), onSpawnerRechargeSpedUp.Add(Call{cb}));
    };
    table["OnChestUnlockSpedUp"] = [this](const Listener& cb) {
        tutorialChestSpedUpListeners.emplace_back(cb.get(), onChestSpedUp.Add(Call{cb}));
    };
    table["OnOutOfBoardResource"] = [this](const Listener& cb) {
        tutorialOutOfEnergyListener = onOutOfBoardResource.Add(Call{cb});
    };
    table["OnOutOfBoardResourceDG"] = [this](const Listener& cb) {
        tutorialOutOfEnergyListener = onOutOfBoardResourceDG.Add(Call{cb});
    };
}

// A token means something only to the event that issued it, so each procedure removes from the
// event its counterpart subscribed to. Procedures with a single token field ignore the callback
// they are given; the two backed by lists use it to find their entry.
void GameplayController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnItemsMerged"] = [this](const Listener&) { onItemsMerged.Remove(tutorialListener); };
    table["OnItemSpawnedFromSpawner"] = [this](const Listener&) {
        onItemSpawnedFromSpawner.Remove(tutorialListener);
    };
    table["OnItemConsumed"] = [this](const Listener&) { onItemConsumed.Remove(tutorialListener); };
    table["OnBoardResourceConsumed"] = [this](const Listener&) {
        onItemConsumed.Remove(tutorialListenerBoardResource);
    };
    table["OnChestClicked"] = [this](const Listener&) { onSlotClicked.Remove(tutorialChestListener); };
    table["OnItemSpawnedFromChest"] = [this](const Listener&) {
        onItemSpawnedFromSpawner.Remove(tutorialChestSpawnListener);
    };
    table["OnSpawnerStartedRecharging"] = [this](const Listener&) {
        onSpawnerStartedRecharging.Remove(tutorialSpawnerListener);
    };
    table["OnSpawnerRechargeSpedUp"] = [this](const Listener& cb) {
        Drop(onSpawnerRechargeSpedUp, tutorialRechargeSpedUpListeners, cb);
    };
    table["OnChestUnlockSpedUp"] = [this](const Listener& cb) {
        Drop(onChestSpedUp, tutorialChestSpedUpListeners, cb);
    };
    table["OnOutOfBoardResource"] = [this](const Listener&) {
        onOutOfBoardResource.Remove(tutorialOutOfEnergyListener);
    };
    table["OnOutOfBoardResourceDG"] = [this](const Listener&) {
        onOutOfBoardResourceDG.Remove(tutorialOutOfEnergyListener);
    };
}

// Calling one of these only stores a tree id and spawns nothing by itself. A later call replaces
// the earlier choice.
void GameplayController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    procedures["ForceTreeSpawn0"] = [this] { forcedTreeIDToSpawn = 0; };
    procedures["ForceTreeSpawn1"] = [this] { forcedTreeIDToSpawn = 1; };
    procedures["ForceTreeSpawn2"] = [this] { forcedTreeIDToSpawn = 2; };
}

// ---- Developer tools -----------------------------------------------------------------------

void GameplayController::Update() {
    CheckDeveloperKeys();
}

void GameplayController::CheckDeveloperKeys() {
    using engine::Input;
    using engine::KeyCode;
    // C asks for tree 13 at level 0 and S for tree 0 at level 3, both aimed at cell (0, 0). The
    // results are ignored.
    if (Input::GetKeyDown(KeyCode::C)) TrySpawnItem(13, 0, 0, 0, SpawnSource::Slot, 0);
    if (Input::GetKeyDown(KeyCode::S)) TrySpawnItem(0, 3, 0, 0, SpawnSource::Slot, 0);
    if (Input::GetKeyDown(KeyCode::Z))
        EconomyController::AddCurrency(CurrencyType::Coins, 100, "debug", false);
}

void GameplayController::IncrementEntityNodeIDInSlot(std::int32_t slotID) {
    ChangeEntityNodeIDInSlot(slotID, 1);
}

void GameplayController::DecrementEntityNodeIDInSlot(std::int32_t slotID) {
    ChangeEntityNodeIDInSlot(slotID, -1);
}

// Moves the item in a flat cell up or down its tree by editing it in place, so its id and other
// state stay. A bad index, an empty cell or a missing level leaves the board unchanged and raises
// no event.
void GameplayController::ChangeEntityNodeIDInSlot(std::int32_t slotID, std::int32_t step) {
    // The range tests come first so that Cell is not called with an index outside the grid.
    if (slotID < 0 || slotID >= static_cast<std::int32_t>(grid.size()) || Cell(slotID).IsEmpty()) return;
    Entity& item = Cell(slotID).Entity;
    // A level the tree lacks would break every later template lookup of the item.
    if (!IsValidItemDefinition(item.TreeID, item.NodeID + step)) {
        engine::Debug::LogWarning("[Gameplay] The item " + std::to_string(item.TreeID) + ":" +
                                  std::to_string(item.NodeID) + " has no level " +
                                  std::to_string(item.NodeID + step));
        return;
    }
    item.NodeID += step;
    // Copied after the change, so listeners receive the new level.
    const GridSlotData updated = Cell(slotID);
    onSlotDataUpdated.Invoke(updated);
}

}  // namespace tolvanne
