/*
 * Drives the filtered logger from configuration to output and checks what arrives at the end. A
 * test registers the reflected types, adds TestConfig objects to a Logger, logs, and then reads
 * one of two sinks: the Lines() vector, which CaptureOutput fills, or an engine::LogCapture that
 * watches the engine console. A TestConfig names its output by reflected type, so the types are
 * registered before AddConfig is called. Lines() is static and outlives a test, which is why the
 * fixture empties it. The tests on the static Log class share one logger across the process, so a
 * configuration added there is taken out again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "services/logging/CallSite.h"
#include "services/logging/Log.h"
#include "services/logging/Logger.h"
#include "services/logging/OrvaneOutput.h"
#include "services/utilities/ReflectionUtility.h"

using namespace Palvorn::FilteredLogger;
using Palvorn::Utilities::TypeOf;

namespace LoggerTests {

// One delivered message as the output saw it. `output` holds just the address of the receiving
// object, enough to tell whether two configurations share an output; it is compared, not
// dereferenced.
struct Line {
    std::string message;
    Severity severity;
    std::uint32_t priority;
    const void* output;
};
// A common place to write for outputs that the logger makes from a type, since the test holds no
// pointer to them.
std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
}

// Appends to Lines() instead of printing. A configuration reaches it through its reflected type,
// so it has to be registered in RegisterTypes.
class CaptureOutput : public Output::ILoggerOutput {
public:
    // Drops the context object and forwards, so either overload leaves exactly one Line.
    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object*) override {
        Log(message, priority, severity);
    }
    // Copies the view into a std::string, because the characters behind a string_view need not
    // outlive the call, while Lines() is read afterwards.
    void Log(std::string_view message, std::uint32_t priority, Severity severity) override {
        Lines().push_back({std::string(message), severity, priority, this});
    }
};
// Adds no behaviour: being a distinct type is enough, since outputs are shared per provider type.
class OtherCaptureOutput : public CaptureOutput {};
// Registered without ILoggerOutput, so a configuration that names it as provider asks for
// something that cannot serve as an output.
class NotAnOutput {};

// Configuration whose answers are public fields, to be set before it is handed to AddConfig. As
// constructed it has no category list, accepts every severity and delivers to CaptureOutput.
class TestConfig : public ILoggerOutputConfig {
public:
    // An empty optional means no list at all, so Categories() returns null; a present but empty
    // vector would give a non-null pointer.
    std::optional<std::vector<CategoryConfig>> categories;
    Severity filter = EverySeverity;
    const Palvorn::Utilities::Type* provider = TypeOf<CaptureOutput>();
    // While true, the built-in console configuration gives way as long as this one is registered,
    // so messages land in Lines() and the console capture stays empty.
    bool disable = true;

    const std::vector<CategoryConfig>* Categories() const override {
        // Points into this object: the result holds only while the configuration lives and
        // `categories` is not reassigned.
        return categories ? &*categories : nullptr;
    }
    Severity TypeFilter() const override { return filter; }
    const Palvorn::Utilities::Type* OutputProviderType() const override { return provider; }
    bool DisableBuiltInOutput() const override { return disable; }
};

// Callback for ReflectionUtility::AddModule. OtherCaptureOutput reaches ILoggerOutput through its
// Base link to CaptureOutput, whereas NotAnOutput gets no link at all.
void RegisterTypes(Palvorn::Utilities::TypeRegistrar& r) {
    r.Class<CaptureOutput>().Implements<Output::ILoggerOutput>();
    r.Class<OtherCaptureOutput>().Base<CaptureOutput>();
    r.Class<NotAnOutput>();
    r.Class<TestConfig>().Implements<ILoggerOutputConfig>();
}

// Builds a category entry. Minimum 0 and every severity reject nothing by themselves, so a test
// spells out only the limit it is about.
CategoryConfig Entry(std::string category, std::uint32_t minimumPriority = 0,
                     Severity filter = EverySeverity) {
    CategoryConfig c;
    c.category = std::move(category);
    c.minimumPriority = minimumPriority;
    c.logTypeFilter = filter;
    return c;
}

}  // namespace LoggerTests

// Callers whose namespace, type and method become the categories.
namespace Palvorn {
// Logs from inside a named type, so the call site describes this method as Palvorn,
// ActivityService and Enter. Renaming any of the three changes the categories that the entries
// below have to match.
struct ActivityService {
    static void Enter(Logger& logger, std::uint32_t priority) {
        logger.Log("enter", priority, Severity::Info);
    }
};
// Shares only the namespace with ActivityService, which lets a test tell a namespace entry from a
// type entry.
struct OtherService {
    static void Run(Logger& logger, std::uint32_t priority) { logger.Log("run", priority, Severity::Info); }
};
// A template caller: its call site is expected to read Palvorn.Cache.Here, with the template
// argument left out.
template <class T>
struct Cache {
    static CallSite Here() { return CallSite(); }
};
}  // namespace Palvorn
struct NoNamespace {
    static void Run(Logger& logger) { logger.Log("plain", 0, Severity::Info); }
};

namespace {

using LoggerTests::Entry;
using LoggerTests::Lines;
using LoggerTests::TestConfig;

// gtest builds a new fixture object for each test, so configurations added to `logger` go away
// with it.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        // Runs again for each test while the registry itself stays, so adding the same module
        // repeatedly has to be tolerated.
        Palvorn::Utilities::ReflectionUtility::AddModule("LoggerTests", &LoggerTests::RegisterTypes);
        Lines().clear();
    }
    // Registers a configuration and returns it, since RemoveConfig and the identity checks work on
    // its address. The fields are filled before AddConfig because the logger derives its own
    // record from them at that point, with sorted categories and the duplicate warning.
    std::shared_ptr<TestConfig> Add(std::optional<std::vector<CategoryConfig>> categories = std::nullopt,
                                    Severity filter = EverySeverity) {
        auto c = std::make_shared<TestConfig>();
        c->categories = std::move(categories);
        c->filter = filter;
        logger.AddConfig(c);
        return c;
    }
    // Copies the texts in arrival order, so one comparison covers content, count and sequence.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& l : Lines()) out.push_back(l.message);
        return out;
    }
    // Declared before `logger`, hence constructed first and destroyed last: the capture covers the
    // logger's whole life.
    engine::LogCapture console;
    Logger logger;
};

// Before any AddConfig, DefaultOutputConfiguration() is null although messages already reach the
// engine console. Callers must not take that null to mean that nothing is printed.
TEST_F(LoggerTest, BuiltInConfigurationPrintsEverythingToTheEngineConsole) {
    EXPECT_TRUE(logger.AutogenerateCategories());
    EXPECT_EQ(logger.DefaultOutputConfiguration(), nullptr);
    logger.Log("info", 0, Severity::Info);
    logger.Log("warning", 1000, Severity::Warning);
    // 4000000000 does not fit a signed 32-bit integer (maximum 2147483647), so this line also
    // holds the priority to its unsigned type.
    logger.Log("error", 4000000000u, Severity::Error);
    // A message of severity None is dropped even by an output that accepts the other three.
    logger.Log("nothing", 0, Severity::None);
    EXPECT_EQ(console.messages(), (std::vector<std::string>{"info", "warning", "error"}));
    EXPECT_EQ(console.count(engine::LogType::Log), 1u);
    EXPECT_EQ(console.count(engine::LogType::Warning), 1u);
    EXPECT_EQ(console.count(engine::LogType::Error), 1u);
}

// Each row registers one mask, logs one message and unregisters again, so the outcome depends on
// that mask alone. The last two rows obtain the mask from three flags, once as separate arguments
// and once as a list.
TEST_F(LoggerTest, SeverityMaskFilters) {
    struct Case {
        Severity mask, severity;
        bool shown;
    } cases[] = {
        {Severity::Info, Severity::Info, true},
        {Severity::Info, Severity::Warning, false},
        {Severity::Warning | Severity::Error, Severity::Error, true},
        {Severity::Warning | Severity::Error, Severity::Info, false},
        {Severity::None, Severity::Error, false},
        {EverySeverity, Severity::Warning, true},
        {CategoryConfig::EvaluateSeverityFilter(true, false, true), Severity::Error, true},
        {CategoryConfig::EvaluateSeverityFilter({false, true, false}), Severity::Info, false},
    };
    for (const Case& c : cases) {
        Lines().clear();
        auto config = Add(std::nullopt, c.mask);
        logger.Log("m", 7, c.severity);  // no entries: any priority passes
        EXPECT_EQ(Lines().size(), c.shown ? 1u : 0u)
            << static_cast<int>(c.mask) << " " << static_cast<int>(c.severity);
        // Without this an earlier mask would keep accepting: the Info mask of the first row would
        // let the Info message of the fourth row through, giving one line where none is expected.
        logger.RemoveConfig(config.get());
    }
    // A list of two flags instead of three yields None, a mask that lets nothing pass.
    EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter({true, true}), Severity::None);
    // The built-in output returns after each removal, but every message was logged while a
    // disabling configuration was registered, so the console saw none.
    EXPECT_TRUE(console.messages().empty());
}

// A call site offers several categories, from the namespace down to the method, and the longest
// one that has an entry decides alone. Enter at priority 0 would fail the Palvorn minimum of 5,
// but it is judged by the Palvorn.ActivityService entry with minimum 0.
TEST_F(LoggerTest, TheDeepestMatchingCategoryDecides) {
    if (!Palvorn::FilteredLogger::kCallSitesHaveQualifiedNames)
        GTEST_SKIP() << "this compiler's call sites do not name their namespace and type";
    Add(std::vector<CategoryConfig>{Entry("Palvorn", 5), Entry("Palvorn.ActivityService", 0)});
    Palvorn::ActivityService::Enter(logger, 0);  // Palvorn.ActivityService wins over Palvorn
    Palvorn::OtherService::Run(logger, 4);       // only Palvorn matches: below its minimum
    // The minimum is inclusive: 5 passes an entry that asks for 5.
    Palvorn::OtherService::Run(logger, 5);
    NoNamespace::Run(logger);  // matches no entry: accepted whatever its priority
    EXPECT_EQ(Messages(), (std::vector<std::string>{"enter", "run", "plain"}));
    // Both calls to Run log the same text, so only the priority shows that the one at 5 got
    // through and not the one at 4.
    EXPECT_EQ(Lines()[1].priority, 5u);
}

// An entry may name a single method. Its Error-only mask refuses the Info message from Run, while
// CallSite::Named gives the second message the same category from here, so the two differ in
// severity and not in category.
TEST_F(LoggerTest, CategoryEntryMaskAppliesToItsCategory) {
    if (!Palvorn::FilteredLogger::kCallSitesHaveQualifiedNames)
        GTEST_SKIP() << "this compiler's call sites do not name their namespace and type";
    Add(std::vector<CategoryConfig>{Entry("Palvorn.OtherService.Run", 0, Severity::Error)});
    Palvorn::OtherService::Run(logger, 0);
    logger.Log("error", 0, Severity::Error, CallSite::Named("Palvorn.OtherService.Run"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"error"}));
}

// With category generation off the entry has nothing to match. Run logs Info at priority 0, which
// would fail both the entry's minimum of 5 and its Error mask, yet it is printed because the
// configuration's own filter accepts every severity.
TEST_F(LoggerTest, WithoutAutomaticCategoriesOnlyMasksFilter) {
    Add(std::vector<CategoryConfig>{Entry("Palvorn", 5, Severity::Error)});
    // Set after the configuration is in: the switch acts on messages, not just on configurations
    // added later.
    logger.SetAutogenerateCategories(false);
    Palvorn::OtherService::Run(logger, 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"run"}));
}

// Feeds the parser fixed signatures in the forms compilers write, so these rows do not depend on
// the compiler in use. The live call sites are compared only where they carry qualified names.
TEST_F(LoggerTest, CategoriesComeFromTheCallersNamespaceTypeAndMethod) {
    struct Case {
        const char* function;
        std::vector<std::string> categories;
    } cases[] = {
        {"void Palvorn::ActivityService::Enter(int)",
         {"Palvorn", "Palvorn.ActivityService", "Palvorn.ActivityService.Enter"}},
        {"static std::map<int, U> Palvorn::X::Cache<T>::Get(U) [with U = double; T = int]",
         {"Palvorn", "Palvorn.X", "Palvorn.X.Cache", "Palvorn.X.Cache.Get"}},
        {"Palvorn::X::Service::Enter(int) const::<lambda(int)>",
         {"Palvorn", "Palvorn.X", "Palvorn.X.Service", "Palvorn.X.Service.Enter"}},
        {"bool Palvorn::Service::operator==(const Palvorn::Service&) const",
         {"Palvorn", "Palvorn.Service", "Palvorn.Service.operator=="}},
        {"void Palvorn::Service::operator()(int)",
         {"Palvorn", "Palvorn.Service", "Palvorn.Service.operator()"}},
        {"Palvorn::Service::Service()", {"Palvorn", "Palvorn.Service", "Palvorn.Service.Service"}},
        {"void {anonymous}::Helper::Run()", {"Helper"}},
        {"void NoNamespace::Run()", {"NoNamespace"}},
        {"void freeFunction()", {}},
        {"void Palvorn::FilteredLogger::Logger::AddConfig()", {}},
    };
    for (const Case& c : cases) {
        const CallSite::Method m = CallSite::ParseFunctionName(c.function);
        std::vector<std::string> categories;
        // `known` separates a free function, which ends with an empty list, from a type outside
        // any namespace, which still has one category.
        if (m.known && !m.ns.empty()) {
            std::string path = m.ns + "." + m.type + "." + m.method;
            // Each dot ends one prefix. For Palvorn.X.Service.Enter the loop adds Palvorn,
            // Palvorn.X and Palvorn.X.Service; the full path follows separately, since no dot
            // comes after the last part.
            for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1))
                categories.push_back(path.substr(0, dot));
            categories.push_back(path);
            // The logger's own methods are expected to carry no categories, so an entry for
            // Palvorn does not catch them.
            if (m.ns + "." + m.type == "Palvorn.FilteredLogger.Logger") categories.clear();
        } else if (m.known) {
            // Without a namespace the method is dropped as well: NoNamespace::Run gives just
            // NoNamespace. An anonymous namespace counts as none, so Helper stands alone.
            categories.push_back(m.type);
        }
        EXPECT_EQ(categories, c.categories) << c.function;
    }
    // The live call sites agree with the parsed names.
    if (!Palvorn::FilteredLogger::kCallSitesHaveQualifiedNames) return;
    EXPECT_EQ(Palvorn::Cache<int>::Here().Categories(),
              (std::vector<std::string>{"Palvorn", "Palvorn.Cache", "Palvorn.Cache.Here"}));
    // Named applies the same prefix rule to a dotted path, without a real caller behind it.
    EXPECT_EQ(CallSite::Named("Palvorn.A.B").Categories(),
              (std::vector<std::string>{"Palvorn", "Palvorn.A", "Palvorn.A.B"}));
}

TEST_F(LoggerTest, TypeWithoutNamespaceHasOnlyItsTypeAsCategory) {
    if (!Palvorn::FilteredLogger::kCallSitesHaveQualifiedNames)
        GTEST_SKIP() << "this compiler's call sites do not name their namespace and type";
    Add(std::vector<CategoryConfig>{Entry("NoNamespace.Run", 0, Severity::None)});
    NoNamespace::Run(logger);  // the type-and-method entry never matches
    // Added next to the first configuration, not in its place. The first one accepts both messages
    // and this one refuses the second, which makes two lines in all.
    Add(std::vector<CategoryConfig>{Entry("NoNamespace", 0, Severity::None)});
    NoNamespace::Run(logger);  // second configuration rejects it; the first still prints
    EXPECT_EQ(Messages(), (std::vector<std::string>{"plain", "plain"}));
}

// Four entries carry two names, each twice. One warning lists both names once, and the registered
// record keeps 4 - 2 = 2 entries.
TEST_F(LoggerTest, DuplicateCategoriesWarnOnceAndTheFirstEntryWins) {
    if (!Palvorn::FilteredLogger::kCallSitesHaveQualifiedNames)
        GTEST_SKIP() << "this compiler's call sites do not name their namespace and type";
    Add(std::vector<CategoryConfig>{Entry("Palvorn.OtherService", 0, Severity::Error), Entry("Palvorn"),
                                    Entry("Palvorn.OtherService", 0, EverySeverity), Entry("Palvorn")});
    // Logged through the outputs registered so far: here the built-in engine console.
    ASSERT_EQ(console.count(engine::LogType::Warning), 1u);
    EXPECT_EQ(
        console.messages().at(0),
        "Output config 'LoggerTests.TestConfig' contains duplicate "
        "categories:\nPalvorn.OtherService\nPalvorn\n"
        "First found category will be used and duplicates will be removed. Remove duplicates from config to "
        "get rid of this warning.");
    // The newest registration stands at the end of the list.
    const auto registered = logger.OutputConfigurations().back();
    ASSERT_EQ(registered->sortedCategories.size(), 2u);
    EXPECT_EQ(registered->sortedCategories[0].category, "Palvorn.OtherService");
    Lines().clear();
    // The surviving Palvorn.OtherService entry is the first, with its Error mask, so this Info
    // message is refused. Had the later one with every severity been kept, a line would appear.
    Palvorn::OtherService::Run(logger, 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LoggerTest, ConfigurationsOfOneProviderTypeShareTheirOutput) {
    auto a = Add();
    auto b = Add();
    auto c = std::make_shared<TestConfig>();
    // Derived from CaptureOutput but a type of its own, so it receives a separate output object.
    c->provider = TypeOf<LoggerTests::OtherCaptureOutput>();
    logger.AddConfig(c);
    const auto list = logger.OutputConfigurations();
    // The built-in configuration is not counted, because the added ones disable it.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->output, list[1]->output);
    EXPECT_NE(list[0]->output, list[2]->output);
    logger.Log("x", 0, Severity::Info);
    // A shared output does not merge deliveries: three accepting configurations make three lines,
    // two of them from one object.
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0].output, Lines()[1].output);
}

TEST_F(LoggerTest, AddingTheSameConfigurationTwiceWarnsAndKeepsOne) {
    auto config = Add();
    // The warning passes through the logger itself, so it arrives in Lines() by way of the
    // configuration already registered.
    logger.AddConfig(config);
    EXPECT_EQ(logger.OutputConfigurations().size(), 1u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You are trying to load already loaded config."}));
    EXPECT_EQ(Lines()[0].severity, Severity::Warning);
}

TEST_F(LoggerTest, DisablingConfigurationReplacesTheBuiltInOneUntilRemoved) {
    auto keep = std::make_shared<TestConfig>();
    // Lets the built-in configuration stay, which is then reported as the default.
    keep->disable = false;
    logger.AddConfig(keep);
    EXPECT_EQ(logger.DefaultOutputConfiguration(), logger.BuiltInOutputConfiguration());
    auto disabling = Add();
    auto list = logger.OutputConfigurations();
    // Still two entries: `keep` and `disabling`, with the built-in one taken out.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->config, keep);
    EXPECT_EQ(logger.DefaultOutputConfiguration()->config, disabling);
    logger.RemoveConfig(disabling.get());
    list = logger.OutputConfigurations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], logger.BuiltInOutputConfiguration());  // back at the end
    EXPECT_EQ(logger.DefaultOutputConfiguration(), logger.BuiltInOutputConfiguration());
    logger.RemoveConfig(disabling.get());  // not registered any more: nothing happens
    EXPECT_EQ(logger.OutputConfigurations().size(), 2u);
}

// The text is built anew for each configuration that accepts the severity. Error passes both
// masks, hence 2 calls; Info passes neither, so the count stays at 2. A builder with side effects
// must allow for running zero or several times.
TEST_F(LoggerTest, BuilderRunsOncePerAcceptingOutput) {
    Add(std::nullopt, Severity::Error);
    Add(std::nullopt, Severity::Error | Severity::Warning);
    int calls = 0;
    const MessageBuilder builder = [&calls] {
        ++calls;
        return std::string("built");
    };
    logger.Log(builder, 0, Severity::Error);
    EXPECT_EQ(calls, 2);
    logger.Log(builder, 0, Severity::Info);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"built", "built"}));
}

TEST_F(LoggerTest, EngineConsoleOutputPrintsOnceWithOrWithoutContext) {
    // Has to outlive the uses of `object`, a raw pointer that the test does not delete and whose
    // id is read at the end.
    engine::Engine engine;
    engine::GameObject* object = engine::GameObject::Create("Target");
    Output::OrvaneOutput output;
    output.Log("no context", 0, Severity::Warning, nullptr);
    output.Log("with context", 0, Severity::Error, object);
    // All is not one of the single severities and prints nothing: three calls, two entries.
    output.Log("unknown severity", 0, Severity::All, object);
    const auto entries = console.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "no context");
    EXPECT_EQ(entries[0].contextInstanceId, 0);
    EXPECT_EQ(entries[1].contextInstanceId, object->GetInstanceID());
}

TEST_F(LoggerTest, UncreatableProviderLeavesTheLoggerUsable) {
    auto broken = std::make_shared<TestConfig>();
    broken->provider = TypeOf<LoggerTests::NotAnOutput>();
    // Keeps the built-in output, so that the message logged after the failure has somewhere to go.
    broken->disable = false;
    logger.AddConfig(broken);
    EXPECT_TRUE(console.contains("cannot be created as a logger output"));
    // Discards the error about the provider, so the exact comparison below sees only the new
    // message.
    console.clear();
    logger.Log("still here", 0, Severity::Info);
    EXPECT_EQ(console.messages(), (std::vector<std::string>{"still here"}));
}

// Works on the logger behind the static Log class, so an early exit before RemoveConfig would
// leave errorsOnly active for later tests.
TEST(LogFacade, ForwardsToTheProcessLoggerAndAnswersFilterQuestions) {
    engine::Debug::SetEchoToStderr(false);
    Palvorn::Utilities::ReflectionUtility::AddModule("LoggerTests", &LoggerTests::RegisterTypes);
    engine::LogCapture console;
    EXPECT_TRUE(Log::IsCreated());
    EXPECT_FALSE(Log::IsConstructing());
    Log::Info("facade info");
    Log::Warning([] { return std::string("built warning"); });
    Log::Error("facade error", 3u);
    EXPECT_EQ(console.messages(), (std::vector<std::string>{"facade info", "built warning", "facade error"}));

    // Not passed to AddConfig at all: asking about one configuration works from the object alone.
    TestConfig unregistered;
    EXPECT_TRUE(Log::CanDisplayLog(&unregistered, Severity::Info));
    auto errorsOnly = std::make_shared<TestConfig>();
    errorsOnly->filter = Severity::Error;
    errorsOnly->categories = std::vector<CategoryConfig>{Entry("Palvorn", 9, Severity::None)};
    Log::AddConfig(errorsOnly);
    // errorsOnly disables the built-in output, which leaves no configuration that takes a Warning.
    EXPECT_FALSE(Log::CanDisplayLog(Severity::Warning));
    EXPECT_TRUE(Log::CanDisplayLog(Severity::Error));  // category entries never apply here
    EXPECT_FALSE(Log::CanDisplayLog(errorsOnly.get(), 0, Severity::Info));
    Log::RemoveConfig(errorsOnly.get());
    // With errorsOnly gone the built-in output is back and accepts Info again.
    EXPECT_TRUE(Log::CanDisplayLog(Severity::Info));
}

}  // namespace

namespace {

// Counts its own conversions to text, which shows whether and how often a format was carried out.
struct Counted {
    // Static, so the count is right even if the conversion runs on a copy. The test resets it
    // before use.
    static inline int formatted = 0;
    std::string ToString() const {
        ++formatted;
        return "counted";
    }
};

TEST(MessageArgsText, FormatsWithTheCompositeRules) {
    engine::Debug::SetEchoToStderr(false);
    engine::LogCapture console;
    const std::string name = "Tree";
    const engine::FormatArg many[] = {1, 2, 3, 4};
    // Widths pad with blanks: {0,5} turns 42 into three blanks and 42, {1,-4} turns ab into ab and
    // two blanks, and {2:0.00} writes 1.5 as 1.50. Doubled braces become single only when there
    // are arguments, so the first row comes back unchanged.
    struct Case {
        MessageArgs args;
        const char* text;
    } cases[] = {
        {MessageArgs("plain {0} {{x}}"), "plain {0} {{x}}"},  // no arguments: the format itself
        {MessageArgs("type '{0}'", name), "type 'Tree'"},
        {MessageArgs("{1}-{0}", 1, 2), "2-1"},
        {MessageArgs("{0}{1}{2} {{ok}}", "a", 'b', 3), "ab3 {ok}"},
        {MessageArgs("[{0,5}] [{1,-4}] [{2:0.00}]", 42, "ab", 1.5), "[   42] [ab  ] [1.50]"},
        {MessageArgs("{3}{2}{1}{0}", std::span<const engine::FormatArg>(many)), "4321"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.args.GetMessage(), c.text);
    EXPECT_TRUE(console.entries().empty());

    MessageArgs unknownCount("{0} stays", 1);
    // A count of 5 with one real argument is not formatted at all; the format comes back with its
    // {0} in place.
    unknownCount.argsCount = 5;
    EXPECT_EQ(unknownCount.GetMessage(), "{0} stays");

    // An unclosed brace, index 1 with only argument 0 given, and a lone closing brace. In each
    // case the raw format is returned and one error is logged, so a broken format still delivers
    // its text.
    for (MessageArgs broken : {MessageArgs("{0", 1), MessageArgs("{1}", 1), MessageArgs("oops }", 1)}) {
        console.clear();
        EXPECT_EQ(broken.GetMessage(), std::string(broken.format));
        EXPECT_EQ(console.count(engine::LogType::Error), 1u);
        EXPECT_EQ(console.entries().size(), 1u);
    }
}

TEST_F(LoggerTest, FormatTextIsBuiltOnlyForAcceptingOutputs) {
    Add(std::nullopt, Severity::Error);
    Add(std::nullopt, Severity::Error);
    Counted counted;
    Counted::formatted = 0;
    // Formatting waits until a configuration has accepted the severity: Info costs 0 conversions,
    // and the Error call below costs 2, one per configuration, with no text reused between them.
    logger.LogFormat(MessageArgs("{0}!", counted), 0, Severity::Info);
    EXPECT_EQ(Counted::formatted, 0);
    logger.LogFormat(MessageArgs("{0}!", counted), 0, Severity::Error);
    EXPECT_EQ(Counted::formatted, 2);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"counted!", "counted!"}));
}

TEST(LogFacade, FormatForms) {
    engine::Debug::SetEchoToStderr(false);
    engine::LogCapture console;
    engine::Engine engine;
    engine::GameObject* object = engine::GameObject::Create("Context");
    Log::InfoFormat("one {0}", 1);
    // The u suffix matches the unsigned type of the priority, which stands before the format and,
    // where both are given, before the context object.
    Log::WarningFormat(7u, "two {0} {1}", 1, "b");
    Log::ErrorFormat(object, "three {0}{1}{2}", 'x', 2.5, true);
    Log::InfoFormat(1u, object, "many {0}{1}{2}{3}", 1, 2, 3, 4);
    // A vector is taken as the argument list itself and not as one argument: {1}{0} picks q, then
    // p.
    const std::vector<engine::FormatArg> array{"p", "q"};
    Log::WarningFormat("array {1}{0}", array);
    Log::ErrorFormat("broken {0", 1);
    const auto entries = console.entries();
    // Six calls make seven entries, because the broken format first logs an error and then its raw
    // text.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0].message, "one 1");
    EXPECT_EQ(entries[1].message, "two 1 b");
    EXPECT_EQ(entries[1].type, engine::LogType::Warning);
    EXPECT_EQ(entries[2].message, "three x2.5True");
    EXPECT_EQ(entries[2].contextInstanceId, object->GetInstanceID());
    EXPECT_EQ(entries[3].message, "many 1234");
    EXPECT_EQ(entries[4].message, "array qp");
    EXPECT_EQ(entries[5].type, engine::LogType::Error);  // the format error line
    EXPECT_EQ(entries[6].message, "broken {0");
}

}  // namespace
