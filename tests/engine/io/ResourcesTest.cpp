/*
 * Checks how a resource name becomes the text or bytes of a file below the content folder: which
 * endings are tried, in what order, and which names are turned away. The fixture points the
 * application's global settings at a temporary folder, fills it before each test and puts the
 * settings back afterwards. A missing resource and a refused name both give nullopt; the log tells
 * them apart, since the first stays silent and the second writes an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/TempFolder.h"
#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"

using engine::LogCapture;
using engine::Resources;
using enginetest::TempFolder;
namespace fs = std::filesystem;

namespace {

// SetUp depends on its order: the settings are copied before ConfigureFolders changes them, and
// content_ is set before Write builds paths from it.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::Application::settings();
        content_ = tmp_ / "content";
        engine::Application::ConfigureFolders(tmp_ / "data", content_);
        Write("Core/config.json", R"({"core":true})");
        Write("buildinfo_condensed.txt", "1;2;3;build 17\n");
        // The length is spelled out because the first byte is zero; built from the literal alone,
        // the string would be empty.
        Write("Localization/nbidi.bytes", std::string("\x00\x01\x02", 3));
        Write("table.csv", "a,b\n1,2\n");
        Write("Android/AndroidConfiguration.xml", "<plist/>");
        Write("both.json", "json");
        Write("both.txt", "txt");
        Write("order.txt", "txt");
        Write("order.csv", "csv");
        // A hex escape runs on as long as hex digits follow. The text after the mark starts with
        // "w", which ends it; a first letter from a to f would be swallowed.
        Write("bom.txt", "\xEF\xBB\xBFwith bom");
        fs::create_directories(content_ + "/folder.json");  // a folder is no resource
        // The .json ending is tried before .txt, so the lookup has to pass over the folder named
        // folder.json to reach this file.
        Write("folder.txt", "the file");
    }
    void TearDown() override { engine::Application::settings() = saved_; }

    // Makes the parent folders as needed and writes in binary mode, so the bytes land unchanged.
    // The name is not checked: one starting with "../" lands beside the content folder, which a
    // test below relies on.
    void Write(const std::string& name, const std::string& bytes) {
        const fs::path p = fs::path(content_) / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    TempFolder tmp_;
    std::string content_;
    engine::ApplicationSettings saved_;
};

}  // namespace

TEST_F(ResourcesTest, FindsResourcesByNameWithoutTheEnding) {
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"Core/config", R"({"core":true})"},
        {"buildinfo_condensed", "1;2;3;build 17\n"},
        {"table", "a,b\n1,2\n"},
        {"Android/AndroidConfiguration", "<plist/>"},
        {"both", "json"},  // .json before .txt
        {"order", "txt"},  // .txt before .csv
        {"folder", "the file"},
        {"Core/./config", R"({"core":true})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto text = Resources::LoadText(r.name);
        // Stops the test at the first row without a text, since the next line reads the optional's
        // value.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, r.text);
    }
    EXPECT_EQ(Resources::LoadBytes("Localization/nbidi"), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(Resources::Find("Core/config"), (fs::path(content_) / "Core/config.json").string());
    EXPECT_EQ(Resources::TextExtensions(),
              (std::vector<std::string>{".json", ".txt", ".csv", ".bytes", ".xml", ".yaml"}));
}

// The three bytes of the mark vanish from the text, while LoadBytes hands out the file as it is
// stored.
TEST_F(ResourcesTest, ByteOrderMarkIsDroppedFromTextOnly) {
    EXPECT_EQ(Resources::LoadText("bom"), "with bom");
    EXPECT_EQ(Resources::LoadBytes("bom"), "\xEF\xBB\xBFwith bom");
}

TEST_F(ResourcesTest, MissingResourcesAreNulloptWithoutALogLine) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("Core/missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Core/config.json"), std::nullopt);  // names carry no ending
    // On a file system that ignores case, opening this path would succeed, so there the loader has
    // to compare the names itself.
    EXPECT_EQ(Resources::LoadText("core/config"), std::nullopt);       // case-sensitive
    EXPECT_EQ(Resources::LoadText("Core"), std::nullopt);              // a folder
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ResourcesTest, NamesLeavingTheContentFolderAreRefused) {
    // The file really exists, so a nullopt for "../outside" comes from the refusal and not from a
    // failed search.
    Write("../outside.json", "secret");  // beside the content folder
    // "Core/../../outside" starts inside and climbs out: Core, then content, then the folder
    // above. Backslashes and drive letters are refused here too, although POSIX takes them for
    // ordinary characters. The last name has 13 bytes, 11 for "Core/config", a zero and an "x";
    // cut at the zero it would name an existing resource.
    const std::string names[] = {"../outside",
                                 "Core/../../outside",
                                 "..",
                                 "/etc/passwd",
                                 "\\server\\x",
                                 "C:/Windows/win",
                                 "Core\\..\\..\\outside",
                                 "",
                                 std::string("Core/config\0x", 13)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A new capture for each name, so the count of one error belongs to that name alone.
        LogCapture log;
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        EXPECT_EQ(log.count(engine::LogType::Error), 1u);
        EXPECT_TRUE(log.contains("[Resources] Refused"));
    }
}

// These names hold no ".." and look harmless as text. The way out shows only once the links are
// resolved, whether the link is the file itself or a folder on the way to it.
TEST_F(ResourcesTest, LinksPointingOutsideAreRefused) {
    std::ofstream(tmp_ / "secret.json") << "secret";
    fs::create_symlink(tmp_ / "secret.json", content_ + "/link.json");
    fs::create_directories(tmp_ / "elsewhere");
    std::ofstream(tmp_ / "elsewhere/x.txt") << "x";
    fs::create_directory_symlink(tmp_ / "elsewhere", content_ + "/dirlink");
    Write("real.txt", "inside");
    fs::create_symlink(content_ + "/real.txt", content_ + "/alias.txt");

    LogCapture log;
    EXPECT_EQ(Resources::LoadText("link"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("dirlink/x"), std::nullopt);
    EXPECT_EQ(log.count(engine::LogType::Error), 2u);
    EXPECT_EQ(Resources::LoadText("alias"), "inside");  // a link that stays inside is fine
}

TEST_F(ResourcesTest, ContentFolderDefaultsToTheBuildsAssets) {
    EXPECT_EQ(Resources::contentFolder(), content_);
    // With no data path set, the folder compiled in as TOLVANNE_CONTENT_DIR takes over. TearDown
    // brings the cleared path back.
    engine::Application::settings().dataPath.clear();
    EXPECT_EQ(Resources::contentFolder(), TOLVANNE_CONTENT_DIR);
}
