// A change of language reaches every label that holds a term at once, and every screen a player
// opens afterwards reads in the new language: with an item selected, its tree popup and the
// language menu open, choosing Japanese leaves no label of any scene (open or closed popups,
// buttons, the menu's title, the tree's title, the info panel's texts) in English, and English
// comes back on the same labels; chosen again through the settings popup as a player does, the
// board, the storage, the energy popup and the meta screens show no English on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

std::map<std::string, std::string> TermsOf(const char* language) {
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/Localization/" + language + ".json");
    const auto json = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, std::string> terms;
    if (json.is_object() && json.contains("terms"))
        for (const auto& [term, text] : json["terms"].items()) terms[term] = text.get<std::string>();
    return terms;
}

// The runs of three or more Latin letters in a text.
std::set<std::string> WordsOf(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (const char c : text + ' ') {
        if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
            word += c;
            continue;
        }
        if (word.size() >= 3) words.insert(word);
        word.clear();
    }
    return words;
}

// What shows English while Japanese is chosen: a text English writes and Japanese does not, or
// (built in code from terms) a word only English texts use.
struct English {
    English() {
        const auto english = TermsOf("English");
        const auto japanese = TermsOf("Japanese");
        std::set<std::string> japaneseTexts, japaneseWords;
        for (const auto& [term, text] : japanese) {
            japaneseTexts.insert(text);
            for (const auto& w : WordsOf(text)) japaneseWords.insert(w);
        }
        for (const auto& [term, text] : english) {
            const auto it = japanese.find(term);
            if (it == japanese.end() || it->second == text) continue;
            if (!japaneseTexts.count(text)) texts.insert(text);
            for (const auto& w : WordsOf(text))
                if (!japaneseWords.count(w)) words.insert(w);
        }
    }
    bool Text(const std::string& text) const { return texts.count(text) > 0; }
    bool Word(const std::string& text) const {
        const auto in = WordsOf(text);
        return std::any_of(in.begin(), in.end(), [&](const std::string& w) { return words.count(w) > 0; });
    }
    std::set<std::string> texts, words;
};

// The labels of the dump that show English, as "path: text": among all labels those showing an
// English text, among those on screen also those with an English word. Developer objects, off in
// a player's build, are left out.
std::vector<std::string> EnglishLabels(const nlohmann::json& scenes, const English& english) {
    std::vector<std::string> found;
    for (const auto& s : scenes) {
        std::vector<std::string> developer;
        for (const auto& o : s["objects"]) {
            const std::string path = o["path"].get<std::string>();
            if (std::any_of(developer.begin(), developer.end(), [&](const std::string& d) {
                    return path.compare(0, d.size() + 1, d + "/") == 0;
                }))
                continue;
            const auto& components = o["components"];
            if (std::find(components.begin(), components.end(), "DisableIfProd") != components.end() ||
                std::find(components.begin(), components.end(), "DisableOnProdAwake") != components.end()) {
                developer.push_back(path);
                continue;
            }
            if (!o.contains("text") || !o["text"].is_string()) continue;
            const std::string text = o["text"].get<std::string>();
            if (english.Text(text) || (o.value("visible", false) && english.Word(text)))
                found.push_back(path + ": " + text);
        }
    }
    return found;
}

std::vector<std::string> PathsOf(std::vector<std::string> labels) {
    for (auto& l : labels) l = l.substr(0, l.find(": "));
    std::sort(labels.begin(), labels.end());
    return labels;
}

bool Shows(const nlohmann::json& scenes, const std::string& path) {
    for (const auto& s : scenes)
        for (const auto& o : s["objects"])
            if (o["path"] == path && o.value("visible", false)) return true;
    return false;
}

TEST(LanguageFollowHeadless, EveryKeyedLabelFollowsAChangeOfLanguageAtOnce) {
    const English english;
    ASSERT_FALSE(english.texts.empty());
    ASSERT_FALSE(english.words.empty());

    // The screens a player opens in Japanese, each with a label that shows it is up.
    struct Screen {
        const char* name;
        const char* script;
        const char* shown;
    };
    const std::vector<Screen> screens = {
        {"board, its spawner tapped", "tap 663 860\nwait 1\n",
         "GameCanvas/BoardScreen/BottomArea/ItemInfoPanel/Title"},
        {"storage", "tap 920 145\nwait 1\n", "StoragePopup/Window/Title"},
        {"energy popup (full energy: more energy)", "key Escape\nwait 1\ntap 377 1825\nwait 1\n",
         "OutOfEnergyPopup/Content/MoreEnergyTitle"},
        {"home", "key Escape\nwait 1\ncanvas press to-meta\nwait 2\n",
         "GameCanvas/MetaScreens/ScrollView/Pages/Home/Title"},
        {"shop", "canvas press tab Shop\nwait 2\n", "GameCanvas/MetaScreens/BottomPanel/ShopTab/Label"},
        {"collection", "canvas press tab Collection\nwait 2\n",
         "GameCanvas/MetaScreens/BottomPanel/CollectionTab/Label"},
    };
    std::string script =
        "frames 3\nprivacy-popup accept\nwait 4\n"
        "tap 663 860\nwait 1\n"  // the starting spawner: the info panel describes it
        "tree-popup show 1 3\nwait 1\n"
        "language-menu open\nwait 1\n"
        "dump scene\n"
        "language-menu choose Japanese\n"
        "dump scene\n"
        "language-menu choose English\n"
        "dump scene\n"
        "key Escape\nwait 1\nkey Escape\nwait 1\n"
        // As a player: the settings button, its language button, the row.
        "tap 1015 1825\nwait 1\nsettings press language\nwait 1\n"
        "language-menu choose Japanese\n"
        "dump scene\n"
        "language-menu close\nwait 1\nsettings press close\nwait 1\n";
    for (const Screen& s : screens) script += std::string(s.script) + "dump scene\n";

    DataDir dir("language_follow");
    const auto scenes = DumpsOf(RunHeadlessGame(dir, script), "scenes");
    ASSERT_EQ(scenes.size(), 4 + screens.size());

    const auto before = EnglishLabels(scenes[0], english);
    EXPECT_GE(before.size(), 20u);  // the scenes' keyed labels, in English at start
    for (const char* open :
         {"TreeViewPopupBelowShop/PopupContainer/TreeView/Title", "LanguageMenu/Window/Title",
          "GameCanvas/BoardScreen/BottomArea/ItemInfoPanel/Description"})
        EXPECT_TRUE(Shows(scenes[0], open)) << open;
    EXPECT_EQ(EnglishLabels(scenes[1], english), std::vector<std::string>{});
    // The same labels again (a loading tip may change its text on the way).
    EXPECT_EQ(PathsOf(EnglishLabels(scenes[2], english)), PathsOf(before));
    EXPECT_TRUE(Shows(scenes[3], "SettingsPopup/Window/Title"));
    EXPECT_EQ(EnglishLabels(scenes[3], english), std::vector<std::string>{});
    for (std::size_t i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE(screens[i].name);
        const auto& dump = scenes[4 + i];
        EXPECT_TRUE(Shows(dump, screens[i].shown));
        EXPECT_EQ(EnglishLabels(dump, english), std::vector<std::string>{});
    }
}

}  // namespace
