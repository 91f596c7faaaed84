/*
 * Checks the pooled view of a board item: its look per cell state, its indicators, its borrowed
 * effects, its match marks, its flights and its pointer handling. A test builds slot data, gets a
 * view through ViewFor or the pool, then reads the view's fields directly. Effects are lent from
 * shared lists and held by kind and index, so tests count the entries in use on the lender as well
 * as the state of the view. Flights, double taps and the bubble effect depend on time, which tests
 * move on with Seconds. Pointer handlers are called directly, so the test picks the order of
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/view/ItemViewFixture.h"
#include "engine/core/Time.h"
#include "engine/render/Sprites.h"

using namespace tolvanne;
using boardviewtest::Chest;
using boardviewtest::Item;
using boardviewtest::Spawner;

namespace {

class BoardItemViewTest : public boardviewtest::ItemViewTest {
protected:
    static bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
    static bool Shown(const engine::Ref<engine::Image>& i) { return i && i->gameObject()->activeSelf(); }
    // Gives one entry per mark image in image order, so the length follows the images and not the
    // matching callers. A "-" stands for a hidden image and also for a shown one that has no
    // sprite.
    std::vector<std::string> MarkSprites(const BoardItemView* v) const {
        std::vector<std::string> out;
        for (const auto& m : v->checkmark) out.push_back(Shown(m) && m->sprite() ? m->sprite()->name : "-");
        return out;
    }
};

TEST_F(BoardItemViewTest, EachCellStateShowsItsLookAndTint) {
    struct Case {
        SlotState state;
        float hidden, immovable, item;
        bool tinted;
    };
    // Immovable keeps the item at alpha 1 and adds its own overlay and the tint; Hidden takes the
    // item itself to alpha 0 and leaves the main image white.
    for (const Case c : {Case{SlotState::Unlocked, 0, 0, 1, false}, Case{SlotState::Immovable, 0, 1, 1, true},
                         Case{SlotState::Hidden, 1, 0, 0, false}}) {
        auto data = Item(0, 0);
        data.SlotState = c.state;
        BoardItemView* v = ViewFor(data);
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(v->hiddenImage->alpha(), c.hidden);
        EXPECT_EQ(v->immovableImage->alpha(), c.immovable);
        EXPECT_EQ(v->mainItemImage->alpha(), c.item);
        EXPECT_EQ(v->mainImage->color(), c.tinted ? v->immovableTint : engine::Color::white());
    }
}

TEST_F(BoardItemViewTest, IndicatorsFollowTheItem) {
    // The star comes from the isMax argument and not from the slot data, which is why the
    // recharging spawner below, made without it, shows no star.
    BoardItemView* spawner = ViewFor(Spawner(0, 0), nullptr, /*isMax*/ true);
    EXPECT_TRUE(Shown(spawner->spawnerIndicator));
    EXPECT_FALSE(Shown(spawner->timerIndicator));
    EXPECT_TRUE(Shown(spawner->starIndicator));
    EXPECT_FALSE(Shown(spawner->bubble));

    auto recharging = Spawner(1, 0, 2);
    recharging.Entity.IsRecharging = true;
    // Recharging swaps the signs: the spawner sign goes off while the timer and its grey fill come
    // on.
    BoardItemView* waiting = ViewFor(recharging);
    EXPECT_FALSE(Shown(waiting->spawnerIndicator));
    EXPECT_TRUE(Shown(waiting->timerIndicator));
    EXPECT_TRUE(Shown(waiting->timerGrey->gameObject()));
    EXPECT_FALSE(Shown(waiting->starIndicator));

    // An immovable spawner is not an active one.
    auto locked = Spawner(2, 0, 3);
    locked.SlotState = SlotState::Immovable;
    EXPECT_FALSE(Shown(ViewFor(locked)->spawnerIndicator));

    auto bubbled = Item(3, 0, 4);
    bubbled.Entity.IsInBubble = true;
    BoardItemView* inBubble = ViewFor(bubbled);
    EXPECT_TRUE(inBubble->isInBubble);
    EXPECT_TRUE(Shown(inBubble->bubble));
    // A bubbled item is drawn at the view's own minimum size, so the expected scale is read from
    // the view.
    EXPECT_FLOAT_EQ(inBubble->mainImage->transform()->localScale().x, inBubble->minItemSize);
}

TEST_F(BoardItemViewTest, EffectsByItemKind) {
    struct Case {
        const char* name;
        GridSlotData data;
        bool isMax, isBooster;
        PT expected;
    };
    auto recharging = Spawner(0, 0);
    recharging.Entity.IsRecharging = true;
    // A row's expected kind also says whether an effect is lent: PT::None means no loan. Being at
    // the maximum level is not enough, since the max-level item gets nothing while the max-level
    // booster borrows the spawner effect. For chests, either of the two flags, locked or
    // unlocking, withholds the effect.
    const Case cases[] = {
        {"active spawner", Spawner(0, 0), false, false, PT::Spawner},
        {"recharging spawner", recharging, false, false, PT::None},
        {"opened chest", Chest(0, 0, false, false), false, false, PT::Chest},
        {"locked chest", Chest(0, 0, true, false), false, false, PT::None},
        {"unlocking chest", Chest(0, 0, false, true), false, false, PT::None},
        {"max-level booster", Item(0, 0), true, true, PT::Spawner},
        {"max-level item", Item(0, 0), true, false, PT::None},
        {"plain item", Item(0, 0), false, false, PT::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardItemView* v = ViewFor(c.data, nullptr, c.isMax, c.isBooster);
        EXPECT_EQ(v->VFXParticleType, c.expected);
        // The index is negative while nothing is borrowed, so its sign has to agree with the kind.
        EXPECT_EQ(v->VFXParticles >= 0, c.expected != PT::None);
        // Counting both lists catches an effect taken from the wrong one, and also one left over
        // from the row before.
        EXPECT_EQ(particles->CountInUse(PT::Spawner) + particles->CountInUse(PT::Chest),
                  c.expected == PT::None ? 0 : 1);
        if (c.expected != PT::None) {
            // The lookup is kept to rows that expect an effect, because -1 cast to size_t would
            // index far outside the list.
            const auto& held = (*particles->ListOf(c.expected))[static_cast<std::size_t>(v->VFXParticles)];
            EXPECT_EQ(held->transform()->parent(), v->transform());
        }
        // Hands the effect back with the view, so the next row counts from zero.
        pool->PutItemBackToPool(v);
    }
}

TEST_F(BoardItemViewTest, ARechargingSpawnerGivesItsEffectBackAndTheNextSpawnerReusesIt) {
    BoardItemView* first = ViewFor(Spawner(0, 0, 1));
    BoardItemView* second = ViewFor(Spawner(1, 0, 2));
    BoardItemView* third = ViewFor(Spawner(2, 0, 3));
    EXPECT_EQ(particles->spawnerVFXParticles.size(), 3u);
    auto recharging = Spawner(1, 0, 2);
    recharging.Entity.IsRecharging = true;
    // Saved before Reinitialize, which resets the view's index to -1.
    const std::int32_t freed = second->VFXParticles;
    second->Reinitialize(recharging, false, false);
    EXPECT_EQ(second->VFXParticles, -1);
    EXPECT_EQ(particles->CountInUse(PT::Spawner), 2);
    BoardItemView* fourth = ViewFor(Spawner(3, 0, 4));
    EXPECT_EQ(fourth->VFXParticles, freed);
    EXPECT_EQ(particles->spawnerVFXParticles.size(), 3u);
    // Giving back the middle effect leaves its entry in the list, still three long, so the indexes
    // held by the first and third views stay valid and distinct.
    EXPECT_NE(first->VFXParticles, third->VFXParticles);
}

// A pooled view used to keep its borrowed effect lit over an empty cell, and the next item drawn
// from the pool inherited it whatever its kind.
TEST_F(BoardItemViewTest, AViewReturnedToThePoolGivesItsEffectBack) {
    BoardItemView* chest = ViewFor(Chest(0, 0, false, false));
    ASSERT_EQ(chest->VFXParticleType, PT::Chest);
    // Kept as a pointer because the view has no index left to find the effect by once it is back
    // in the pool.
    engine::GameObject* effect = particles->chestVFXParticles.front().get();
    pool->PutItemBackToPool(chest);
    EXPECT_EQ(particles->CountInUse(PT::Chest), 0);
    EXPECT_EQ(effect->transform()->parent(), particles->particleContainer.get());
    EXPECT_EQ(chest->VFXParticles, -1);

    BoardItemView* next = pool->GetItemFromPool();
    ASSERT_EQ(next, chest);  // the same object comes back
    // Set up by hand and not through ViewFor, so that the object just taken from the pool is
    // certain to be the one checked.
    next->Initialize(nullptr, 120, Spawner(1, 0, 2), Cell(1, 0), {}, {}, {}, false, false);
    EXPECT_EQ(next->VFXParticleType, PT::Spawner);
    EXPECT_EQ(particles->CountInUse(PT::Chest), 0);
}

TEST_F(BoardItemViewTest, MarksStackInTheOrderCallersFirstMatched) {
    BoardItemView* v = ViewFor(Item(0, 0));
    const auto sprite = [](const char* n) { return engine::Sprites::Get(n); };
    using P = MatchingItemHighlightPosition;
    v->SetMatching(true, 1, sprite("order"), P::TopLeft);
    v->SetMatching(true, 2, sprite("challenge"), P::TopRight);
    v->SetMatching(true, 1, sprite("order"), P::TopLeft);  // the same caller again: still one mark
    v->SetMatching(true, 3, sprite("pet"), P::BottomLeft);
    EXPECT_EQ(MarkSprites(v), (std::vector<std::string>{"order", "challenge", "pet"}));
    // Removing the first caller closes the gap: the later marks each move up one image and the
    // last image goes dark.
    v->SetMatching(false, 1, sprite("order"), P::TopLeft);
    EXPECT_EQ(MarkSprites(v), (std::vector<std::string>{"challenge", "pet", "-"}));
    // More callers than mark images: the extra ones are kept but not drawn.
    v->SetMatching(true, 4, sprite("a"), P::TopLeft);
    v->SetMatching(true, 5, sprite("b"), P::TopLeft);
    EXPECT_EQ(v->activeMatchingCallers.size(), 4u);
    // Callers 2, 3, 4 and 5 remain, and three images draw the first three. The mark "a" asked for
    // TopLeft but lands in the third image, so the order of matching decides the image here, not
    // the position argument.
    EXPECT_EQ(MarkSprites(v), (std::vector<std::string>{"challenge", "pet", "a"}));
    // Waiting callers go too: "b" does not move up into the freed images.
    v->UnsetMatchingToAll();
    EXPECT_EQ(MarkSprites(v), (std::vector<std::string>{"-", "-", "-"}));

    v->SetAdventureMatching(true);
    EXPECT_TRUE(Shown(v->checkmarkAdventure));
    v->SetAdventureMatching(false);
    EXPECT_FALSE(Shown(v->checkmarkAdventure));
}

TEST_F(BoardItemViewTest, TimerFillIsTheShareOfTheTimeLeft) {
    BoardItemView* v = ViewFor(Spawner(0, 0));
    // 30 of 120 seconds left gives 30 / 120 = 0.25.
    v->RefreshTimer(30, 120);
    EXPECT_FLOAT_EQ(v->timerGrey->fillAmount(), 0.25f);
    // A zero total must not reach the division; the fill is then plainly 0.
    v->RefreshTimer(30, 0);  // a template without a duration
    EXPECT_FLOAT_EQ(v->timerGrey->fillAmount(), 0);
}

TEST_F(BoardItemViewTest, FlightsBlockInputUntilTheyLand) {
    auto* flyLayer = boardviewtest::UiNode(nullptr, "Flying");
    struct Case {
        const char* name;
        std::function<void(BoardItemView*)> start;
    };
    const engine::Vector3 target{300, 200, 0};
    const Case cases[] = {
        {"spawn",
         [&](BoardItemView* v) {
             v->PlaySpawnAnimation({0, 0, 0}, target, layer->transform(), flyLayer->transform(), 0.25f);
         }},
        {"merge reward",
         [&](BoardItemView* v) {
             v->PlaySpawnRewardCoinAnimation({0, 0, 0}, target, layer->transform(), flyLayer->transform());
         }},
        {"storage",
         [&](BoardItemView* v) {
             v->PlaySpawnFromStorageAnimation({0, 0, 0}, target, {50, 400, 0}, layer->transform(),
                                              flyLayer->transform());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int taps = 0;
        BoardItemView* v = pool->GetItemFromPool();
        pool->EnablePoolItem(v);
        // The click listener is passed in here, so the taps counted below go through the same path
        // as on a live board.
        v->Initialize(
            nullptr, 120, Item(3, 2), Cell(3, 2), [&](BoardItemView*, const GridSlotData&) { ++taps; }, {},
            {}, false, false);
        c.start(v);
        EXPECT_TRUE(v->IsFlying());
        EXPECT_EQ(v->transform()->parent(), flyLayer->transform());
        EXPECT_FALSE(v->mainImage->raycastTarget());
        engine::PointerEventData up;
        // Calling the handlers directly bypasses the raycast flag, so this shows that the view
        // itself also refuses input in flight.
        v->OnPointerUp(up);
        v->OnBeginDrag(up);
        EXPECT_EQ(taps, 0);
        EXPECT_FALSE(v->isDragging);
        // Longer than the three flights take, so one wait serves each row.
        Seconds(0.6);
        EXPECT_FALSE(v->IsFlying());
        EXPECT_EQ(v->transform()->parent(), layer->transform());
        EXPECT_EQ(v->transform()->position(), target);
        EXPECT_TRUE(v->mainImage->raycastTarget());
        v->OnPointerUp(up);
        EXPECT_EQ(taps, 1);
        // The record lost its landing listener: a later play of it does not move the view again.
        EXPECT_TRUE(v->spawnAnimation.onAnimationEnded.empty());
        pool->PutItemBackToPool(v);
    }
}

TEST_F(BoardItemViewTest, AViewPooledMidFlightLandsAtOnceAndStartsFresh) {
    auto* flyLayer = boardviewtest::UiNode(nullptr, "Flying");
    BoardItemView* v = ViewFor(Item(1, 1));
    v->PlaySpawnAnimation({0, 0, 0}, {100, 100, 0}, layer->transform(), flyLayer->transform(), 0.25f);
    pool->PutItemBackToPool(v);
    // No time passes between the start and the return to the pool, so the return itself has to end
    // the flight and restore the parent.
    EXPECT_FALSE(v->IsFlying());
    EXPECT_EQ(v->transform()->parent(), layer->transform());
    EXPECT_TRUE(v->canBeSelected);
}

TEST_F(BoardItemViewTest, DoubleTapIsMeasuredFromThePreviousTapOnTheSameView) {
    std::vector<bool> doubled;
    BoardItemView* v = ViewFor(Item(0, 0));
    // Asked inside the click, so the answer is the one a real listener would get at that tap.
    v->onClick = [&](BoardItemView* item, const GridSlotData&) {
        doubled.push_back(item->isDoubledTapped());
    };
    Seconds(1);  // away from the start of time: the stamp begins at 0
    engine::PointerEventData up;
    v->OnPointerUp(up);
    // The gaps lie on either side of the double-tap limit: 0.25 s counts and 0.3125 s does not.
    // The second gap runs from the second tap, not the first.
    Seconds(0.25);
    v->OnPointerUp(up);
    Seconds(0.3125);
    v->OnPointerUp(up);
    EXPECT_EQ(doubled, (std::vector<bool>{false, true, false}));
}

TEST_F(BoardItemViewTest, OneDragAtATimeAndItsReleaseIsNoTap) {
    std::vector<std::string> calls;
    BoardItemView* a = ViewFor(Item(0, 0, 1));
    BoardItemView* b = ViewFor(Item(1, 0, 2));
    // Both views write to one list, so a call from the refused view would show up in the expected
    // sequence.
    for (BoardItemView* v : {a, b}) {
        v->onClick = [&](BoardItemView*, const GridSlotData&) { calls.push_back("tap"); };
        v->onDragStarted = [&](BoardItemView*) { calls.push_back("start"); };
        v->onDragEnded = [&](BoardItemView*) { calls.push_back("end"); };
    }
    engine::PointerEventData p;
    p.position = {420, 330};
    a->OnBeginDrag(p);
    EXPECT_EQ(a->checkmarkCanvasGroup->alpha(), 0);
    b->OnBeginDrag(p);  // refused: a is being dragged
    b->OnDrag(p);
    a->OnDrag(p);
    EXPECT_EQ(a->transform()->position(), (engine::Vector3{420, 330, 0}));
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1.1f);
    a->OnPointerUp(p);  // the release comes before the end of the drag
    a->OnEndDrag(p);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1);
    EXPECT_EQ(a->checkmarkCanvasGroup->alpha(), 1);
    // This reference is shared by the views; left set, it would make them refuse the next drag, as
    // b was refused above.
    EXPECT_FALSE(BoardItemView::currentlyDraggedItem);

    // Items that cannot move are not dragged.
    auto bubbled = Item(2, 0, 3);
    bubbled.Entity.IsInBubble = true;
    BoardItemView* c = ViewFor(bubbled);
    // With no other drag under way, the refusal can come just from the bubble.
    c->OnBeginDrag(p);
    EXPECT_FALSE(c->isDragging);
}

TEST_F(BoardItemViewTest, BubbleEffectIsLentForHalfASecond) {
    BoardItemView* v = ViewFor(Item(0, 0));
    bool done = false;
    v->DoBubbleVFX([&] { done = true; });
    EXPECT_EQ(particles->CountInUse(PT::Bubble), 1);
    Seconds(0.25);
    EXPECT_FALSE(done);
    // Brings the total to 0.55 s, just past the half second, when the callback has run and the
    // effect is back.
    Seconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(particles->CountInUse(PT::Bubble), 0);
}

TEST_F(BoardItemViewTest, ParticleLendingByKind) {
    engine::Transform* parent = boardviewtest::UiNode(nullptr, "Parent")->transform();
    parent->setPosition({40, 50, 0});
    EXPECT_EQ(particles->SetParticles(PT::None, parent), -1);
    // A value outside the known kinds is answered like PT::None, with -1 and no effect lent.
    EXPECT_EQ(particles->SetParticles(static_cast<PT>(7), parent), -1);
    particles->TurnOffParticles(PT::None, 0);  // nothing happens
    EXPECT_TRUE(particles->spawnerVFXParticles.empty());

    const std::int32_t i = particles->SetParticles(PT::Bubble, parent);
    const std::int32_t j = particles->SetParticles(PT::Bubble, parent);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
    engine::GameObject* first = particles->bubbleVFXParticles[0].get();
    EXPECT_EQ(first->transform()->position(), parent->position());
    particles->TurnOffParticles(PT::Bubble, i);
    EXPECT_FALSE(first->activeSelf());
    // The returned effect is switched off but stays in the list, so this request takes index 0
    // again and the list stays at two.
    EXPECT_EQ(particles->SetParticles(PT::Bubble, parent), 0);
    EXPECT_EQ(particles->bubbleVFXParticles.size(), 2u);
    particles->TurnOffParticles(PT::Bubble, 9);  // out of range: ignored
}

}  // namespace
