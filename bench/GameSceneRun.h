#pragma once
#include <memory>
#include <sstream>
#include <string>

#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "engine/core/SceneManager.h"
#include "engine/native/PrivacyPopupClass.h"

namespace benchsupport {

// The game as the headless host runs it (its in-process backend and platform stand-ins), booted
// with the data folder through the loading sequence and the privacy popup into the game scene and
// let settle; error() says why when it did not get there.
class GameSceneRun {
public:
    explicit GameSceneRun(const std::string& dataDir) {
        tolvanne::host::HostOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        game_ = std::make_unique<tolvanne::host::GameHost>(options, engine::Clock::Mode::Manual);
        std::string why;
        if (!game_->Boot(&why)) {
            error_ = "the game did not boot: " + why;
            return;
        }
        frames_ = std::make_unique<tolvanne::host::HeadlessHost>(*game_, dumps_);
        for (int i = 0; i < 1200 && scene() != "Game"; ++i) {
            if (engine::PrivacyPopupClass::IsShown()) engine::PrivacyPopupClass::Accept();
            frames_->Frame();
        }
        if (scene() != "Game") {
            error_ = "the game scene did not load (still in " + scene() + ")";
            return;
        }
        for (int i = 0; i < 120; ++i) frames_->Frame();
    }
    const std::string& error() const { return error_; }
    void Frame() { frames_->Frame(); }

private:
    std::string scene() const { return game_->engine().scenes().GetActiveScene().name(); }

    std::unique_ptr<tolvanne::host::GameHost> game_;
    std::ostringstream dumps_;
    std::unique_ptr<tolvanne::host::HeadlessHost> frames_;  // goes first: it holds the game and the dumps
    std::string error_;
};

}  // namespace benchsupport
