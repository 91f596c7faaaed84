/*
 * Lets a script drive the building quests and read their state back. Registration adds three
 * entries; when a line is parsed its numbers land in the ScriptCommand, and the action later hands
 * them to the quest controller. The controller is looked up afresh at each run, because it is null
 * before the game scene. In that case FrameUnless reports the problem and stops the script without
 * a frame; otherwise the change is followed by one frame.
 */
#include "app/script/QuestCommands.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/dumps/QuestsDump.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/diag/Debug.h"
#include "meta/QuestController.h"

namespace tolvanne::host {

namespace {

// Two-word verb followed by exactly `count` whole numbers of 32 bits.
template <std::size_t count>
bool Args(const ScriptLine& in, ScriptCommand& c) {
    // ArgCount counts the words after the first, so the verb's second word adds one: `quest
    // confirm 2 5` has four words, passes ArgCount(3), and Int32s reads indexes 2 and 3 into {2,
    // 5}. The count must be checked first, as Int32s indexes the words without a bounds check.
    return in.ArgCount(count + 1) && in.Int32s(2, count, c.numbers);
}

}  // namespace

void RegisterQuestCommands(ScriptRegistry& registry) {
    registry.Add(
        {"quest confirm",
         {R"md(| `quest confirm MAP BUILDING` | `QuestController.OnQuestConfirmClicked` as the upgrade flow calls it: with a bubble over the building and the coins for its quest, the price is charged, the building rises a level, its bubble goes (a fully upgraded building that offers styles gets its redesign bubble) and the completion is reported; without the coins the not-enough-currency event and no change; without a bubble (none, pending, or past the last quest) no change; the answer is logged as "[quest confirm] true"/"false"; no game scene stops the script; one frame |)md"},
         Args<2>,
         [](ScriptHost& host, const ScriptCommand& c) {
             QuestController* quests = QuestController::instance();
             if (!quests) return host.FrameUnless(c, "no quest controller (before the game scene)");
             // The narrowing casts lose nothing: Args<2> has already refused values outside 32
             // bits and left exactly two numbers.
             const bool paid = quests->OnQuestConfirmClicked(static_cast<std::int32_t>(c.numbers[0]),
                                                             static_cast<std::int32_t>(c.numbers[1]));
             // A refused confirmation is an answer, not a script error: false is logged and the
             // script goes on.
             engine::Debug::Log(std::string("[quest confirm] ") + (paid ? "true" : "false"));
             return host.FrameUnless(c, {});
         },
         nullptr});
    registry.Add(
        {"quest respawn",
         {R"md(| `quest respawn` | `QuestController.SpawnQuestBatch`: the bubbles go and the current chains' quests are set up again, their bubbles created after `nextQuestDelay` (0.6 s); creations still pending from before are cancelled; no game scene stops the script; one frame |)md"},
         Args<0>,
         [](ScriptHost& host, const ScriptCommand& c) {
             QuestController* quests = QuestController::instance();
             if (!quests) return host.FrameUnless(c, "no quest controller (before the game scene)");
             quests->SpawnQuestBatch();
             // The new bubbles come after their delay, so a dump right after this single frame can
             // still show creations pending.
             return host.FrameUnless(c, {});
         },
         nullptr});
    registry.AddDump(
        "dump quests", "quests", [](ScriptHost&) { return DumpQuests(); },
        {R"md(| `dump quests` | `{"quests":{"quests":[{"map","building","price","currencyType","bubble"}],"bubbles":[{"kind":"quest"\|"redesign","map","building","rect":[x,y,w,h],"shown","maximized","affordable","bouncing","clickable","label"}],"pending","QuestCompletedCount","homeMode"}}`, null before the game scene: the quests set up (`bubble` false while its creation is pending), every quest bubble then every redesign bubble with its cloud's screen rectangle (pixels, bottom left), whether it shows, its state, the affordable look (checkmark), the bounce, whether a tap reaches it and its label; the creations still pending, the quests done over all maps and whether the home panels show |)md"});
}

}  // namespace tolvanne::host
