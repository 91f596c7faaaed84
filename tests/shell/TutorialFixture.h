/*
 * Sets the stage for the tutorial controller's tests: fake components that offer procedures and
 * events by name, UI elements that write down what they are told, and a test base that owns the
 * engine. Clients and elements of one test append to the same call list, so its order is the order
 * in which they were driven. The builders assign an object's fields between the start and end of a
 * lifecycle batch. A trigger or client gets its id from the proxy added beside it, not from
 * itself. Class-wide state outlives a test, so it is reset both before and after.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/attribution/AttributionClient.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialController.h"
#include "shell/tutorial/TutorialStep.h"
#include "shell/tutorial/TutorialTarget.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shell/tutorial/TutorialUIElement.h"

namespace tutorialtest {

using Calls = std::vector<std::string>;

// Offers the named procedures; each run is noted as "tag.name".
class FixtureClient : public engine::Component, public tolvanne::ITutorialClient {
public:
    Calls* calls = nullptr;
    std::string tag;
    std::vector<std::string> names;
    void GetTutorialProcedures(Procedures& procedures) override {
        // The name is captured by value, so the procedure stays valid after the loop, while the
        // call list and tag are read through the component when it runs. Both the component and
        // the list must still exist then.
        for (const std::string& name : names)
            procedures[name] = [this, name] { calls->push_back(tag + "." + name); };
    }
};

// Offers the named events; a fire calls the listeners subscribed to it at that moment. While
// leaky, unsubscribing removes nothing (as a component that keeps one handler slot for several
// events may do).
class FixtureTrigger : public engine::Component, public tolvanne::ITutorialTrigger {
public:
    std::vector<std::string> names;
    std::map<std::string, std::vector<Listener>> listeners;
    bool leaky = false;
    void GetEventRegistrationProcedures(Procedures& table) override {
        for (const std::string& name : names)
            table[name] = [this, name](const Listener& l) { listeners[name].push_back(l); };
    }
    // One call takes away one subscription, the latest that compares equal. A listener subscribed
    // twice therefore needs two calls, and an unknown listener changes nothing.
    void GetEventDeregistrationProcedures(Procedures& table) override {
        for (const std::string& name : names)
            table[name] = [this, name](const Listener& l) {
                // Read when the procedure runs, so a test may set the flag after the table has
                // been handed out.
                if (leaky) return;
                auto& list = listeners[name];
                // Counts down without wrapping the unsigned index: a size of 3 visits 2, 1, 0 and
                // an empty list skips the body.
                for (auto i = list.size(); i-- > 0;)
                    if (list[i] == l) {
                        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                        return;
                    }
            };
    }
    void Fire(const std::string& name) {
        // A listener may unsubscribe while it is being called, which would erase from the list
        // being walked. The copy keeps the loop valid, and a listener removed during the fire is
        // still called this once. An event nobody subscribed to gives an empty copy.
        const auto copy = listeners[name];
        for (const auto& l : copy)
            if (l && *l) (*l)();
    }
    // The lookup inserts an empty list for an unknown name, so the answer is 0 and the method
    // cannot be const.
    std::size_t Subscribed(const std::string& name) { return listeners[name].size(); }
};

// Notes what the engine shows and hides: "tag.Show(target object, settings kind)", "tag.Hide".
class RecordingElement : public tolvanne::TutorialUIElement {
public:
    Calls* calls = nullptr;
    std::string tag;
    void Show(engine::GameObject* target, engine::Vector3,
              const tolvanne::TutorialUIElementSettings& settings, bool tapToContinue) override {
        // A pointer cast gives null for another type, so the chain falls through to the settings
        // kind that matches.
        const char* kind = dynamic_cast<const tolvanne::TutorialPointerSettings*>(&settings)     ? "pointer"
                           : dynamic_cast<const tolvanne::TutorialVignetteSettings*>(&settings)  ? "vignette"
                           : dynamic_cast<const tolvanne::TutorialTextCloudSettings*>(&settings) ? "textCloud"
                                                                                                 : "other";
        // With tag "pointer", a target named "Button", pointer settings and tapToContinue this
        // appends "pointer.Show(Button,pointer,tap)". Tests compare the whole text, so its format
        // is part of the contract.
        calls->push_back(tag + ".Show(" + (target ? target->name() : "null") + "," + kind +
                         (tapToContinue ? ",tap" : "") + ")");
    }
    void Hide() override { calls->push_back(tag + ".Hide"); }
};

// One engine, clean class-wide tables, the analytics channels watched, console lines captured.
class TutorialFixture : public ::testing::Test {
protected:
    using Controller = tolvanne::TutorialController;
    using Step = tolvanne::TutorialStep;

    TutorialFixture() {
        engine::Debug::SetEchoToStderr(false);
        Controller::ResetForTesting();
        tolvanne::SaveLoadManager::ResetSharedState();
        engine::AttributionClient::Reset();
        // The watch takes the config in its constructor, so the asset and both flags come first.
        config = e.CreateAsset<tolvanne::DTDAnalyticsConfig>("DTDAnalyticsConfig");
        config->configData.custom = true;
        config->configData.tutorial = true;
        watch = std::make_unique<boardtest::AnalyticsWatch>(e, config);
    }
    ~TutorialFixture() override {
        // The watch goes first, ahead of the resets, while the engine and config it was built from
        // still exist. Members are destroyed only after this body.
        watch.reset();
        Controller::ResetForTesting();
        tolvanne::SaveLoadManager::ResetSharedState();
        engine::AttributionClient::Reset();
    }

    // Both helpers step at a fixed 1/60 of a second: this one counts frames, the next one takes a
    // duration.
    void Frame(int n = 1) { e.RunFrames(n, 1.0 / 60.0); }
    void Seconds(double s) { e.RunFor(s, 1.0 / 60.0); }

    // The tag names the object and prefixes its calls: tag "A" with procedure "Open" gives object
    // "ClientA" and the entry "A.Open".
    FixtureClient* Client(int id, std::vector<std::string> names, const std::string& tag) {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Client" + tag);
        auto* client = go->AddComponent<FixtureClient>();
        client->calls = &calls;
        client->tag = tag;
        client->names = std::move(names);
        go->AddComponent<tolvanne::TutorialClientProxy>()->id = id;
        e.EndLifecycleBatch();
        return client;
    }
    // The names are the events on offer. A step that asks this trigger for another event cannot be
    // armed.
    FixtureTrigger* Trigger(int id, std::vector<std::string> names, const std::string& tag = "T") {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Trigger" + tag);
        auto* trigger = go->AddComponent<FixtureTrigger>();
        trigger->names = std::move(names);
        go->AddComponent<tolvanne::TutorialTriggerProxy>()->id = id;
        e.EndLifecycleBatch();
        return trigger;
    }
    tolvanne::TutorialTarget* Target(int id, const std::string& name) {
        e.BeginLifecycleBatch();
        auto* target = engine::GameObject::Create(name)->AddComponent<tolvanne::TutorialTarget>();
        target->targetID = id;
        e.EndLifecycleBatch();
        return target;
    }
    // The id is what a record stores and the name is what the log lines show, so tests check the
    // two separately.
    Step* MakeStep(const std::string& name, int id) {
        Step* step = e.CreateAsset<Step>(name);
        step->id = id;
        return step;
    }
    // A controller as the scene builds it, with recording elements unless told otherwise.
    Controller* MakeController(std::vector<Step*> linear, std::vector<Step*> nonLinear = {},
                               bool elements = true) {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("TutorialController");
        auto* c = go->AddComponent<Controller>();
        c->analyticsConfig = config;
        // A null step is kept as an entry, so the later steps hold their index and a test can
        // leave a gap on purpose.
        for (Step* s : linear) c->tutorialStepsLinear.emplace_back(s);
        for (Step* s : nonLinear) c->tutorialStepsNonLinear.emplace_back(s);
        // Without elements the four slots stay as the controller made them, and the call list gets
        // no Show or Hide entries from here.
        if (elements) {
            c->pointer = Element(go, "pointer");
            c->pointerNL = Element(go, "pointerNL");
            c->vignette = Element(go, "vignette");
            c->textCloud = Element(go, "textCloud");
        }
        // The proxy sits on the controller's own object, so destroying that object removes both
        // together.
        auto* proxy = go->AddComponent<tolvanne::SaveLoadProxy>();
        proxy->saveClientIDCloud = 181;
        proxy->priority = 10;
        c->saveLoadProxy = proxy;
        e.EndLifecycleBatch();
        return c;
    }
    // Returns the text the controller would save next. Tests compare it character by character,
    // key order included.
    std::string Capture(Controller* c) {
        std::string buffer;
        c->CaptureCloudState(buffer);
        return buffer;
    }
    // The tutorial-step reports of the custom-event client, in order.
    std::vector<std::int64_t> TutorialReports() {
        std::vector<std::int64_t> out;
        for (const auto& record : engine::DTDAnalytics::Snapshot().recent) {
            if (record->report != "tutorial") continue;
            // A "step" value held as another type than a 64-bit integer is left out of the result,
            // so a missing report may also mean a changed type.
            for (const auto& entry : record->parameters.entries())
                if (entry.key == "step")
                    if (const auto* v = std::get_if<std::int64_t>(&entry.value)) out.push_back(*v);
        }
        return out;
    }
    // Lines of the tutorial's log, with the colour tag taken off.
    std::vector<std::string> TutorialLines() const {
        std::vector<std::string> out;
        const std::string tag = "<color=blue>[Tutorial]</color> ";
        // Searching backwards from position 0 can match only there, which makes this a starts-with
        // test.
        for (const std::string& m : log.messages())
            if (m.rfind(tag, 0) == 0) out.push_back(m.substr(tag.size()));
        return out;
    }
    // Counts whole lines, not parts of them: "Starting nonlinear step Chest" does not count a line
    // for "ChestInfo".
    std::size_t Count(const std::string& line) const {
        const auto lines = TutorialLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // The error lines so far, but the save manager's (the fixture runs without one).
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> out;
        for (const auto& entry : log.entries())
            if (entry.type == engine::LogType::Error && entry.message.rfind("[SaveLoader]", 0) != 0)
                out.push_back(entry.message);
        return out;
    }
    std::size_t ErrorCount() const { return ErrorLines().size(); }
    // Joined into one text so that a failed count can print the lines behind it.
    std::string Errors() const {
        std::string out;
        for (const auto& line : ErrorLines()) out += line + "\n";
        return out;
    }
    std::size_t CallCount(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    // Declared first and so destroyed last, after the log capture and the watch.
    engine::Engine e;
    engine::LogCapture log;
    Calls calls;
    tolvanne::DTDAnalyticsConfig* config = nullptr;
    std::unique_ptr<boardtest::AnalyticsWatch> watch;

private:
    // Makes a child of the controller's object. It is called inside the batch that MakeController
    // opens, so the list and tag are set before that batch ends.
    RecordingElement* Element(engine::GameObject* go, const std::string& tag) {
        auto* element = engine::GameObject::Create(tag, go->transform())->AddComponent<RecordingElement>();
        element->calls = &calls;
        element->tag = tag;
        return element;
    }
};

}  // namespace tutorialtest
