// The content server beside the backend: bundle files by platform folder and plain name, the
// hidden name, and the backend's fault switches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/TempFolder.h"
#include "engine/backend/BackendServer.h"
#include "engine/bundles/BundleName.h"
#include "engine/net/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::backend::BackendServer;
using ::testing::ElementsAre;

namespace {

// Runs a backend server over a fresh temporary content folder for each test and checks its answers
// from the client side, over HTTP. SetUp writes the files and then starts the server; Get turns a
// path into a request against the server's own url. Tests then add links to the folder or flip
// switches on the running server, which show in the next request.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The length is explicit because the content holds a zero byte: 6 + 1 + 5 = 12 bytes.
        // Built from the bare literal, the string would end after "bundle".
        std::ofstream(folder / "maps", std::ios::binary) << std::string("bundle\0bytes", 12);
        // Really on disk, so the 404 for it below comes from its name and not from a missing file.
        std::ofstream(folder / ".hidden") << "dot file";
        BackendServer::Options options;
        options.dbPath = ":memory:";
        options.contentDir = folder.path();
        server = std::make_unique<BackendServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    // The path is appended as given, so callers supply the leading slash and any percent escapes.
    engine::HttpResponse Get(const std::string& path) {
        HttpRequest r;
        r.url = server->url() + path;
        r.timeout = std::chrono::milliseconds(3000);
        return HttpClient::Perform(r);
    }

    // Declared before the server, so it is destroyed after it and the content folder outlives the
    // server using it.
    enginetest::TempFolder folder;
    std::unique_ptr<BackendServer> server;
};

TEST_F(ContentServerTest, ServesTheFilesByPlatformFolderAndPlainNameOnly) {
    // The folder holds one flat "maps" file, yet both platforms get it: the platform is part of
    // the request path, not of the disk layout.
    EXPECT_EQ(Get("/android/maps").status, 200);
    EXPECT_EQ(Get("/android/maps").body, std::string("bundle\0bytes", 12));
    EXPECT_EQ(Get("/ios/maps").status, 200);
    for (const char* path : {"/android/missing", "/android/.hidden", "/android/..%2Fbackend.db", "/web/maps",
                             "/android/", "/android/maps/x"})
        EXPECT_EQ(Get(path).status, 404) << path;
    server->content().Hide("maps");
    EXPECT_EQ(Get("/android/maps").status, 404);
    server->content().Hide("");
    EXPECT_EQ(Get("/android/maps").status, 200);
    // The log starts with this test's first request and keeps paths without the leading slash.
    EXPECT_EQ(server->content().requested().front(), "android/maps");
}

TEST_F(ContentServerTest, ALinkIsServedOnlyWhenItResolvesInsideTheFolder) {
    enginetest::TempFolder outside;
    // The target exists, so a 404 for a link to it is a refusal and not a dangling link.
    std::ofstream(outside / "secret") << "not content";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub/inner") << "inner bundle";
    const struct {
        const char* name;
        std::string target;
        int status;
    } cases[] = {
        {"to-outside-file", outside / "secret", 404},
        {"to-outside-folder", outside.path(), 404},
        {"up-and-out", "../" + std::filesystem::path(outside.path()).filename().string() + "/secret", 404},
        {"to-system-file", "/etc/passwd", 404},
        {"to-inside-file", "maps", 200},
        {"to-inside-subfolder-file", "sub/inner", 200},
        {"dangling", "nothing-here", 404},
    };
    for (const auto& c : cases) {
        std::filesystem::create_symlink(c.target, folder / c.name);
        const auto answer = Get(std::string("/android/") + c.name);
        EXPECT_EQ(answer.status, c.status) << c.name;
        // Checked beside the status, since an error answer could still carry the file's text.
        EXPECT_EQ(answer.body.find("not content"), std::string::npos) << c.name;
    }
    EXPECT_EQ(Get("/android/to-inside-file").body, std::string("bundle\0bytes", 12));
}

TEST_F(ContentServerTest, TheBackendsFaultSwitchesHoldForContent) {
    server->SetFailRate(1);
    EXPECT_EQ(Get("/android/maps").status, 503);
    server->SetFailRate(0);
    server->SetOffline(true);
    // Offline means no HTTP answer at all, unlike the fail rate, which answers with 503.
    EXPECT_FALSE(Get("/android/maps").answered());
    server->SetOffline(false);
    EXPECT_EQ(Get("/android/maps").status, 200);
}

TEST(BundleNameTest, OnlyPlainBoundedNamesAreTaken) {
    for (const char* ok : {"maps", "ui-sprites", "event_winter.v2", "A9"})
        EXPECT_TRUE(engine::BundleName::IsPlain(ok)) << ok;
    for (const char* bad : {"", ".hidden", "../x", "a/b", "a\\b", "sp ace", "c:", "n\xc3\xa4me"})
        EXPECT_FALSE(engine::BundleName::IsPlain(bad)) << bad;
    // The longest accepted name is 64 characters; one more is refused.
    EXPECT_TRUE(engine::BundleName::IsPlain(std::string(64, 'a')));
    EXPECT_FALSE(engine::BundleName::IsPlain(std::string(65, 'a')));
}

}  // namespace
