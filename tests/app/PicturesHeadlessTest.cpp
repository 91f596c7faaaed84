// The first board a player sees: its items are pictures, and no label shows a sprite name.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessRunSupport.h"
#include "engine/render/TextureFile.h"

using namespace hosttest;

namespace {
constexpr double kCell = (1920.0 - 490 - 290 - 32) / 9;

void CollectTexts(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "text" && value.is_string()) out.push_back(value.get<std::string>());
            CollectTexts(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectTexts(v, out);
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "item_<n>_<n>", "Meta/Icon…" or "icon_<letter>…" anywhere in the text. Written out by hand:
// g++ 12's <regex> trips its own maybe-uninitialized warning under the sanitizers.
bool NamesASprite(const std::string& t) {
    if (t.find("Meta/Icon") != std::string::npos) return true;
    for (std::size_t at = t.find("icon_"); at != std::string::npos; at = t.find("icon_", at + 1))
        if (at + 5 < t.size() && t[at + 5] >= 'a' && t[at + 5] <= 'z') return true;
    for (std::size_t at = t.find("item_"); at != std::string::npos; at = t.find("item_", at + 1)) {
        std::size_t i = at + 5;
        const std::size_t first = i;
        while (i < t.size() && IsDigit(t[i])) ++i;
        if (i == first || i >= t.size() || t[i] != '_') continue;
        if (i + 1 < t.size() && IsDigit(t[i + 1])) return true;
    }
    return false;
}

}  // namespace

TEST(PicturesHeadlessDeathTest, TheStartingBoardShowsPicturesAndNoSpriteNames) {
    DataDir dir("tolvanne-pictures");
    const std::string shot = (dir.path / "board.png").string();
    const auto dumps =
        RunHeadlessGame(dir, "wait 6\nprivacy-popup accept\nwait 6\ndump scene\nscreenshot " + shot + "\n");
    const auto scenes = DumpsOf(dumps, "scenes");
    ASSERT_FALSE(scenes.empty());
    std::vector<std::string> texts;
    CollectTexts(scenes.back(), texts);
    ASSERT_FALSE(texts.empty());
    for (const std::string& t : texts) EXPECT_FALSE(NamesASprite(t)) << t;

    // The toolbox spawner's cell (4, 4 from the top): mostly red ink of many shades, where a tile
    // would be one colour.
    std::string error;
    const auto tex = engine::LoadTexture(shot, &error);
    ASSERT_TRUE(tex) << error;
    const int cx = static_cast<int>(540 - 3.5 * kCell + 4.5 * kCell);
    const int cy = static_cast<int>(1920 - 490 - 16 - 4.5 * kCell);
    std::map<std::uint32_t, int> colours;
    int red = 0, total = 0;
    for (int y = cy - 40; y < cy + 40; ++y)
        for (int x = cx - 40; x < cx + 40; ++x) {
            const engine::Color32 c = tex->GetPixel(x, y);
            ++colours[(std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b];
            if (c.r > 150 && c.g < 90 && c.b < 90) ++red;
            ++total;
        }
    int most = 0;
    for (const auto& [colour, n] : colours) most = std::max(most, n);
    EXPECT_GT(red, total / 5);
    EXPECT_LT(most, total / 2);
    EXPECT_GT(colours.size(), 50u);
}
