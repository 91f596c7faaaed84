// The native bridge stand-in: classes by name, the call record, messages to objects by name at
// the next frame, and the bounded wait for background work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/native/JavaClass.h"
#include "engine/native/JavaException.h"
#include "engine/native/JavaObject.h"
#include "engine/native/JavaProxy.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/NativeMessageReceiver.h"
#include "engine/native/NativeObject.h"
#include "engine/platform/Application.h"

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// Knows the method "Hello" and keeps its arguments in order of arrival. Returning false for others
// is what the bridge records as "dropped: no method".
class Receiver : public engine::NativeMessageReceiver {
public:
    bool ReceiveNativeMessage(const std::string& method, const std::string& argument) override {
        if (method != "Hello") return false;
        received.push_back(argument);
        return true;
    }
    std::vector<std::string> received;
};

// Returns the single argument of "echo" unchanged. Other names, and "echo" with another number of
// arguments, go to the base class, which answers an unknown method with a JavaException.
class Echo : public engine::NativeClass {
public:
    Echo() : engine::NativeClass("test.Echo") {}
    engine::JavaValue CallStatic(const std::string& method, const engine::JavaArgs& args) override {
        if (method == "echo" && args.size() == 1) return args[0];
        return NativeClass::CallStatic(method, args);
    }
};

// The bridge is static and outlives each test, so it is reset on both sides. engine_ is a member:
// it exists before the constructor body attaches it and is destroyed only after the destructor
// body has reset the bridge, so the bridge is not left holding a dead engine.
class NativeBridgeTest : public ::testing::Test {
protected:
    NativeBridgeTest() {
        engine::NativeBridge::Reset();
        engine::NativeBridge::Attach(engine_);
    }
    ~NativeBridgeTest() override { engine::NativeBridge::Reset(); }
    void Frame() { engine_.RunFrame(1.0 / 60.0); }
    engine::Engine engine_;
};

TEST_F(NativeBridgeTest, CallsAreRecordedWithTheirArgumentsAndFailuresReachTheCaller) {
    engine::NativeBridge::RegisterClass(std::make_shared<Echo>());
    engine::JavaClass echo("test.Echo");
    ASSERT_TRUE(echo.IsValid());
    engine::JavaBundle bundle;
    bundle.values["n"] = std::int32_t{3};
    // Spelling out std::string picks the variant's alternative here and does not leave a bare
    // literal to conversion rules.
    EXPECT_EQ(std::get<std::string>(echo.CallStatic("echo", {std::string("hi")})), "hi");
    echo.CallStatic("echo", {bundle});
    EXPECT_THROW(echo.CallStatic("missing"), engine::JavaException);
    engine::JavaClass absent("no.Such");
    EXPECT_FALSE(absent.IsValid());
    EXPECT_THROW(absent.CallStatic("anything", {true, 1.5}), engine::JavaException);
    EXPECT_THROW(engine::JavaObject().Call("x"), engine::JavaException);

    const auto calls = engine::NativeBridge::Calls();
    // Two echoes, the missing method, the absent class and the call on an empty JavaObject. Calls
    // that throw are recorded too, with the error as their outcome; creating a JavaClass is not a
    // call. Arguments are kept as text: strings quoted, bundles as {n=3}, doubles with six
    // decimals.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_THAT(calls[0].args, ElementsAre("\"hi\""));
    EXPECT_THAT(calls[1].args, ElementsAre("{n=3}"));
    EXPECT_EQ(calls[2].outcome, "java.lang.NoSuchMethodError: test.Echo.missing");
    EXPECT_THAT(calls[3].args, ElementsAre("true", "1.500000"));
    EXPECT_EQ(calls[3].outcome, "java.lang.ClassNotFoundException: no.Such");
    EXPECT_FALSE(calls[4].isStatic);
}

TEST_F(NativeBridgeTest, MessagesReachTheNamedObjectAtTheNextFrameAndOthersAreDropped) {
    auto* receiver = engine::GameObject::Create("peer")->AddComponent<Receiver>();
    // The capture has to be alive when the frame runs, since a message without a target is dropped
    // and logged there.
    engine::LogCapture log;
    engine::NativeBridge::SendMessage("peer", "Hello", "one");
    engine::NativeBridge::SendMessage("peer", "Goodbye", "");
    engine::NativeBridge::SendMessage("nobody", "Hello", "");
    // SendMessage only queues, so nothing may arrive before Frame.
    EXPECT_TRUE(receiver->received.empty());
    Frame();
    EXPECT_THAT(receiver->received, ElementsAre("one"));
    const auto messages = engine::NativeBridge::Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].outcome, "delivered");
    EXPECT_EQ(messages[1].outcome, "dropped: no method");
    EXPECT_EQ(messages[2].outcome, "dropped: no object");
    EXPECT_TRUE(log.contains("Native message Hello to unknown object 'nobody' dropped"));
    Frame();
    EXPECT_EQ(receiver->received.size(), 1u);  // delivered once
}

TEST_F(NativeBridgeTest, TheWaitForBackgroundWorkIsBounded) {
    // Atomic because the job sets it on another thread while this one waits.
    std::atomic<bool> done{false};
    engine::NativeBridge::RunInBackground([&] { done = true; }, 20ms);
    EXPECT_EQ(engine::NativeBridge::WorkInFlight(), 1);
    EXPECT_TRUE(engine::NativeBridge::WaitForWorkInFlight(5s));
    EXPECT_TRUE(done);
    // The job captures nothing, as it can still be pending when the wait gives up. The wait is
    // allowed 10 ms of the job's 300 ms; returning within 250 ms shows that it did not sit the job
    // out.
    engine::NativeBridge::RunInBackground([] {}, 300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine::NativeBridge::WaitForWorkInFlight(10ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
}

// A process that ends with background work still running (nothing reset the bridge) waits for
// it and exits cleanly instead of aborting on an unjoined thread.
TEST(NativeBridgeExit, AProcessEndingWithWorkInFlightExitsCleanly) {
    // The threadsafe style starts the test binary anew for the child instead of running on in a
    // forked copy, which matters when threads may already exist. The exit happens in that child,
    // so the test run goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine::NativeBridge::RunInBackground([] {}, 50ms);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(NativeDevice, TheAdvertisingIdentifierIsKeptInTheDataFolder) {
    enginetest::TempFolder folder;
    auto& settings = engine::Application::settings();
    // Copied by value, because settings refers to the global object and the next line overwrites
    // the path.
    const auto saved = settings.persistentDataPath;
    settings.persistentDataPath = folder.path();
    engine::NativeDevice::Reset();
    const std::string id = engine::NativeDevice::AdvertisingId();
    EXPECT_EQ(id.size(), 36u);
    // The reset comes between the two reads so that the same 36 characters must come from the data
    // folder and not from memory.
    engine::NativeDevice::Reset();
    EXPECT_EQ(engine::NativeDevice::AdvertisingId(), id);
    EXPECT_EQ(engine::NativeDevice::LanguageName("it-IT"), "Italian");
    // The path goes back before the temporary folder is removed, and the last reset keeps this
    // identifier from reaching later tests.
    settings.persistentDataPath = saved;
    engine::NativeDevice::Reset();
}

// The device answers on the next frame unless a latency is asked for; a reset forgets it, so one
// run's slow device does not slow the next.
TEST(NativeDevice, AnswersTakeNoTimeUnlessALatencyIsAsked) {
    engine::NativeDevice::Reset();
    EXPECT_EQ(engine::NativeDevice::AnswerLatency(), 0ms);
    // A negative latency counts as none; a whole minute is taken as asked, without a cap.
    const struct {
        std::chrono::milliseconds asked, taken;
    } cases[] = {{40ms, 40ms}, {0ms, 0ms}, {-5ms, 0ms}, {60000ms, 60000ms}};
    for (const auto& c : cases) {
        engine::NativeDevice::SetAnswerLatency(c.asked);
        EXPECT_EQ(engine::NativeDevice::AnswerLatency(), c.taken) << c.asked.count();
    }
    engine::NativeDevice::Reset();
    EXPECT_EQ(engine::NativeDevice::AnswerLatency(), 0ms);
}

}  // namespace
