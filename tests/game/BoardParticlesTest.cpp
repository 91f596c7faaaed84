// The board's particle effects are drawn by the board's canvas: the game has no camera, so the
// world view behind the canvases draws nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <variant>

#include "board/view/VFXBoardParticleController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem.h"
#include "game/scenes/BoardItemViewBuild.h"
#include "game/scenes/SceneBuild.h"

namespace {

using tolvanne::SceneBuild;
using Type = tolvanne::VFXBoardParticleController::ParticleType;

// A board screen on the headless screen: its effects layer and an item view's place on it.
class BoardParticlesTest : public ::testing::Test {
protected:
    BoardParticlesTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        e.BeginLifecycleBatch();
        auto* canvas = SceneBuild::Node(nullptr, "GameCanvas");
        SceneBuild::RootCanvas(canvas, 0);
        effects = SceneBuild::Node(canvas, "Effects");
        item = SceneBuild::Anchored(canvas, "BoardItemView", {0.5f, 0.5f}, {150, 150});
        merge = tolvanne::BoardItemViewBuild::MergeEffect(effects);
        tolvanne::BoardItemViewBuild::Particles(effects);
        e.EndLifecycleBatch();
        e.RunFrames(1);
    }
    ~BoardParticlesTest() override { engine::Screen::SetSize(width_, height_); }

    // An effect of the kind lent to the item view, as the view asks for it.
    engine::ParticleSystem* Lend(Type type) {
        auto* lender = tolvanne::VFXBoardParticleController::instance.get();
        const int index = lender ? lender->SetParticles(type, item->transform()) : -1;
        if (index < 0) return nullptr;
        return (*lender->ListOf(type))[static_cast<std::size_t>(index)]
            ->GetComponent<engine::ParticleSystem>();
    }

    // The frame's quads drawn with the system's picture.
    static int DrawnQuads(const engine::ParticleSystem& system) {
        int n = 0;
        for (const auto& drawn : engine::RenderPipeline::BuildFrame().items)
            if (const auto* quad = std::get_if<engine::DrawQuad>(&drawn);
                quad && quad->sprite == system.sprite)
                ++n;
        return n;
    }

    engine::Engine e;
    engine::GameObject* effects = nullptr;
    engine::GameObject* item = nullptr;
    engine::ParticleSystem* merge = nullptr;

private:
    int width_ = engine::Screen::width();
    int height_ = engine::Screen::height();
};

TEST_F(BoardParticlesTest, TheMergeBurstAndTheLentEffectsAreDrawnWithoutACamera) {
    ASSERT_EQ(engine::Camera::main(), nullptr);
    ASSERT_NE(merge, nullptr);
    // Each effect as the board plays it: the merge burst where the merged item stands, the others
    // lent to the item view.
    const struct {
        const char* name;
        std::function<engine::ParticleSystem*()> play;
    } cases[] = {
        {"merge",
         [&]() {
             merge->transform()->setPosition(item->transform()->position());
             merge->gameObject()->SetActive(true);
             merge->Stop(true);
             merge->Play();
             return merge;
         }},
        {"spawner", [&]() { return Lend(Type::Spawner); }},
        {"chest", [&]() { return Lend(Type::Chest); }},
        {"bubble", [&]() { return Lend(Type::Bubble); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ParticleSystem* system = c.play();
        ASSERT_NE(system, nullptr);
        e.RunFrames(2);
        ASSERT_GT(system->particleCount(), 0);
        EXPECT_EQ(DrawnQuads(*system), system->particleCount());
        // Gone before the next one, which shares the picture.
        system->Stop(true);
        ASSERT_EQ(DrawnQuads(*system), 0);
    }
}

}  // namespace
