// The advertising-identifier service over the device stand-in: the shared request, the status
// rule, answers handed to the main thread, the masked identifier; the older service.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/native/AdvertisingIdClass.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/bridges/native/AndroidAdvertisingIdNativeProxy.h"
#include "services/bridges/native/AndroidAdvertisingIdService.h"
#include "services/bridges/services/AdvertisementsService.h"
#include "services/consent/ConsentTestSupport.h"
#include "services/core/host/ThreadUtility.h"

using namespace consenttest;
using Palvorn::AdvertisingId::AdvertisingIdInfo;
using Palvorn::AdvertisingId::AndroidAdvertisingIdService;
using Palvorn::Utilities::ThreadUtility;

namespace {

// Checks how advertising identifier requests travel from the service to the device and back. A
// request is recorded as a bridge call, the device answers on a worker, and the answer waits in
// the main thread's queue until a test drains it, which completes the task and may raise the
// status event. Settle does both the waiting and the draining, and tests that look in between do
// the two steps themselves. The bridge, the device and the queue are shared by the whole process,
// so the fixture clears them before and after each test.
class AdvertisingIdServiceTest : public ::testing::Test {
protected:
    // Callbacks left by an earlier test are drained before this service exists. The platform
    // classes are registered after the bridge reset, since that reset drops them, and the service
    // joins the lookup because answers find it there.
    AdvertisingIdServiceTest() {
        RegisterTestTypes();
        ThreadUtility::SetMainThreadId();
        ThreadUtility::InvokeAwaitingCallbacks();
        engine::NativeBridge::Reset();
        engine::NativeDevice::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        lookup.Add(service);
        service->ConsentStatusChanged().Add([this](ConsentStatus s) {
            changes.push_back(s);
            // Once false this stays false, so a single change raised off the main thread is enough
            // to fail the check.
            changedOnMain = changedOnMain && ThreadUtility::IsMainThread();
        });
    }
    // The device goes first so that held requests are dropped, and the queue is drained last. The
    // members are still alive in the destructor body, so late callbacks can reach the service and
    // the list.
    ~AdvertisingIdServiceTest() override {
        engine::NativeDevice::Reset();
        engine::NativeBridge::Reset();
        ThreadUtility::InvokeAwaitingCallbacks();
    }
    // The answers of the device land on the main thread's queue; the engine host drains it.
    void Settle() {
        // On a timeout the ASSERT returns from this helper without draining, and the calling test
        // carries on.
        ASSERT_TRUE(engine::NativeBridge::WaitForWorkInFlight(std::chrono::seconds(5)));
        ThreadUtility::InvokeAwaitingCallbacks();
    }
    int Fetches() const {
        int n = 0;
        // The comparison adds 1 for a matching call and 0 for others.
        for (const auto& c : engine::NativeBridge::Calls()) n += c.method == "fetchAdvertisingIdInfo";
        return n;
    }

    servicecoretest::ConfigFolders folders;  // the device keeps its identifier in the data folder
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;
    std::shared_ptr<AndroidAdvertisingIdService> service = std::make_shared<AndroidAdvertisingIdService>();
    std::vector<ConsentStatus> changes;
    bool changedOnMain = true;
};

TEST_F(AdvertisingIdServiceTest, CallsBeforeTheAnswerShareOneFetchAndTheAnswerArrivesOnTheMainThread) {
    EXPECT_EQ(service->GetCachedConsentStatus(), ConsentStatus::Unknown);
    auto first = service->GetAdvertisingIdInfoAsync();
    auto second = service->GetAdvertisingIdInfoAsync();
    EXPECT_EQ(Fetches(), 1);
    // Waits without draining, unlike Settle, to catch the moment when the worker has finished but
    // nothing has been applied.
    ASSERT_TRUE(engine::NativeBridge::WaitForWorkInFlight(std::chrono::seconds(5)));
    // Answered on a worker thread, applied only once the main thread drains its queue.
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_TRUE(changes.empty());
    ThreadUtility::InvokeAwaitingCallbacks();
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    const AdvertisingIdInfo& info = first.Result();
    EXPECT_TRUE(info.IsSupported);
    EXPECT_EQ(info.Id, engine::NativeDevice::AdvertisingId());
    EXPECT_EQ(info.ConsentStatus, ConsentStatus::Granted);
    EXPECT_EQ(second.Result().Id, info.Id);
    EXPECT_EQ(changes, std::vector<ConsentStatus>{ConsentStatus::Granted});
    EXPECT_TRUE(changedOnMain);
    // The identifier is logged masked: only its last four characters show.
    EXPECT_FALSE(log.contains(info.Id));
    // The expected text fits a 36-character identifier: 32 stars, then substr(32) with the 4
    // characters left.
    EXPECT_TRUE(log.contains("AdvertisingIdInfo.Id: " + std::string(32, '*') + info.Id.substr(32)));

    // Every call without a pending request asks the device again.
    service->GetAdvertisingIdInfoAsync();
    // The call is recorded as it is made, so the count can be read without settling.
    EXPECT_EQ(Fetches(), 2);
}

TEST_F(AdvertisingIdServiceTest, LimitedTrackingIsDeniedAndAnUnchangedStatusKeepsTheFirstAnswer) {
    engine::NativeDevice::SetAdTrackingLimited(true);
    engine::NativeDevice::SetAdIdError("no play services");
    auto first = service->GetAdvertisingIdInfoAsync();
    Settle();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result().ConsentStatus, ConsentStatus::Denied);
    EXPECT_EQ(first.Result().ErrorMessage, "no play services");
    EXPECT_EQ(service->GetCachedConsentStatus(), ConsentStatus::Denied);

    // A second answer with the same status completes its request but tells no one.
    service->OnAdvertisingIdInfoReceived({true, "another-id", ConsentStatus::Denied, ""});
    // The device reports Denied once more, so the task completes while the list of changes keeps
    // its single entry.
    auto second = service->GetAdvertisingIdInfoAsync();
    Settle();
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(changes, std::vector<ConsentStatus>{ConsentStatus::Denied});
}

TEST_F(AdvertisingIdServiceTest, AHeldDeviceAnswersOnlyWhenReleased) {
    engine::NativeDevice::SetAdIdHeld(true);
    auto task = service->GetAdvertisingIdInfoAsync();
    // Settle succeeds although a request is outstanding: a held request does not count as work in
    // flight.
    Settle();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(engine::AdvertisingIdClass::HeldCount(), 1);
    engine::NativeDevice::SetAdIdHeld(false);
    // Releasing only lets the answer start, so it still has to be waited for and drained.
    Settle();
    EXPECT_TRUE(task.IsCompleted());
}

// The host resets the device as the run ends: a held request is dropped, and no answer starts on
// a worker that nothing would join.
TEST_F(AdvertisingIdServiceTest, AHeldRequestIsCancelledWhenTheDeviceResets) {
    engine::NativeDevice::SetAdIdHeld(true);
    auto task = service->GetAdvertisingIdInfoAsync();
    Settle();
    engine::NativeDevice::Reset();
    EXPECT_EQ(engine::AdvertisingIdClass::HeldCount(), 0);
    EXPECT_EQ(engine::NativeBridge::WorkInFlight(), 0);
    Settle();
    // The dropped request is neither answered nor failed, so its task stays open even after
    // another drain.
    EXPECT_FALSE(task.IsCompleted());
}

TEST_F(AdvertisingIdServiceTest, AMissingComponentIsLoggedAndLeavesTheRequestPending) {
    // Resetting the bridge removes the registered classes, so the call fails at once and there is
    // nothing to settle.
    engine::NativeBridge::Reset();
    auto task = service->GetAdvertisingIdInfoAsync();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(
        log.contains("AndroidAdvertisingIdService::FetchAdvertisingIdInfo failed: "
                     "java.lang.ClassNotFoundException: com.palvorn.gaid.GoogleAdvertisingId"));
}

TEST_F(AdvertisingIdServiceTest, AnAnswerWithoutTheServiceIsDropped) {
    lookup.Remove(service);
    Palvorn::AdvertisingId::AndroidAdvertisingIdNativeProxy proxy;
    // Calls from another thread, as the device would. The join makes sure the answer has been
    // handed over before the queue is drained.
    std::thread([&] { proxy.AdvertisingIdInfoReceived(true, "id", ""); }).join();
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_TRUE(changes.empty());
    EXPECT_THROW(proxy.Invoke("somethingElse", {}), engine::JavaException);
}

TEST_F(AdvertisingIdServiceTest, TheOlderServiceSharesItsRequestAndReportsTheIdentifier) {
    Palvorn::Advertisements::AdvertisementsService older;
    ASSERT_NE(older.Provider(), nullptr);
    auto first = older.GetAdvertisingIdentifierStatusAsync();
    auto second = older.GetAdvertisingIdentifierStatusAsync();
    // The tasks come back as pointers, so they are checked before being dereferenced.
    ASSERT_TRUE(first && second);
    Settle();
    ASSERT_TRUE(first->IsCompleted() && second->IsCompleted());
    EXPECT_EQ(first->Result(), second->Result());
    EXPECT_EQ(first->Result()->AdvertisingIdentifier(), engine::NativeDevice::AdvertisingId());
    EXPECT_TRUE(first->Result()->IsSupported());
    int determinations = 0;
    for (const auto& c : engine::NativeBridge::Calls())
        determinations += c.method == "determineAdvertisingInfo";
    // Both callers were served by one native call, under a different method name from the newer
    // service's.
    EXPECT_EQ(determinations, 1);
}

// Length is preserved: 8 characters give 4 stars and "ef12", while 3 characters are too few to
// show any and give 3 stars.
TEST(AdvertisingIdMask, OnlyTheLastFourCharactersShow) {
    using Palvorn::AdvertisingId::MaskAdvertisingId;
    EXPECT_EQ(MaskAdvertisingId("abcdef12"), "****ef12");
    EXPECT_EQ(MaskAdvertisingId("abc"), "***");
    EXPECT_EQ(MaskAdvertisingId(""), "");
}

}  // namespace
