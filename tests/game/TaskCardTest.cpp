/*
 * Binds order cards to made-up orders and checks what they show, play and report through the whole
 * life of a card: bound, ready, unready, collected, hidden and bound again. Order makes the data,
 * Bound instantiates a card and hooks its three callbacks to vectors, UpdateState feeds later
 * changes, and Frames moves time on. Sounds, running animations, the flash sale and the developer
 * settings live outside the card, so the fixture or the test puts them back. Many checks depend on
 * exact frame counts, which tie them to the card's delays and durations.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "board/model/CharacterData.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprites.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXSettings.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/TaskCardBuild.h"
#include "shell/orders/TaskView.h"
#include "shop/FlashSaleProxy.h"

namespace {

using tolvanne::TaskView;
using tolvanne::Vector2i;

// Items are named by a pair of numbers. The tests use {0, 0} as "no item", so none of these may be
// that.
const Vector2i kA{1, 0}, kB{1, 1}, kC{2, 0};

// The two lists run in parallel: found[i] tells whether wanted[i] is on the board, so pass them
// with equal length. The ID and the global index are fixed because a test reads them back from the
// card.
tolvanne::Task Order(std::vector<Vector2i> wanted, std::vector<bool> found, std::int32_t coins = 25,
                     Vector2i reward = {0, 0}) {
    tolvanne::Task task;
    task.ID = 100001;
    task.globalTaskIndex = 4;
    task.taskData.requiredItems = std::move(wanted);
    task.taskData.requiredItemsFoundOnBoard = std::move(found);
    task.taskData.rewardAmount = coins;
    task.taskData.rewardItem = reward;
    return task;
}

// Cards made from the game's card template in a row of a screen canvas, with the animation player
// and the sound controller the card plays its jumps and voices through. Frames are 1/64 s.
class TaskCardTest : public ::testing::Test {
protected:
    // The developer objects stay while one lives.
    struct DevelopmentBuild {
        // The flag belongs to the application's shared settings. Tying it to a scope puts it back
        // to false even when an assertion leaves the test early.
        DevelopmentBuild() { engine::Application::settings().isDevelopmentBuild = true; }
        ~DevelopmentBuild() { engine::Application::settings().isDevelopmentBuild = false; }
    };

    // 1/64 is exact in binary, so the frames add up without rounding: 64 frames are exactly one
    // second and 16 are 0.25 s.
    static constexpr double kDt = 1.0 / 64;

    // Drops the static state an earlier test may have left before anything is built on it. The
    // scene is then put together within one lifecycle batch, so that the sound controller's
    // settings and pool, and the pool's template and parent, are assigned before the batch ends.
    // The last frame lets the scene start up before a test adds cards.
    TaskCardTest() {
        tolvanne::SFXController::ResetSharedState();
        tolvanne::FlashSaleProxy::ClearForTesting();
        tolvanne::AnimationController::runningAnimations().clear();
        e.BeginLifecycleBatch();
        tolvanne::PresentationBuild::Animations();
        auto* sound = engine::GameObject::Create("SFXController");
        auto* settings = e.CreateAsset<tolvanne::SFXSettings>("SFXSettings");
        settings->data.sfxTypeSettings = {{1.0f}, {1.0f}, {1.0f}};
        auto* sources = engine::GameObject::Create("Sources", sound->transform())
                            ->AddComponent<tolvanne::AudioSourcePool>();
        // Every pooled item gets an AudioSource of its own, so one voice doesn't take the source
        // of another.
        sources->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                                     auto* item = g.AddComponent<tolvanne::AudioSourceItem>();
                                                     item->source = g.AddComponent<engine::AudioSource>();
                                                 }};
        sources->poolParent = sources->transform();
        auto* sfx = sound->AddComponent<tolvanne::SFXController>();
        sfx->sfxSettings = settings;
        sfx->audioSourcePool = sources;
        engine::GameObject* canvas = tolvanne::SceneBuild::Node(nullptr, "Canvas");
        tolvanne::SceneBuild::RootCanvas(canvas, 0);
        row = tolvanne::SceneBuild::Node(canvas, "Row", {0, 1}, {1, 1});
        row->AddComponent<engine::HorizontalLayoutGroup>();
        e.EndLifecycleBatch();
        // The tests use characters[0] as a woman and characters[1] as a man, so the board settings
        // must offer at least two characters in that order.
        characters = tolvanne::GameAssets::GameplaySettings()->characters;
        Frames(1);
    }
    // The body runs before the members are destroyed, so the shared state is cleared while the
    // engine and its objects still exist.
    ~TaskCardTest() override {
        tolvanne::FlashSaleProxy::ClearForTesting();
        tolvanne::SFXController::ResetSharedState();
        tolvanne::AnimationController::runningAnimations().clear();
    }

    // Makes a card that is not bound to an order. It is switched on explicitly, so the result
    // doesn't depend on the template's own active state.
    TaskView* Card() {
        engine::GameObject* go =
            engine::Instantiate(tolvanne::TaskCardBuild::CardTemplate(), row->transform());
        auto* card = go->GetComponent<TaskView>();
        card->gameObject()->SetActive(true);
        return card;
    }
    // Bound to an order with the row's three callbacks, which note what they are told.
    TaskView* Bound(const tolvanne::Task& task, bool nextMap = false,
                    const tolvanne::CharacterData* who = nullptr, const std::vector<Vector2i>& sale = {}) {
        TaskView* card = Card();
        card->Initialize(
            task, who ? *who : characters[0], nextMap, sale, [this](TaskView* c) { clicked.push_back(c); },
            [this](TaskView*, bool now, bool before) { changes.emplace_back(now, before); },
            [this](Vector2i item) { infos.push_back(item); });
        return card;
    }

    // Voices of the clip started since the fixture began and still sounding.
    static std::size_t Playing(const engine::AudioClipPtr& clip) {
        if (!clip) return 0;
        return tolvanne::SFXController::currentlyPlayingSounds()[clip->GetInstanceID()].size();
    }
    // Looks at the object's own active flag, not at its parents, so a part under a hidden parent
    // can still count as shown. Components answer for their game object, and null gives false
    // because both casts fail.
    static bool Shown(const engine::Object* o) {
        if (auto* go = dynamic_cast<const engine::GameObject*>(o)) return go->activeSelf();
        auto* c = dynamic_cast<const engine::Component*>(o);
        return c && c->gameObject()->activeSelf();
    }
    static std::size_t SlotsShown(const TaskView* card) {
        std::size_t n = 0;
        // The conditional takes the whole "slot && active" test, so an unset slot adds 0.
        for (const auto& slot : card->items) n += slot && slot->activeSelf() ? 1 : 0;
        return n;
    }
    // Reads x alone and so stands for the whole scale only while the card scales evenly.
    static float Scale(const engine::Transform* t) { return t->localScale().x; }

    void Frames(int n) { e.RunFrames(n, kDt); }

    // Declared first, so it exists before the constructor body builds the scene and is destroyed
    // after the vectors below it.
    engine::Engine e;
    engine::GameObject* row = nullptr;
    std::vector<tolvanne::CharacterData> characters;
    std::vector<TaskView*> clicked;
    std::vector<std::pair<bool, bool>> changes;
    std::vector<Vector2i> infos;
};

TEST_F(TaskCardTest, TheContentGivesAPortraitToEveryCharacterOfTheBoardSettings) {
    TaskView* card = Card();
    ASSERT_FALSE(characters.empty());
    // More portraits than characters are fine; what counts is that every character's index finds
    // one.
    EXPECT_GE(card->characterSprites.size(), characters.size());
    for (const auto& who : characters) {
        // The cast turns a negative index into a huge number, so this one check covers both ends
        // of the range.
        ASSERT_LT(static_cast<std::size_t>(who.index), card->characterSprites.size());
        // A drawn portrait, not a generated placeholder.
        EXPECT_TRUE(
            engine::Sprites::Find(who.characterSprite.empty() ? "" : "Characters/" + who.characterSprite))
            << who.characterSprite;
    }
    EXPECT_TRUE(card->onTaskReadyToComplete_Female && card->onTaskReadyToComplete_Male);
    EXPECT_TRUE(card->onTaskCompletedFemale && card->onTaskCompletedMan);
    EXPECT_GT(card->onTaskReadyToComplete_Female->length(), 0);
}

TEST_F(TaskCardTest, ShowsOneSlotPerWantedItemThePrizeAndTheRewardItem) {
    // Each case gives the wanted items, the reward item and the expected number of slots; the last
    // one alone has a reward.
    const std::vector<std::tuple<std::vector<Vector2i>, Vector2i, std::size_t>> cases = {
        {{kA}, {0, 0}, 1}, {{kA, kB}, {0, 0}, 2}, {{kA, kB, kC}, {3, 2}, 3}};
    for (const auto& [wanted, reward, slots] : cases) {
        TaskView* card = Bound(Order(wanted, std::vector<bool>(wanted.size(), false), 1500, reward));
        EXPECT_EQ(SlotsShown(card), slots);
        for (std::size_t j = 0; j < slots; ++j) EXPECT_TRUE(Shown(card->itemIcons[j].get()));
        // The prize of 1500 coins is shortened to thousands with one decimal and a plus sign.
        EXPECT_EQ(card->prizeAmountLabel->text(), "+1.5K");
        // A reward of {0, 0} means there is none, and the wrapper hides.
        EXPECT_EQ(Shown(card->rewardItemWrapper.get()), reward != Vector2i(0, 0));
        EXPECT_FALSE(Shown(card->collectButtonWrapper.get()));
        EXPECT_FALSE(Shown(card->nextMapLabel.get()));
        EXPECT_EQ(card->id(), 100001);
        EXPECT_EQ(card->globalTaskIndex(), 4);
        EXPECT_EQ(card->character->sprite(), card->characterSprites[0]);
    }
}

TEST_F(TaskCardTest, SlotsLeadToTheirItemAndItsTree) {
    // kA is wanted twice on purpose. The lookup by item returns its first slot, index 0, while the
    // full list still has three places, one per slot and not per distinct item. The unwanted kC
    // gives null.
    TaskView* card = Bound(Order({kA, kB, kA}, {false, false, false}));
    EXPECT_EQ(card->GetRequiredItemsPosition(kA.x, kA.y), card->items[0]->transform());
    EXPECT_EQ(card->GetRequiredItemsPosition(kB.x, kB.y), card->items[1]->transform());
    EXPECT_EQ(card->GetRequiredItemsPosition(kC.x, kC.y), nullptr);
    EXPECT_EQ(card->GetRequiredItemsPositions().size(), 3u);
    EXPECT_EQ(card->CoinPosition(), card->coinIcon->transform());
    card->items[1]->GetComponent<engine::Button>()->onClick.Invoke();
    // The order has three items, so index 7 is out of range and must report nothing; infos keeps
    // just the kB from the button.
    card->OpenTreePopup(7);
    EXPECT_EQ(infos, std::vector<Vector2i>{kB});
}

TEST_F(TaskCardTest, AReadyCardThatLosesAnItemHidesItsButtonAndSpeaksAgainWithoutRestartingItsAnimations) {
    // Takes one card from not ready to ready, back, and to ready again. Hiding and showing follow
    // each change, but the rays keep the size they reached the first time.
    TaskView* card = Bound(Order({kA, kB}, {false, false}));
    const auto& voice = card->onTaskReadyToComplete_Female;  // characters[0] is a woman
    // The third argument says that the player is on the board, which the voice needs. Both items
    // are found, so the card turns ready within this call and no frame is needed before the
    // checks.
    card->UpdateState(Order({kA, kB}, {true, true}), characters[0], true, {});
    EXPECT_TRUE(card->IsCompleted());
    EXPECT_TRUE(Shown(card->collectButtonWrapper.get()));
    EXPECT_TRUE(Shown(card->raysFadeGroup.get()));
    EXPECT_TRUE(card->collect->interactable());
    EXPECT_FLOAT_EQ(Scale(card->character->transform()), card->characterCompleteScale);
    EXPECT_TRUE(Shown(card->checkmarkIcons[0].get()));
    EXPECT_FLOAT_EQ(card->completedStateBackground[1]->color().a, 1);
    EXPECT_EQ(Playing(voice), 1u);
    EXPECT_TRUE(card->ReadyAnimationsRunning());
    Frames(64);  // rays fully out
    EXPECT_NEAR(Scale(card->rays->transform()), 1, 1e-3);

    // One unfound item out of two is enough to take the ready state away, with the button, the
    // rays and the portrait's larger scale.
    card->UpdateState(Order({kA, kB}, {true, false}), characters[0], true, {});
    EXPECT_FALSE(card->IsCompleted());
    EXPECT_FALSE(Shown(card->collectButtonWrapper.get()));
    EXPECT_FALSE(Shown(card->raysFadeGroup.get()));
    EXPECT_FALSE(card->collect->interactable());
    EXPECT_FLOAT_EQ(Scale(card->character->transform()), 1);
    EXPECT_FALSE(Shown(card->checkmarkIcons[1].get()));
    EXPECT_FLOAT_EQ(card->completedStateBackground[1]->color().a, 0);
    EXPECT_EQ(Playing(voice), 0u);  // the first line has ended

    card->UpdateState(Order({kA, kB}, {true, true}), characters[0], true, {});
    // One frame is enough to tell: rays grown anew would still be below half size after it, as the
    // animation test further down shows, while these stand at 1.
    Frames(1);
    EXPECT_TRUE(card->IsCompleted());
    EXPECT_EQ(Playing(voice), 1u);
    // The rays were not grown again from nothing.
    EXPECT_NEAR(Scale(card->rays->transform()), 1, 1e-3);
    EXPECT_TRUE(card->ReadyAnimationsRunning());
    // Three changes and no more. Binding the unready card reported nothing, as there was no change
    // to tell.
    const std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, true}, {true, false}};
    EXPECT_EQ(changes, expected);
}

TEST_F(TaskCardTest, TheReadyVoicePlaysOnlyOnTheBoardWhileTheAnimationsStartAnyway) {
    // The two cards differ in one thing that matters, the on-board argument below: false for the
    // woman, true for the man. Both turn ready.
    TaskView* woman = Bound(Order({kA}, {false}), false, &characters[0]);
    TaskView* man = Bound(Order({kA}, {false}), false, &characters[1]);
    // The man's clip is checked below, so the second character has to be one.
    ASSERT_FALSE(characters[1].isFemale);
    woman->UpdateState(Order({kA}, {true}), characters[0], false, {});
    man->UpdateState(Order({kA}, {true}), characters[1], true, {});
    EXPECT_TRUE(woman->IsCompleted());
    EXPECT_TRUE(woman->ReadyAnimationsRunning());
    EXPECT_EQ(Playing(woman->onTaskReadyToComplete_Female), 0u);
    EXPECT_EQ(Playing(man->onTaskReadyToComplete_Male), 1u);
    // The portrait jumps with the voice only.
    EXPECT_EQ(tolvanne::AnimationController::runningAnimations().size(), 1u);
}

TEST_F(TaskCardTest, ACardOfTheNextMapIsGreyedWithoutItemsPrizeOrButtonAndNeverTurnsReady) {
    // The last argument marks the order as belonging to the next map. The card keeps its order,
    // but shows neither its items nor anything to collect.
    TaskView* card = Bound(Order({kA, kB}, {false, false}), true);
    EXPECT_TRUE(card->IsTaskFromNextMap());
    EXPECT_EQ(SlotsShown(card), 0u);
    for (const auto& icon : card->itemIcons) EXPECT_FALSE(Shown(icon.get()));
    EXPECT_FALSE(Shown(card->prizeAmountLabel.get()));
    EXPECT_FALSE(Shown(card->collectButtonWrapper.get()));
    EXPECT_FALSE(Shown(card->coinIcon.get()));
    EXPECT_FALSE(card->collect->interactable());
    EXPECT_TRUE(card->character->greyscale());
    EXPECT_TRUE(card->taskItemsBG->greyscale());
    EXPECT_TRUE(Shown(card->nextMapLabel.get()));
    EXPECT_EQ(card->nextMapLabel->text(), "Next map");

    // All items are found and the player is on the board, which would make an ordinary card ready.
    // Here the next-map mark wins, and the row isn't told of a change either.
    card->UpdateState(Order({kA, kB}, {true, true}), characters[0], true, {});
    EXPECT_FALSE(card->IsCompleted());
    EXPECT_FALSE(Shown(card->collectButtonWrapper.get()));
    EXPECT_FALSE(card->ReadyAnimationsRunning());
    EXPECT_EQ(Playing(card->onTaskReadyToComplete_Female), 0u);
    EXPECT_TRUE(changes.empty());

    // The same card bound to an order of an open map loses the greyed look.
    card->Initialize(Order({kA}, {false}), characters[0], false, {}, nullptr, nullptr, nullptr);
    // The binding above passes null for all three callbacks, so a card can be bound without
    // listeners.
    EXPECT_FALSE(card->character->greyscale());
    EXPECT_FALSE(Shown(card->nextMapLabel.get()));
    EXPECT_TRUE(Shown(card->prizeAmountLabel.get()));
    EXPECT_TRUE(Shown(card->coinIcon.get()));
    EXPECT_EQ(SlotsShown(card), 1u);
}

TEST_F(TaskCardTest, SaleBadgesShowOnlyOnOfferedItemsNotYetFound) {
    // The sale has to be on in the shared proxy and the item has to be in the list given to the
    // card. The proxy's own list is empty here, and the badges still show, so they follow the
    // card's list.
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {});
    const std::vector<Vector2i> sale = {kA, kB};
    TaskView* card = Bound(Order({kA, kB, kC}, {false, false, false}), false, nullptr, sale);
    // kA and kB are on offer and unfound; kC is wanted but not on offer, which leaves two badges.
    EXPECT_EQ(card->SaleBadgesShown(), 2);
    card->UpdateState(Order({kA, kB, kC}, {true, false, false}), characters[0], true, sale);
    EXPECT_FALSE(Shown(card->saleBadges[0].get()));
    EXPECT_TRUE(Shown(card->saleBadges[1].get()));
    EXPECT_FALSE(Shown(card->saleBadges[2].get()));
    // A new offer: only the unfound item it names.
    card->UpdateSaleBadge({kA, kC});
    // The new offer names kA and kC. kA was found in the update before, kB is no longer on offer,
    // and so only the third badge stays. UpdateSaleBadge therefore has to remember what was found.
    EXPECT_FALSE(Shown(card->saleBadges[0].get()));
    EXPECT_FALSE(Shown(card->saleBadges[1].get()));
    EXPECT_TRUE(Shown(card->saleBadges[2].get()));
    // A sale that is off shows none.
    tolvanne::FlashSaleProxy::SetOfferForTesting(false, {});
    card->UpdateSaleBadge(sale);
    EXPECT_EQ(card->SaleBadgesShown(), 0);
}

TEST_F(TaskCardTest, TheReadyAnimationsPulseTheButtonGrowAndTurnTheRaysAndSweepTheLight) {
    TaskView* card = Bound(Order({kA}, {false}));
    card->UpdateState(Order({kA}, {true}), characters[0], true, {});
    // The light's path comes from the size of the collect button: it starts one width to the left
    // and one height up, and ends at the same distance on the right. A button 200 wide would give
    // x from -200 to 200.
    const engine::Vector2 start = card->lightSweepStartPosition;
    const engine::Vector2 finish = card->lightSweepFinishPosition;
    EXPECT_FLOAT_EQ(start.x, -card->collectButtonWrapper->sizeDelta().x);
    EXPECT_FLOAT_EQ(start.y, card->collectButtonWrapper->sizeDelta().y);
    EXPECT_FLOAT_EQ(finish.x, -start.x);
    // The pulse goes up and down, so the largest scale over all frames is kept instead of a
    // reading at one chosen frame.
    float widest = 1;
    float firstRays = -1;
    // 60 frames are 0.9375 s, just within the second the light waits. A shorter wait would fail
    // the check inside the loop.
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        widest = std::max(widest, Scale(card->collectButtonWrapper.get()));
        if (f == 0) firstRays = Scale(card->rays->transform());
        // The light waits at its start for a second.
        EXPECT_FLOAT_EQ(card->lightVFX->anchoredPosition().x, start.x) << f;
    }
    // The pulse has to be visible, yet never go beyond the card's own multiplier; the small margin
    // is for float rounding.
    EXPECT_GT(widest, 1.05f);
    EXPECT_LE(widest, TaskView::BOUNCE_SCALE_MULTIPLIER + 1e-4f);
    // After one frame the rays are still small and by the end of the loop they are full size,
    // which shows that they grow and don't just appear.
    EXPECT_LT(firstRays, 0.5f);
    EXPECT_NEAR(Scale(card->rays->transform()), 1, 1e-3);
    EXPECT_NEAR(card->raysFadeGroup->alpha(), 1, 1e-3);
    EXPECT_NE(card->rays->transform()->localEulerAngles().z, 0);
    // 72 frames in all, or 1.125 s: the light is an eighth of a second into its sweep and lies
    // between its two ends.
    Frames(12);
    const float x = card->lightVFX->anchoredPosition().x;
    EXPECT_GT(x, start.x);
    EXPECT_LT(x, finish.x);
    Frames(64);  // the pulse keeps going
    EXPECT_TRUE(card->ReadyAnimationsRunning());
}

TEST_F(TaskCardTest, CollectSpeaksLocksTheButtonAndTellsTheRowOnce) {
    TaskView* card = Bound(Order({kA}, {false}), false, &characters[1]);
    card->UpdateState(Order({kA}, {true}), characters[1], true, {});
    // Goes through the button's own event, which also proves that the card has hooked its handler
    // to it.
    card->collect->onClick.Invoke();
    EXPECT_EQ(clicked, std::vector<TaskView*>{card});
    EXPECT_TRUE(card->IsCompletionAnimationPlaying());
    EXPECT_FALSE(card->collect->interactable());
    EXPECT_EQ(Playing(card->onTaskCompletedMan), 1u);
    // A direct call passes by the button's locked state, so the card itself has to refuse a second
    // collect. Otherwise the row would be told twice about one order.
    card->OnCollectClicked();
    EXPECT_EQ(clicked.size(), 1u);
    // A collecting card ignores the row's refreshes.
    card->UpdateState(Order({kB}, {false}), characters[0], true, {});
    // The refused update asked for kB; the card still wants kA, the order being collected.
    EXPECT_EQ(card->requiredItems(), std::vector<Vector2i>{kA});
}

TEST_F(TaskCardTest, HideShrinksTheCardAfterItsDelayAndStopsTheReadyAnimations) {
    // Follows a collected card through Hide: the delay, the shrinking, the callback and the reset
    // that lets the same card serve another order.
    TaskView* card = Bound(Order({kA}, {false}));
    card->UpdateState(Order({kA}, {true}), characters[0], true, {});
    card->collect->onClick.Invoke();
    card->setIsCompletionAnimationPlaying(false);  // the row's collect clears it meanwhile
    int hidden = 0;
    card->Hide(0.25f, [&] { ++hidden; });
    // The remembered ready state is dropped at once, not at the end of the shrinking, so a later
    // ready order counts as a fresh change.
    EXPECT_FALSE(card->wasCompletedOnPreviousTasksUpdate());
    // Hide raises the flag again by itself, although it was cleared just before, and keeps it up
    // until the card is gone.
    EXPECT_TRUE(card->IsCompletionAnimationPlaying());
    // The delay of 0.25 s is 16 frames, so after 15 the card still has its full size.
    Frames(15);  // within the delay
    EXPECT_FLOAT_EQ(Scale(card->transform()), 1);
    // 26 frames, about 0.41 s, fall in the middle of the shrinking; 46 frames, about 0.72 s, are
    // past its end.
    Frames(11);
    EXPECT_GT(Scale(card->transform()), 0);
    EXPECT_LT(Scale(card->transform()), 1);
    Frames(20);
    EXPECT_EQ(hidden, 1);
    EXPECT_FLOAT_EQ(Scale(card->transform()), 0);
    // The card has shrunk towards its left edge. The later update has to bring the pivot back to
    // the middle along with the scale.
    EXPECT_FLOAT_EQ(card->mainRect->pivot().x, 0);
    EXPECT_FALSE(card->IsCompletionAnimationPlaying());
    EXPECT_FALSE(card->ReadyAnimationsRunning());
    // Nearly half a second more must not call the callback a second time.
    Frames(30);
    EXPECT_EQ(hidden, 1);
    // Bound again, it stands at full size and turns ready with its animations anew.
    card->UpdateState(Order({kB}, {true}), characters[0], true, {});
    EXPECT_FLOAT_EQ(Scale(card->transform()), 1);
    EXPECT_FLOAT_EQ(card->mainRect->pivot().x, 0.5f);
    EXPECT_TRUE(card->ReadyAnimationsRunning());
}

TEST_F(TaskCardTest, TheItemAreaBouncesAndSettles) {
    TaskView* card = Bound(Order({kA}, {false}));
    // Eight frames, 0.125 s, catch the area while it is enlarged; after 28 frames, about 0.44 s,
    // it has to be back at exactly 1, so that repeated bounces can't add up.
    card->PlayBounceAnimation();
    Frames(8);
    EXPECT_GT(Scale(card->taskItemsCanvas.get()), 1.05f);
    Frames(20);
    EXPECT_FLOAT_EQ(Scale(card->taskItemsCanvas.get()), 1);
}

TEST_F(TaskCardTest, TheDeveloperSkipShowsOnlyWhenTheDeveloperToolsAllowIt) {
    // Has to come before the first card and stay to the end of the test, as the skip button
    // depends on the flag.
    DevelopmentBuild development;
    TaskView* plain = Bound(Order({kA}, {false}));
    // A development build alone doesn't show the button; the skipTask setting is needed too.
    EXPECT_FALSE(Shown(plain->debugButton.get()));

    // The setting is shared by all tests and is read when the card is bound. It is put back right
    // after binding and before any assertion, so a failure can't leave it on. The button stays
    // shown all the same.
    tolvanne::GameAssets::DevTools()->configData.skipTask = true;
    TaskView* card = Bound(Order({kA, kB}, {false, false}));
    tolvanne::GameAssets::DevTools()->configData.skipTask = false;
    ASSERT_TRUE(Shown(card->debugButton.get()));
    card->debugButton->onClick.Invoke();
    // 16 frames are 0.25 s, short of the 0.3 s, so nothing is collected yet. The 8 frames that
    // follow make it 0.375 s, past the wait.
    Frames(16);  // the wanted items are spawned; the collect follows 0.3 s later
    EXPECT_TRUE(clicked.empty());
    Frames(8);
    EXPECT_EQ(clicked, std::vector<TaskView*>{card});
    EXPECT_TRUE(card->IsCompletionAnimationPlaying());
    // A second skip once the order is being collected places nothing and pays nothing again.
    card->FinishTaskWithoutItems();
    // Another 0.375 s, long enough for a second collect to arrive if one had been started.
    Frames(24);
    EXPECT_EQ(clicked, std::vector<TaskView*>{card});
}

TEST_F(TaskCardTest, APlayersBuildNeverShowsTheDeveloperSkip) {
    // The counterpart of the test above: the setting is on, but there is no DevelopmentBuild, so
    // the setting alone must not show the button.
    tolvanne::GameAssets::DevTools()->configData.skipTask = true;
    TaskView* card = Bound(Order({kA}, {false}));
    tolvanne::GameAssets::DevTools()->configData.skipTask = false;
    Frames(1);
    // The card still holds its button here, so the next check finds a hidden button and not an
    // empty reference.
    ASSERT_TRUE(card->debugButton);
    EXPECT_FALSE(Shown(card->debugButton.get()));
}

// The screen rectangle of a card part as {left, bottom, right, top}.
std::array<float, 4> Bounds(const engine::Object* o) {
    const auto* c = dynamic_cast<const engine::Component*>(o);
    const auto corners = engine::RectTransform::From(c->transform())->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

TEST_F(TaskCardTest, TheDeveloperSkipLeavesCollectClear) {
    // A tap meant for Collect must never reach the skip above it. The card at its own size.
    DevelopmentBuild development;
    // The layout group would size the card to the row, and the measured gap would then depend on
    // the row's width.
    row->GetComponent<engine::HorizontalLayoutGroup>()->setEnabled(false);
    tolvanne::GameAssets::DevTools()->configData.skipTask = true;
    // The order is already complete when bound; the update below then brings up the collect
    // button, which has to be shown for its rectangle to mean anything.
    TaskView* card = Bound(Order({kA}, {true}));
    tolvanne::GameAssets::DevTools()->configData.skipTask = false;
    card->UpdateState(Order({kA}, {true}), characters[0], true, {});
    Frames(1);
    ASSERT_TRUE(Shown(card->debugButton.get()));
    ASSERT_TRUE(Shown(card->collectButtonWrapper.get()));
    const auto skip = Bounds(card->debugButton.get());
    const auto collect = Bounds(card->collect.get());
    // Two rectangles are apart when one ends before the other begins, either across or upwards, so
    // one true term is enough. Touching edges count as apart: a skip ending at x = 100 clears a
    // collect that starts at 100. The message prints both rectangles to show how far they overlap.
    const bool apart =
        skip[2] <= collect[0] || collect[2] <= skip[0] || skip[3] <= collect[1] || collect[3] <= skip[1];
    EXPECT_TRUE(apart) << "skip " << skip[0] << "," << skip[1] << " " << skip[2] << "," << skip[3]
                       << " collect " << collect[0] << "," << collect[1] << " " << collect[2] << ","
                       << collect[3];
}

}  // namespace
