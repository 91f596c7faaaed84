#include "app/host/DesktopHost.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/host/GameHost.h"
#include "app/host/QuitSignals.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"

namespace tolvanne::host {

int RunDesktop(const HostOptions& options) {
    // Before the window: its library keeps the handlers it finds.
    const QuitSignals signals;
    engine::DesktopWindow window;
    std::string error;
    if (!window.Open("Tolvanne", &error)) {
        std::cerr << "tolvanne: " << error << "\n";
        return 1;
    }
    // Application::OpenURL lets only http/https addresses through to here.
    engine::Application::SetUrlOpener([](const std::string& url) { engine::DesktopWindow::OpenUrl(url); });
    // The screen is the window's drawable size: the canvas scalers lay the UI out for it and
    // frames are drawn at it, not at the phone size scaled down afterwards.
    auto fitScreen = [&window] {
        if (window.pixelWidth() != engine::Screen::width() ||
            window.pixelHeight() != engine::Screen::height())
            engine::Screen::SetSize(window.pixelWidth(), window.pixelHeight());
    };
    fitScreen();
    GameHost game(options, engine::Clock::Mode::Real);
    if (!game.Boot(&error)) {
        std::cerr << "tolvanne: " << error << "\n";
        return 1;
    }
    auto& e = game.engine();
    std::shared_ptr<engine::Texture> frame;
    using clock = std::chrono::steady_clock;
    e.clock().takeRealDelta();
    // While the picture stands still (kStillAfterFrames frames showed nothing new) the loop waits
    // for input up to kStillFrameMs between frames instead of spinning at the frame rate; while
    // only small animations run with nobody touching the screen for kQuietAfterSeconds (the
    // spawners' sparkles on an untouched board), it runs at half the rate. Timers and the game's
    // clock run on at either rate; any input brings the full rate back at once, and a wait ends
    // as soon as input arrives.
    constexpr int kStillAfterFrames = 30;
    constexpr int kStillFrameMs = 100;
    constexpr double kQuietAfterSeconds = 3;
    int unchanged = 0;
    auto lastInput = clock::now();
    while (!e.quitRequested()) {
        const auto begin = clock::now();
        window.PumpEvents();
        if (window.closeRequested() || QuitSignals::Received()) break;
        fitScreen();
        e.RunFrame(e.clock().takeRealDelta());
        const bool input = engine::Input::touchCount() > 0 || engine::Input::anyKeyDown();
        if (input) lastInput = begin;
        frame.reset();  // lets the pipeline draw into the last frame's pixels
        auto drawn = engine::RenderPipeline::RenderChanges(engine::Screen::width(), engine::Screen::height());
        frame = std::move(drawn.frame);
        if (frame && (drawn.changed || window.presentNeeded())) {
            if (drawn.regions.empty() || window.presentNeeded())
                window.Present(*frame);
            else
                window.PresentRegions(*frame, drawn.regions);
        }
        unchanged = drawn.changed || input ? 0 : unchanged + 1;
        const int fps =
            engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
        const bool quiet = std::chrono::duration<double>(begin - lastInput).count() >= kQuietAfterSeconds &&
                           (drawn.changed ? !drawn.regions.empty() : true);
        std::chrono::microseconds interval(1'000'000 / fps);
        if (unchanged >= kStillAfterFrames)
            interval = std::chrono::microseconds(kStillFrameMs * 1000);
        else if (quiet)
            interval *= 2;
        const auto next = begin + interval;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - clock::now()).count();
        if (interval.count() > 1'000'000 / fps) {
            window.WaitForEvent(static_cast<int>(left));
        } else {
            std::this_thread::sleep_until(next);
        }
    }
    int code = game.failures() == 0 ? 0 : 1;
    if (!options.screenshotFile.empty() && frame &&
        !engine::SaveTexturePng(*frame, options.screenshotFile, &error)) {
        std::cerr << "tolvanne: " << error << "\n";
        code = 1;
    }
    window.Close();
    engine::Application::SetUrlOpener(nullptr);
    return code;
}

}  // namespace tolvanne::host
