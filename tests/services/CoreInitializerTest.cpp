// The service core: roles from configuration, the dependency check and its message, the start
// order, asynchronous starts, failures and the reverse teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestServices.h"
#include "ServiceCoreTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/host/ThreadUtility.h"
#include "services/core/model/CoreInitializer.h"
#include "services/core/model/IRemoteConfigHandler.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/utilities/ReflectionUtility.h"

using namespace coretestservices;
using Palvorn::CoreInitializer;
using Palvorn::InitializeAfterServicesAttribute;
using Palvorn::RequiredServicesAttribute;
using Palvorn::ServiceInitializationConfigurationAttribute;
using Palvorn::ServiceTypeKeyAttribute;
using Palvorn::Utilities::ReflectionUtility;
using Palvorn::Utilities::TypeRegistrar;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using Names = std::vector<std::string>;

// The attribute joins the key to a fixed path, so "orderR1" is looked up at
// "servicesFacade/servicesConfig/orderR1". The default type is the name used when the
// configuration holds none, and an empty default leaves the role without an implementation. R is a
// template parameter, so Implements needs the template keyword here.
template <class R>
void AddRole(TypeRegistrar& r, const std::string& name, const std::string& key,
             const std::string& defaultType, bool failsCore = true) {
    r.Interface<R>(name)
        .template Implements<Palvorn::ICoreService>()
        .With(ServiceTypeKeyAttribute("servicesFacade/servicesConfig/" + key, defaultType))
        .With(ServiceInitializationConfigurationAttribute(failsCore));
}

// Order: N2 waits only for a role nobody implements, N1 declares nothing, N3 needs R2 and N1;
// R2's implementation is asynchronous.
using OrderR1 = IRole<11>;
using OrderR2 = IRole<12>;
using OrderAbsent = IRole<13>;
using OrderN2 = Sync<"CoreTests.Order.N2">;
using OrderN1 = Sync<"CoreTests.Order.N1">;
using OrderN3 = Sync<"CoreTests.Order.N3">;
using OrderA1 = Sync<"CoreTests.Order.A1", OrderR1>;
using OrderA2 = Async<"CoreTests.Order.A2", OrderR2>;

// The resulting order is N2, A1, A2, N1, N3. The names in the attributes are the registered
// strings, not C++ types, so a renamed registration must be renamed in the attributes too.
void RegisterOrder(TypeRegistrar& r) {
    AddRole<OrderR1>(r, "CoreTests.Order.IR1", "orderR1", "CoreTests.Order.A1");
    AddRole<OrderR2>(r, "CoreTests.Order.IR2", "orderR2", "CoreTests.Order.A2");
    // With "{}" as configuration and no default type, nothing serves this role. That leaves N2
    // with nothing to wait for, which is why it can start first.
    AddRole<OrderAbsent>(r, "CoreTests.Order.IAbsent", "orderAbsent", "");
    r.Class<OrderN2>("CoreTests.Order.N2")
        .Base<Palvorn::CoreService>()
        .With(InitializeAfterServicesAttribute({"CoreTests.Order.IAbsent"}));
    // Carrying no attribute at all is different from carrying an empty RequiredServicesAttribute
    // as A1 and A2 do. N1 is held back until the roles are up, while the empty list lets a service
    // start early.
    r.Class<OrderN1>("CoreTests.Order.N1").Base<Palvorn::CoreService>();
    // Both attributes hold N3 back: it needs the service behind IR2 and must also follow N1. N1
    // itself waits for A2, so N3 comes last.
    r.Class<OrderN3>("CoreTests.Order.N3")
        .Base<Palvorn::CoreService>()
        .With(RequiredServicesAttribute({"CoreTests.Order.IR2"}))
        .With(InitializeAfterServicesAttribute({"CoreTests.Order.N1"}));
    // The empty requirement list states that A1 depends on nothing. Dropping it would make A1 a
    // service that declares nothing, like N1, and change the order the tests expect.
    r.Class<OrderA1>("CoreTests.Order.A1")
        .Base<Palvorn::CoreService>()
        .Implements<OrderR1>()
        .With(RequiredServicesAttribute());
    r.Class<OrderA2>("CoreTests.Order.A2")
        .Base<Palvorn::AsyncCoreService>()
        .Implements<OrderR2>()
        .With(RequiredServicesAttribute());
}

// Requirements: Needy requires a shared identity that two services claim and a role nobody serves.
using ReqShared = IMarker<21>;
using ReqAbsent = IRole<22>;
using ReqS1 = Sync<"CoreTests.Req.S1", ReqShared>;
using ReqS2 = Sync<"CoreTests.Req.S2", ReqShared>;
using ReqNeedy = Sync<"CoreTests.Req.Needy">;
using ReqFine = Sync<"CoreTests.Req.Fine">;

// Needy breaks both rules at once so that one message has to report the two kinds of problem:
// IShared is matched by S1 and S2, and IAbsent by nobody.
void RegisterRequirements(TypeRegistrar& r) {
    // The identifying attribute makes this plain marker something a service can be required by,
    // with no configuration key involved. Two implementers therefore both count, and neither is
    // preferred.
    r.Interface<ReqShared>("CoreTests.Req.IShared").With(Palvorn::ServiceIdentifyingTypeAttribute());
    AddRole<ReqAbsent>(r, "CoreTests.Req.IAbsent", "reqAbsent", "");
    r.Class<ReqS1>("CoreTests.Req.S1")
        .Base<Palvorn::CoreService>()
        .Implements<ReqShared>()
        .With(RequiredServicesAttribute());
    r.Class<ReqS2>("CoreTests.Req.S2")
        .Base<Palvorn::CoreService>()
        .Implements<ReqShared>()
        .With(RequiredServicesAttribute());
    r.Class<ReqNeedy>("CoreTests.Req.Needy")
        .Base<Palvorn::CoreService>()
        .With(RequiredServicesAttribute({"CoreTests.Req.IShared", "CoreTests.Req.IAbsent"}));
    // This names the class S1 and not the shared marker. S2 claims the same marker but is a
    // different class, so the requirement has exactly one match.
    r.Class<ReqFine>("CoreTests.Req.Fine")
        .Base<Palvorn::CoreService>()
        .With(RequiredServicesAttribute({"CoreTests.Req.S1"}));
}

// Cycle: each starts after the other.
using CycleC1 = Sync<"CoreTests.Cycle.C1">;
using CycleC2 = Sync<"CoreTests.Cycle.C2">;

// Neither service can be placed first, so no start order exists. The requirement check has nothing
// to object to here, as both names are registered; the failure comes from the ordering.
void RegisterCycle(TypeRegistrar& r) {
    r.Class<CycleC1>("CoreTests.Cycle.C1")
        .Base<Palvorn::CoreService>()
        .With(InitializeAfterServicesAttribute({"CoreTests.Cycle.C2"}));
    r.Class<CycleC2>("CoreTests.Cycle.C2")
        .Base<Palvorn::CoreService>()
        .With(InitializeAfterServicesAttribute({"CoreTests.Cycle.C1"}));
}

// Roles chosen by configuration: Rc and its candidates, a service that fails, and one after them.
using CfgRole = IRole<31>;
using CfgLate = IRole<32>;
using CfgDefault = Sync<"CoreTests.Cfg.Default", CfgRole>;
using CfgOther = Sync<"CoreTests.Cfg.Other", CfgRole>;
using CfgFailing = Async<"CoreTests.Cfg.Failing", CfgRole>;
using CfgLater = Sync<"CoreTests.Cfg.Later", CfgLate>;
// A registered type with neither a service base nor an interface. Its name can be found by
// reflection, so the cases using it get past the lookup and fail on the type check instead.
class CfgNotAHandler {};
// The start does not wait for this handler, so the callback given to Initialize can be dropped
// unanswered. The two recorded events let a test count one start and one stop.
class CfgHandler : public Palvorn::IRemoteConfigHandler {
public:
    bool IsAwaitable() const override { return false; }
    void Initialize(std::function<void()>) override { Events().push_back("handler init"); }
    // The answer comes within the call, because the test reads its done flag straight after
    // Deinitialize returns.
    void Deinitialize(std::function<void()> callback) override {
        Events().push_back("handler deinit");
        callback();
    }
};

// Waited for by the core. It answers as the platform's listener does, from another thread through
// the main-thread queue; `reportLater` keeps the answer back for the test, `throwOnInitialize`
// raises as a handler without its patch key does.
class CfgAwaitedHandler : public Palvorn::IRemoteConfigHandler {
public:
    static constexpr const char* kName = "CoreTests.Cfg.AwaitedHandler";
    // The core creates the handler, so the held callback lives in a static that the test can reach
    // without the instance. It outlives a single round, and the test empties it before starting
    // another.
    static std::function<void()>& Held() {
        static std::function<void()> held;
        return held;
    }
    bool IsAwaitable() const override { return true; }
    // The event is recorded before any branch, so it shows up even when the call raises. After
    // that there are three ways out: throw, keep the callback for the test, or answer through the
    // queue.
    void Initialize(std::function<void()> downloaded) override {
        Events().push_back("handler wait");
        const Behaviour b = Behaviours()[kName];
        if (b.throwOnInitialize) throw std::runtime_error("no patch key");
        if (b.reportLater) {
            // The callback is stored and not called, so as far as the core can tell no answer ever
            // comes until the test invokes Held() itself.
            Held() = std::move(downloaded);
            return;
        }
        // Joining at once means the callback has been handed over before Initialize returns and no
        // thread outlives the test. It has not run yet: it runs when the main thread drains the
        // queue, which the test brings about with a frame.
        std::thread([downloaded] {
            Palvorn::Utilities::ThreadUtility::ExecuteOnMainThread(downloaded);
        }).join();
    }
    void Deinitialize(std::function<void()> callback) override { callback(); }
};

// Three services implement IRole, but only the one named at the role's key, or the default, is to
// be created. Later stands behind that role, so whether it starts shows how the core treated the
// role's outcome.
void RegisterConfigured(TypeRegistrar& r) {
    AddRole<CfgRole>(r, "CoreTests.Cfg.IRole", "cfgRole", "CoreTests.Cfg.Default");
    AddRole<CfgLate>(r, "CoreTests.Cfg.ILate", "cfgLate", "CoreTests.Cfg.Later");
    r.Class<CfgDefault>("CoreTests.Cfg.Default")
        .Base<Palvorn::CoreService>()
        .Implements<CfgRole>()
        .With(RequiredServicesAttribute());
    r.Class<CfgOther>("CoreTests.Cfg.Other")
        .Base<Palvorn::CoreService>()
        .Implements<CfgRole>()
        .With(RequiredServicesAttribute());
    r.Class<CfgFailing>("CoreTests.Cfg.Failing")
        .Base<Palvorn::AsyncCoreService>()
        .Implements<CfgRole>()
        .With(RequiredServicesAttribute());
    // Later serves a role of its own, so it is created whichever IRole candidate is chosen. Its
    // wait on IRole is what keeps it from starting when a failing candidate ends the start.
    r.Class<CfgLater>("CoreTests.Cfg.Later")
        .Base<Palvorn::CoreService>()
        .Implements<CfgLate>()
        .With(RequiredServicesAttribute())
        .With(InitializeAfterServicesAttribute({"CoreTests.Cfg.IRole"}));
    r.Class<CfgNotAHandler>("CoreTests.Cfg.NotAHandler");
    // The handlers have no service base. They are picked by the name in
    // remoteConfigHandlerTypeName and do not appear among the created services.
    r.Class<CfgHandler>("CoreTests.Cfg.Handler").Implements<Palvorn::IRemoteConfigHandler>();
    r.Class<CfgAwaitedHandler>(CfgAwaitedHandler::kName).Implements<Palvorn::IRemoteConfigHandler>();
}

// An older interface marked obsolete: requiring it finds the service identified by its successor.
class ObsOld {};
// The successor derives from the old interface, so a service that implements only the new one is
// also an instance of the old one.
class ObsNew : public virtual ObsOld {};
using ObsUser = Sync<"CoreTests.Obs.User">;
using ObsLocale = Sync<"CoreTests.Obs.Locale", ObsNew>;

// Only INew carries the identifying attribute. User asks for IOld, so the requirement can be met
// only by going from the obsolete interface to the one that extends it, and from there to Locale.
void RegisterObsolete(TypeRegistrar& r) {
    r.Interface<ObsOld>("CoreTests.Obs.IOld").With(Palvorn::ObsoleteAttribute("use INew"));
    r.Interface<ObsNew>("CoreTests.Obs.INew")
        .Implements<ObsOld>()
        .With(Palvorn::ServiceIdentifyingTypeAttribute());
    r.Class<ObsUser>("CoreTests.Obs.User")
        .Base<Palvorn::CoreService>()
        .With(RequiredServicesAttribute({"CoreTests.Obs.IOld"}));
    r.Class<ObsLocale>("CoreTests.Obs.Locale")
        .Base<Palvorn::CoreService>()
        .Implements<ObsNew>()
        .With(RequiredServicesAttribute());
}

// The fixture holds the log, the engine and the last result, while each test makes its own
// TestCore and CoreInitializer as locals. Those are destroyed before the fixture's members, so a
// callback that writes to the result never outlives it.
class CoreInitializerTest : public ::testing::Test {
protected:
    CoreInitializerTest() {
        engine::Debug::SetEchoToStderr(false);
        // These cases make the initializer themselves, so they register what the core's
        // start-up would before their services derive from its types.
        Palvorn::EnsureCoreTypesRegistered();
        // Every group is registered under a module name of its own, and a test picks one by
        // passing that name to TestCore. This keeps the deliberately broken groups, such as the
        // cycle, out of the other tests.
        ReflectionUtility::AddModule("CoreTests.Order", RegisterOrder);
        ReflectionUtility::AddModule("CoreTests.Req", RegisterRequirements);
        ReflectionUtility::AddModule("CoreTests.Cycle", RegisterCycle);
        ReflectionUtility::AddModule("CoreTests.Cfg", RegisterConfigured);
        ReflectionUtility::AddModule("CoreTests.Obs", RegisterObsolete);
        // The services record into state shared by the whole process, so it is reset here and
        // again in the destructor. Otherwise a test could inherit events or behaviours from the
        // one before.
        Reset();
    }
    ~CoreInitializerTest() override {
        Reset();
        engine::Debug::SetEchoToStderr(true);
    }

    // Starts a core over the module's services; answers the callback's result, if it came.
    std::optional<bool> Start(CoreInitializer& core) {
        // Clearing first keeps the answer of an earlier start from being taken for this one. An
        // empty return value means the callback did not come during Initialize.
        result = std::nullopt;
        // The callback writes to the member and not to a local, so an answer that arrives after
        // this method has returned is still seen by the test through result.
        core.Initialize([this](bool r) { result = r; });
        return result;
    }
    // The services in the order the core logged their start.
    Names Started() const {
        // The prefix is 28 characters long, and 29 counts the closing quote as well. For
        // "Initialize service of type 'CoreTests.Order.N2'" the message has 47 characters, so 18
        // are taken from position 28, which is exactly the name.
        Names out;
        for (const auto& m : log.messages())
            if (m.rfind("Initialize service of type '", 0) == 0) out.push_back(m.substr(28, m.size() - 29));
        return out;
    }
    // The match is anchored at the start of the event, so "init " does not pick up "deinit ..."
    // entries. The prefix is cut off: "init CoreTests.Order.N2" yields "CoreTests.Order.N2".
    static Names Only(const std::string& prefix) {
        Names out;
        for (const auto& e : Events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }

    // Declared before the engine, so it is destroyed after it and still captures whatever the
    // engine logs while shutting down.
    servicecoretest::CapturedLog log;
    engine::Engine engine_;      // configuration nodes are engine assets
    std::optional<bool> result;  // of the last start, once it came
};

TEST_F(CoreInitializerTest, ServicesStartInDependencyOrderAndWaitForAnAsynchronousOne) {
    // A2 now starts but holds back its answer, which freezes the start in the middle and lets the
    // test look at the state between the two halves.
    Behaviours()["CoreTests.Order.A2"].reportLater = true;
    TestCore test("CoreTests.Order", "{}");
    CoreInitializer core(&test.facade);
    EXPECT_EQ(Start(core), std::nullopt);
    // N2 waits only for a role nobody serves; N1 declares nothing, so it waits for every role.
    EXPECT_THAT(Only("init "), ElementsAre("CoreTests.Order.N2", "CoreTests.Order.A1", "CoreTests.Order.A2"));
    EXPECT_TRUE(core.IsInitializing());
    EXPECT_TRUE(log.contains("Will initialize service asynchronously: IR2"));
    // Instances exist before they finished initialising.
    EXPECT_NE(core.GetService<OrderN3>(), nullptr);

    // The answer carries the start on within this call: N1 and N3 have been started by the time it
    // returns, so no frame is needed before the checks.
    Complete("CoreTests.Order.A2", true);
    EXPECT_THAT(Only("init "), ElementsAre("CoreTests.Order.N2", "CoreTests.Order.A1", "CoreTests.Order.A2",
                                           "CoreTests.Order.N1", "CoreTests.Order.N3"));
    // The same order is checked twice, from the events the services record and from the lines the
    // core logs, so the two cannot drift apart.
    EXPECT_THAT(Started(), ElementsAre("CoreTests.Order.N2", "CoreTests.Order.A1", "CoreTests.Order.A2",
                                       "CoreTests.Order.N1", "CoreTests.Order.N3"));
    EXPECT_TRUE(core.IsInitialized());
    EXPECT_FALSE(core.IsInitializing());
    EXPECT_EQ(log.messages().back(), "'Core' initialization finished with success.");
}

TEST_F(CoreInitializerTest, TeardownRunsInReverseOrderWaitingForAsynchronousServices) {
    TestCore test("CoreTests.Order", "{}");
    // The slot stands for a place where the facade publishes the role's service. It must be filled
    // after the start and emptied by the teardown.
    test.AddSlot<OrderR2>("R2");
    CoreInitializer core(&test.facade);
    ASSERT_EQ(Start(core), true);
    EXPECT_TRUE(test.slots["R2"].HasValue());
    // Set only after the start has succeeded, so that A2 starts normally and is slow only in
    // stopping.
    Behaviours()["CoreTests.Order.A2"].deinitializeLater = true;
    bool done = false;
    core.Deinitialize([&] { done = true; });
    // The teardown goes backwards from N3 and stops at A2, which has been asked to stop but has
    // not reported. A1 and N2 are still up at this point, since they started before it.
    EXPECT_THAT(Only("deinit "),
                ElementsAre("CoreTests.Order.N3", "CoreTests.Order.N1", "CoreTests.Order.A2"));
    EXPECT_FALSE(done);
    EXPECT_TRUE(core.IsDeinitializing());
    CompleteDeinitialize("CoreTests.Order.A2");
    EXPECT_THAT(Only("deinit "), ElementsAre("CoreTests.Order.N3", "CoreTests.Order.N1", "CoreTests.Order.A2",
                                             "CoreTests.Order.A1", "CoreTests.Order.N2"));
    EXPECT_TRUE(done);
    EXPECT_FALSE(core.IsInitialized());
    EXPECT_EQ(core.GetService<OrderN1>(), nullptr);
    EXPECT_FALSE(test.slots["R2"].HasValue());
    // The teardown also lets go of the configuration, not only of the services.
    EXPECT_EQ(test.configSlot, nullptr);

    // Nothing to tear down any more: a warning, and the callback at once.
    bool again = false;
    core.Deinitialize([&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_TRUE(log.contains("Cannot start deinitialization process until Core is initialized."));
}

TEST_F(CoreInitializerTest, InitializingTwiceWarnsAndNeverCallsTheSecondCallback) {
    Behaviours()["CoreTests.Order.A2"].reportLater = true;
    TestCore test("CoreTests.Order", "{}");
    CoreInitializer core(&test.facade);
    Start(core);
    // This start clears result, so an empty value proves that the second call was turned away
    // without an answer. The first start is still under way and keeps its own callback.
    EXPECT_EQ(Start(core), std::nullopt);
    EXPECT_TRUE(log.contains("Core is in process of initialization. Cannot Initialize it again"));
    // Finishes the first start, so the next attempt meets an initialized core and the other of the
    // two warnings.
    Complete("CoreTests.Order.A2", true);
    EXPECT_EQ(Start(core), std::nullopt);
    EXPECT_TRUE(
        log.contains("Core is already initialized. Cannot initialize it again until it's deinitialized."));
    // Five services are in the module, so five creations over three calls show that the refused
    // starts built nothing.
    EXPECT_EQ(Only("create ").size(), 5u);
}

TEST_F(CoreInitializerTest, UnmetRequirementsStopTheStartWithTheComposedMessageAndCreateNothing) {
    TestCore test("CoreTests.Req", "{}");
    CoreInitializer core(&test.facade);
    // The refusal is an answer and not silence: the callback comes with false before Initialize
    // returns.
    EXPECT_EQ(Start(core), false);
    EXPECT_FALSE(core.IsInitializing());
    EXPECT_FALSE(core.IsInitialized());
    // The check works on registered types before anything is built, so not even a "create" event
    // may appear.
    EXPECT_THAT(Events(), IsEmpty());
    EXPECT_EQ(core.GetService<ReqNeedy>(), nullptr);
    // The missing types and the redundant ones are reported in separate sections, and the
    // redundant section lists the rival services after the type they share. The trailing comma and
    // space are part of the expected text.
    EXPECT_TRUE(log.contains(
        "Cannot Initialize Core. Services required by 'CoreTests.Req.Needy' are not set up correctly."
        "\nMissing required services: 'CoreTests.Req.IAbsent'."
        "\nRedundant implementations found of required service types:"
        "\n'CoreTests.Req.IShared': 'CoreTests.Req.S1', 'CoreTests.Req.S2', "
        "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of "
        "services."));
    // Fine requires S1 by its own type: matched once, so it logs nothing.
    EXPECT_FALSE(log.contains("Services required by 'CoreTests.Req.Fine'"));
    // One error for the whole module: all of Needy's problems are gathered in a single message,
    // and S1, S2 and Fine add none.
    EXPECT_EQ(log.count(Palvorn::FilteredLogger::Severity::Error), 1u);
}

TEST_F(CoreInitializerTest, RequiringAnObsoleteInterfaceFindsTheServiceOfItsSuccessor) {
    TestCore test("CoreTests.Obs", "{}");
    CoreInitializer core(&test.facade);
    EXPECT_EQ(Start(core), true);
    // User is registered before Locale, yet Locale has to start first because User's requirement
    // leads to it.
    EXPECT_THAT(Only("init "), ElementsAre("CoreTests.Obs.Locale", "CoreTests.Obs.User"));
}

TEST_F(CoreInitializerTest, ACycleEndsTheStartWithFailureAndALaterStartTriesAfresh) {
    TestCore test("CoreTests.Cycle", "{}");
    CoreInitializer core(&test.facade);
    EXPECT_EQ(Start(core), false);
    // The text names the item at which the ordering found the loop. It depends on where the search
    // begins, so changing the names or the registrations of the cycle may change it.
    EXPECT_TRUE(
        log.contains("Core initialization failed. Cyclic dependency between services found. Details can be "
                     "found in inner exception:\n'Cyclic dependency found on item 'CoreTests.Cycle.C1 - "
                     "TypeCoreServiceInitializer''"));
    EXPECT_EQ(log.messages().back(), "'Core' initialization finished with failure.");
    EXPECT_FALSE(core.IsInitializing());
    // With the log emptied, the second "Cyclic dependency" can only come from the second start.
    // This shows that a failure does not leave the core stuck in its initializing state.
    log.Clear();
    EXPECT_EQ(Start(core), false);
    EXPECT_TRUE(log.contains("Cyclic dependency"));
    EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(CoreInitializerTest, AServiceThatThrowsFailsTheStartAndALaterStartBuildsNewInstances) {
    Behaviours()["CoreTests.Order.A1"].throwOnInitialize = true;
    TestCore test("CoreTests.Order", "{}");
    CoreInitializer core(&test.facade);
    EXPECT_EQ(Start(core), false);
    EXPECT_TRUE(log.contains("CoreTests.Order.A1 broke"));
    EXPECT_TRUE(log.contains(
        "Core initialization failed. Service that failed to initialize is 'CoreTests.Order.A1'"));
    EXPECT_EQ(log.messages().back(), "'Core' initialization finished with failure.");
    EXPECT_FALSE(core.IsInitializing());
    // N2 was already up when A1 threw. A2 and the services behind it were not started, as a
    // failure ends the walk at once.
    EXPECT_THAT(Only("init "), ElementsAre("CoreTests.Order.N2", "CoreTests.Order.A1"));

    Behaviours()["CoreTests.Order.A1"].throwOnInitialize = false;
    Events().clear();
    // The events were cleared after the failure, so the five creations counted next belong to this
    // start: it does not reuse the instances left from the failed one.
    EXPECT_EQ(Start(core), true);
    EXPECT_EQ(Only("create ").size(), 5u);
}

// Which implementation serves the configurable role, by the configured name.
struct RoleCase {
    // Also used as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    // Pasted into the JSON text as it is, so it must not contain quotes or backslashes.
    const char* configured;
    const char* serves;  // empty: the role falls away
    // Part of the expected log text. When empty, the case demands instead that no error at all was
    // logged.
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RoleCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfiguredRoleTest : public CoreInitializerTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(ConfiguredRoleTest, ResolvesTheRoleFromTheConfiguredName) {
    const RoleCase& c = GetParam();
    // For the NamedImplementation case this gives
    // {"servicesFacade":{"servicesConfig":{"cfgRole":"CoreTests.Cfg.Other"}}}.
    TestCore test("CoreTests.Cfg", std::string(R"({"servicesFacade":{"servicesConfig":{"cfgRole":")") +
                                       c.configured + R"("}}})");
    CoreInitializer core(&test.facade);
    // True for the refused names as well: a wrong name logs an error and drops the role, but does
    // not fail the core.
    EXPECT_EQ(Start(core), true);
    const Names created = Only("create ");
    // Tests the first character, so an empty string means no service for the role. Later is still
    // created then, because a role that fell away gives it nothing to wait for.
    if (*c.serves)
        EXPECT_THAT(created, ElementsAre(c.serves, "CoreTests.Cfg.Later"));
    else
        EXPECT_THAT(created, ElementsAre("CoreTests.Cfg.Later"));
    if (*c.error)
        EXPECT_TRUE(log.contains(c.error)) << c.error;
    else
        EXPECT_EQ(log.count(Palvorn::FilteredLogger::Severity::Error), 0u)
            << ::testing::PrintToString(log.messages());
    // The lookup leaves the property at the role's key.
    EXPECT_NE(test.config->GetProperty("servicesFacade/servicesConfig/cfgRole"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConfiguredRoleTest,
    ::testing::Values(
        RoleCase{"EmptyUsesTheDefault", "", "CoreTests.Cfg.Default", ""},
        RoleCase{"NamedImplementation", "CoreTests.Cfg.Other", "CoreTests.Cfg.Other", ""},
        RoleCase{
            "UnknownNameDropsTheRoleDespiteADefault", "CoreTests.Cfg.Missing", "",
            "The reflected type CoreTests.Cfg.Missing was not found in Assembly. This might have happened "
            "because of namespace change. Please verify your 'Services Facade Config'"},
        RoleCase{"ATypeThatIsNotTheRoleIsRefusedBeforeUse", "CoreTests.Cfg.NotAHandler", "",
                 "'CoreTests.Cfg.NotAHandler' is not an implementation of 'CoreTests.Cfg.IRole'. Invalid "
                 "'Services "
                 "Facade Config'."},
        RoleCase{"AServiceOfAnotherRoleIsRefusedBeforeUse", "CoreTests.Cfg.Later", "",
                 "'CoreTests.Cfg.Later' is not an implementation of 'CoreTests.Cfg.IRole'. Invalid 'Services "
                 "Facade "
                 "Config'."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreInitializerTest, AFailingRoleFailsTheStartUnlessItsTypeIsIgnored) {
    Behaviours()["CoreTests.Cfg.Failing"].succeed = false;
    // Only a fragment without the outer braces, so the second configuration can append the ignored
    // types after it inside the same object.
    const std::string choose = R"("servicesConfig":{"cfgRole":"CoreTests.Cfg.Failing"})";
    {
        TestCore test("CoreTests.Cfg", "{\"servicesFacade\":{" + choose + "}}");
        CoreInitializer core(&test.facade);
        EXPECT_EQ(Start(core), false);
        EXPECT_TRUE(log.contains(
            "Core initialization failed. Service that failed to initialize is 'CoreTests.Cfg.Failing'"));
        // Later must not appear, because it starts after the role whose service failed.
        EXPECT_THAT(Only("init "), ElementsAre("CoreTests.Cfg.Failing"));
    }
    Events().clear();
    // The same failure happens again, but now its type is listed as ignored, so the start goes on
    // to Later and reports success.
    TestCore test("CoreTests.Cfg", "{\"servicesFacade\":{" + choose +
                                       R"(,"ignoredInitializationFailureTypes":["CoreTests.Cfg.Failing"]}})");
    CoreInitializer core(&test.facade);
    EXPECT_EQ(Start(core), true);
    EXPECT_THAT(Only("init "), ElementsAre("CoreTests.Cfg.Failing", "CoreTests.Cfg.Later"));
    // The failed service is not initialised: asked to stop, it still reports back, so the
    // teardown completes.
    bool done = false;
    core.Deinitialize([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_THAT(Only("deinit "), ElementsAre("CoreTests.Cfg.Later"));
    EXPECT_TRUE(
        log.contains("Cannot deinitialize service of type 'CoreTests.Cfg.Failing'. It is not initialized."));
}

TEST_F(CoreInitializerTest, TheRemoteConfigHandlerNameMayOnlySelectAHandler) {
    for (const auto& [name, created] : std::vector<std::pair<std::string, bool>>{
             {"CoreTests.Cfg.NotAHandler", false}, {"CoreTests.Cfg.Handler", true}}) {
        Events().clear();
        log.Clear();
        TestCore test("CoreTests.Cfg",
                      R"({"servicesFacade":{"remoteConfigHandlerTypeName":")" + name + R"("}})");
        test.AddSlot<Palvorn::IRemoteConfigHandler>("RemoteConfigHandler");
        CoreInitializer core(&test.facade);
        // Both names lead to a successful start. A name that is not a handler is logged and
        // ignored, leaving the core without a handler.
        EXPECT_EQ(Start(core), true);
        EXPECT_EQ(core.RemoteConfigHandler() != nullptr, created) << name;
        EXPECT_EQ(test.slots["RemoteConfigHandler"].HasValue(), created) << name;
        // The expected value is !created, so the message must appear for the wrong type and must
        // be absent for the real handler.
        EXPECT_EQ(
            log.contains(
                "'CoreTests.Cfg.NotAHandler' is not an implementation of 'Palvorn.IRemoteConfigHandler'. "
                "Invalid 'Services Facade Config'."),
            !created)
            << name;
        bool done = false;
        core.Deinitialize([&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_EQ(Only("handler ").size(), created ? 2u : 0u);
    }
}

TEST_F(CoreInitializerTest, AWaitingStartGoesOnWithTheHandlersAnswerOrAfterTheTimeLimitAndFailsWhenItRaises) {
    // Marks the test's thread as the main one, so that the handler's call from its worker thread
    // goes into the queue and waits there for the pump.
    Palvorn::Utilities::ThreadUtility::SetMainThreadId();
    enum class Answer { FromAnotherThread, Never, Raises };
    for (const Answer answer : {Answer::FromAnotherThread, Answer::Never, Answer::Raises}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Reset();
        log.Clear();
        // The held callback is a static of the handler, so it is emptied for the new round. When
        // it is found set further down, this round must have set it.
        CfgAwaitedHandler::Held() = nullptr;
        Behaviours()[CfgAwaitedHandler::kName].reportLater = answer == Answer::Never;
        Behaviours()[CfgAwaitedHandler::kName].throwOnInitialize = answer == Answer::Raises;
        TestCore test("CoreTests.Cfg", std::string(R"({"servicesFacade":{"waitForRemoteConfig":true,)") +
                                           R"("remoteConfigHandlerTypeName":")" + CfgAwaitedHandler::kName +
                                           R"("}})");
        test.AddSlot<Palvorn::IRemoteConfigHandler>("RemoteConfigHandler");
        // As the core's own facade: its services' host, which drains the queue, does not exist yet.
        test.facade.pumpMainThread = [] { Palvorn::Utilities::ThreadUtility::InvokeAwaitingCallbacks(); };
        CoreInitializer core(&test.facade);

        if (answer == Answer::Raises) {
            EXPECT_EQ(Start(core), false);
            EXPECT_TRUE(log.contains("Core initialization failed: no patch key"));
            EXPECT_TRUE(log.contains("'Core' initialization finished with failure."));
            EXPECT_THAT(Only("create "), IsEmpty());
            EXPECT_FALSE(core.IsInitializing());
            // The failed start left nothing running, so the checks of a started core and the
            // teardown below do not apply.
            continue;
        }
        EXPECT_EQ(Start(core), std::nullopt);
        EXPECT_THAT(Only("create "), IsEmpty());  // nothing is discovered while the core waits
        if (answer == Answer::FromAnotherThread) {
            // One frame is enough, because the answer was already in the queue when Start
            // returned.
            engine_.RunFrame(1.0 / 60);
            EXPECT_EQ(result, true);
            EXPECT_FALSE(log.contains("No remote config within"));
        } else {
            // The limit is 10 seconds, as the expected message says. After 9.5 seconds the core
            // must still wait, and the further second takes it to 10.5, past the limit.
            engine_.RunFor(CoreInitializer::kRemoteConfigWaitSeconds - 0.5);
            EXPECT_EQ(result, std::nullopt);
            engine_.RunFor(1.0);
            EXPECT_EQ(result, true);
            EXPECT_TRUE(log.contains("No remote config within 10 s. Initializing Core without it."));
            // A late answer only finds the core up: nothing is discovered twice.
            const Names started = Started();
            // An assertion and not an expectation, since calling an empty std::function on the
            // next line would throw.
            ASSERT_TRUE(CfgAwaitedHandler::Held());
            CfgAwaitedHandler::Held()();
            EXPECT_EQ(Started(), started);
        }
        EXPECT_EQ(Events().front(), "handler wait");
        EXPECT_THAT(Started(), ::testing::Contains("CoreTests.Cfg.Default"));
        bool done = false;
        core.Deinitialize([&] { done = true; });
        EXPECT_TRUE(done);
    }
}

}  // namespace
