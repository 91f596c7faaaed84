// A buying session killed (SIGKILL) at random moments: each store approval, the game's grant with
// its save and the confirmation to the store can be cut anywhere. After the kills every
// transaction the store approved is granted exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/store/StoreClient.h"
#include "framework/ads/IAPController.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveModuleFakes.h"
#include "sdk/adapters/ZKSDKIAPManager.h"

namespace {

using engine::StoreClient;
using tolvanne::IAPController;
using tolvanne::SaveLoadManager;

// One run of the game's purchase side on a data folder: the store over its file, the purchase
// layer as a cloud save module, a save manager whose back end holds nothing (the device's copy is
// all there is), the start-up and the rebuild.
struct BuyingRun {
    explicit BuyingRun(const std::string& folder) {
        engine::Debug::SetEchoToStderr(false);
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder);
        SaveLoadManager::ResetSharedState();
        IAPController::ResetSharedState();
        StoreClient::Reset();
        StoreClient::Configure({"GooglePlay", "kill-test-key", "USD", folder});
        IAPController::providerFactory = [] { return std::make_unique<tolvanne::ZKSDKIAPManager>(); };
        auto* go = engine::GameObject::Create("SaveLoadManager");
        auto* provider = go->AddComponent<savetest::FakeProvider>();
        manager = go->AddComponent<SaveLoadManager>();
        manager->provider = provider;
        auto* db = e.CreateAsset<tolvanne::IAPProductDatabase>("IAPProductDatabase");
        db->products = {{"gems_small", "com.tolvanne.gems.small", tolvanne::ProductType::Consumable, false},
                        {"gems_large", "com.tolvanne.gems.large", tolvanne::ProductType::Consumable, false}};
        auto* iap = engine::GameObject::Create("IAPController");
        iap->SetActive(false);
        auto* controller = iap->AddComponent<IAPController>();
        controller->productDB = db;
        auto* proxy = iap->AddComponent<tolvanne::SaveLoadProxy>();
        proxy->saveClientIDCloud = 161;
        proxy->priority = 20;
        controller->saveLoadProxy = proxy;
        iap->SetActive(true);
        manager->BeginLoading(0, nullptr, nullptr);
        // The rebuild reads the record; the products come up and the store delivers again.
        e.RunFrames(10, 1.0 / 60);
    }
    ~BuyingRun() {
        IAPController::ResetSharedState();
        SaveLoadManager::ResetSharedState();
        StoreClient::Reset();
        engine::PlayerPrefs::Close();
    }
    engine::Engine e;
    SaveLoadManager* manager = nullptr;
};

// Memory the killed child and the test share.
struct Shared {
    std::atomic<bool> alive{false};
    std::atomic<long> purchases{0};
    std::atomic<long> startMicros{20000};     // how long the last start-up took
    std::atomic<long> purchaseMicros{20000};  // how long the last purchase took
};

long MicrosSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

[[noreturn]] void BuyingSession(const std::string& folder, Shared* shared, unsigned seed) {
    std::mt19937 rng(seed);
    auto start = std::chrono::steady_clock::now();
    shared->alive = true;
    BuyingRun run(folder);
    shared->startMicros = MicrosSince(start);
    for (;;) {
        start = std::chrono::steady_clock::now();
        IAPController::Purchase(rng() % 2 ? "gems_small" : "gems_large");
        StoreClient::Approve();
        run.e.RunFrame(1.0 / 60);  // the grant's save, then the confirmation
        shared->purchaseMicros = MicrosSince(start);
        ++shared->purchases;
    }
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PurchaseKillTest, ABuyingSessionKilledAtRandomLosesNoPurchaseAndGrantsNoneTwice) {
    enginetest::TempFolder folder;
    void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* shared = new (mem) Shared();
    std::mt19937 rng(std::random_device{}());
    constexpr int kKills = 100;
    int duringStart = 0;
    int afterApproval = 0;  // kills made once the child had a purchase approved
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        shared->alive = false;
        shared->purchases = 0;
        // Anywhere in the start-up (the store delivers again, the game grants and confirms) or in
        // one of the two purchases after it: the kill waits for the purchases before its target,
        // so the spread does not hang on how fast a loaded machine runs the child.
        const long target = static_cast<long>(rng() % 3);
        const long window = target == 0 ? shared->startMicros.load() : shared->purchaseMicros.load();
        engine::PlayerPrefs::Close();  // a database connection must not cross a fork
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) BuyingSession(folder.path(), shared, static_cast<unsigned>(rng()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!shared->alive && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        while (shared->purchases < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (target > 0) ++afterApproval;
        std::this_thread::sleep_for(
            std::chrono::microseconds(rng() % static_cast<unsigned long>(window + 1)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        if (shared->purchases == 0) ++duringStart;
    }
    munmap(mem, sizeof(Shared));

    // A last start, left to finish: what is still unconfirmed is delivered and granted.
    BuyingRun last(folder.path());
    SaveLoadManager::WaitForStoredSnapshots();  // the grants' save lands, then the store is told
    const nlohmann::json store = nlohmann::json::parse(Read(StoreClient::FilePath()), nullptr, false);
    ASSERT_TRUE(store.is_object());
    const long approved = store["nextTransaction"].get<long>() - 1;
    EXPECT_TRUE(store["unconfirmed"].empty()) << store["unconfirmed"].dump();
    std::map<std::string, int> grants;
    for (const auto& [product, records] : IAPController::PurchaseRecords())
        for (const auto& record : records) ++grants[record.transactionID];
    std::vector<std::string> lost, twice;
    for (long t = 1; t <= approved; ++t) {
        const std::string id = "T" + std::to_string(t);
        const auto it = grants.find(id);
        if (it == grants.end())
            lost.push_back(id);
        else if (it->second > 1)
            twice.push_back(id);
        if (it != grants.end()) grants.erase(it);
    }
    EXPECT_GE(approved, afterApproval);
    EXPECT_GE(afterApproval, kKills / 5);
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << approved << " purchases lost, the first "
                              << lost.front();
    EXPECT_TRUE(twice.empty()) << twice.size() << " of " << approved << " purchases granted twice, the first "
                               << twice.front();
    EXPECT_TRUE(grants.empty()) << "grants of transactions the store never approved";
    RecordProperty("killsDuringStartUp", duringStart);
    RecordProperty("approved", static_cast<int>(approved));
}

}  // namespace
