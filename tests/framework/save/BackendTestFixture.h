#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/save/PlayfabManager.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/time/UnifiedTimeController.h"
#include "support/LocalBackend.h"

namespace backendtest {

// One engine, a real backend on loopback, a data folder and the connection popup.
class BackendTest : public ::testing::Test {
protected:
    BackendTest() {
        engine::Debug::SetEchoToStderr(false);
        savedPath_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder / "data";
        tolvanne::PlayfabManager::ForgetDeviceId();
        tolvanne::PlayfabManager::PlayfabPlayerId.clear();
        e.clock().setUtcSeconds(kDeviceNow);
        popup = engine::GameObject::Create("ConnectionFailurePopup")
                    ->AddComponent<tolvanne::ConnectionFailurePopup>();
    }
    ~BackendTest() override {
        engine::Application::settings().persistentDataPath = savedPath_;
        tolvanne::PlayfabManager::ForgetDeviceId();
        tolvanne::PlayfabManager::PlayfabPlayerId.clear();
        tolvanne::UnifiedTimeController::Initialize(nullptr);
    }

    tolvanne::PlayfabManager* MakeManager(const char* name = "PlayfabManager") {
        return engine::GameObject::Create(name)->AddComponent<tolvanne::PlayfabManager>();
    }
    // Frames until every backend call has been answered (at least 3: the loading sequence waits
    // a frame before it begins; at most 30).
    void Settle() {
        for (int i = 0; i < 30 && (i < 3 || backend.client->requestsInFlight() > 0); ++i)
            e.RunFrame(1.0 / 60);
    }
    // A manager logged in through a direct begin.
    tolvanne::PlayfabManager* LoggedIn() {
        auto* m = MakeManager();
        m->BeginLoading(0, nullptr, nullptr);
        Settle();
        return m;
    }
    bool Logged(const std::string& text) const { return log.contains(text); }

    static constexpr std::int64_t kDeviceNow = 1'800'000'000;
    std::string savedPath_;
    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    LocalBackend backend{e};
    tolvanne::ConnectionFailurePopup* popup = nullptr;
};

}  // namespace backendtest
