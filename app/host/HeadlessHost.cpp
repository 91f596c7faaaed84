#include "app/host/HeadlessHost.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/host/QuitSignals.h"
#include "app/script/ScriptEntry.h"
#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"

namespace tolvanne::host {

void HeadlessHost::WriteLine(const nlohmann::json& j) {
    // Stored texts may hold any bytes; invalid UTF-8 is replaced so the line stays JSON.
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void HeadlessHost::Frame() {
    // A quit signal ends the run as the game's own quit does: no frame runs after it, and the
    // script stops at its next command.
    if (QuitSignals::Received()) {
        game_.engine().RequestQuit();
        return;
    }
    // Platform answers in flight land before the frame, so they reach the game at a predictable
    // frame; the bound keeps a stuck platform from hanging the run.
    engine::NativeBridge::WaitForWorkInFlight(kNativeWorkBound);
    game_.http().WaitForAnswers(kNativeWorkBound);
    // Downloads run in real time: while one the script started runs, frames keep its pace, so a
    // "wait" lasts as long for the transfer as for the game.
    if (assets_.Busy()) std::this_thread::sleep_until(lastFrame_ + std::chrono::microseconds(16667));
    lastFrame_ = std::chrono::steady_clock::now();
    game_.engine().RunFrame(kFrame);
    ++frames_;
}

void HeadlessHost::RunSeconds(double seconds) {
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames && !game_.engine().quitRequested(); ++i) Frame();
}

bool HeadlessHost::Run(const ParsedScript& script) {
    for (std::size_t i = skipLeading_; i < script.commands.size(); ++i) {
        const ScriptCommand& c = script.commands[i];
        if (stopped_ || game_.engine().quitRequested()) break;
        if (!c.entry->run(*this, c)) return false;
    }
    return true;
}

std::size_t HeadlessHost::ApplyLeadingDeviceCommands(const ParsedScript& script) {
    std::size_t applied = 0;
    for (const ScriptCommand& c : script.commands) {
        if (!c.entry->applyBeforeBoot || !c.entry->applyBeforeBoot(c)) break;
        ++applied;
    }
    return applied;
}

bool HeadlessHost::Screenshot(const std::string& file) {
    auto frame = engine::RenderPipeline::Render(engine::Screen::width(), engine::Screen::height());
    std::string error;
    if (!frame || !engine::SaveTexturePng(*frame, file, &error)) {
        std::cerr << "tolvanne: cannot write the screenshot " << file << ": " << error << "\n";
        return false;
    }
    return true;
}

int RunHeadless(const HostOptions& options) {
    ParsedScript script;
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile);
        if (!in) {
            std::cerr << "tolvanne: cannot read the script " << options.scriptFile << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = ParseScript(text.str());
        if (!script.errors.empty()) {
            for (auto& err : script.errors)
                std::cerr << "tolvanne: " << options.scriptFile << " " << err << "\n";
            return 2;
        }
    }
    const std::size_t leading = HeadlessHost::ApplyLeadingDeviceCommands(script);
    const QuitSignals signals;
    GameHost game(options, engine::Clock::Mode::Manual);
    std::string error;
    if (!game.Boot(&error)) {
        std::cerr << "tolvanne: " << error << "\n";
        return 1;
    }
    HeadlessHost host(game, std::cout);
    host.SkipLeading(leading);
    bool ok = true;
    if (!options.scriptFile.empty())
        ok = host.Run(script);
    else
        host.RunSeconds(options.seconds);
    if (ok && !options.screenshotFile.empty()) ok = host.Screenshot(options.screenshotFile);
    return ok && game.failures() == 0 ? 0 : 1;
}

}  // namespace tolvanne::host
