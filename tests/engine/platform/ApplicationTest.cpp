#include <gtest/gtest.h>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

using namespace engine;

TEST(Application, OpenUrlRecordsEveryAddressAndPassesOnlyWebOnes) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
    LogCapture log;
    // The record is static and may already hold addresses from earlier tests, so the checks count
    // from its length at the start.
    const size_t before = Application::openedUrls().size();
    const char* urls[] = {"https://example.org/a", "http://example.org/b", "market://details?id=x",
                          "file:///etc/passwd",    "javascript:alert(1)",  "HTTPS://upper.example"};
    for (const char* u : urls) Application::OpenURL(u);
    Application::SetUrlOpener(nullptr);

    ASSERT_EQ(Application::openedUrls().size(), before + std::size(urls));
    for (size_t i = 0; i < std::size(urls); ++i) EXPECT_EQ(Application::openedUrls()[before + i], urls[i]);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "http://example.org/b"}));
    EXPECT_TRUE(log.contains("OpenURL: market://details?id=x"));
}
