/*
 * Gives media tests a content folder of their own and plain one-colour textures. ScopedContentDir
 * points the application's data path at a temporary folder and clears the sprite and clip caches
 * on entry and exit, so entries cached in one test do not carry over to the next.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprites.h"
#include "engine/render/Texture.h"

namespace engine::testing {

// A fresh content folder for one test; restores the settings it touches.
class ScopedContentDir {
public:
    // Must be built while a test is running, since current_test_info() is null otherwise.
    ScopedContentDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tolvanne_media_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Copied before dataPath changes, so the destructor can put the old value back.
        saved_ = Application::settings();
        Application::settings().dataPath = dir_.string();
        Sprites::Clear();
        AudioClip::ClearCache();
    }
    ~ScopedContentDir() {
        Application::settings() = saved_;
        Sprites::Clear();
        AudioClip::ClearCache();
        // With an error code, a failed removal is ignored instead of throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Also creates the parent folders, so a test can write the file straight away.
    std::string path(const std::string& rel) const {
        const auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }

private:
    std::filesystem::path dir_;
    ApplicationSettings saved_;
};

inline std::shared_ptr<Texture> SolidTexture(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture>("solid", w, h);
    t->Fill(c);
    return t;
}

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

}  // namespace engine::testing
