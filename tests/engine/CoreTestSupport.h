#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"

namespace coretest {

using Trace = std::vector<std::string>;

// Records every callback as "tag.Callback"; optional actions run inside the callbacks.
class Probe : public engine::Component {
public:
    Probe(Trace& trace, std::string tag) : trace_(&trace), tag_(std::move(tag)) {}

    std::function<void()> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    int value = 0;  // a field set before Awake in batch tests
    int awakeValue = -1;

    void Awake() override {
        Rec("Awake");
        awakeValue = value;
        if (onAwake) onAwake();
    }
    void OnEnable() override {
        Rec("OnEnable");
        if (onEnable) onEnable();
    }
    void Start() override {
        Rec("Start");
        if (onStart) onStart();
    }
    void Update() override {
        Rec("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        Rec("LateUpdate");
        if (onLateUpdate) onLateUpdate();
    }
    void OnDisable() override {
        Rec("OnDisable");
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        Rec("OnDestroy");
        if (onDestroy) onDestroy();
    }
    void OnApplicationPause(bool paused) override { Rec(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Rec(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Rec("Quit"); }

    const std::string& tag() const { return tag_; }
    void Rec(const std::string& what) { trace_->push_back(tag_ + "." + what); }

private:
    Trace* trace_;
    std::string tag_;
};

// One engine per case with a manual clock; console lines are captured and kept off stderr.
class CoreTest : public ::testing::Test {
protected:
    void Frame(int n = 1) { engine_.RunFrames(n, 1.0 / 60.0); }
    engine::SceneManager& scenes() { return engine_.scenes(); }

    Probe* AddProbe(engine::GameObject* go, const std::string& tag) {
        return go->AddComponent<Probe>(trace, tag);
    }
    // A new object holding one probe, optionally under a parent.
    Probe* MakeProbe(const std::string& tag, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(tag, parent ? parent->transform() : nullptr);
        return AddProbe(go, tag);
    }
    // The trace lines of one tag, or only those of the given callbacks.
    Trace Only(const std::string& what) const {
        Trace out;
        for (auto& l : trace)
            if (l.size() > what.size() && l.compare(l.size() - what.size(), what.size(), what) == 0 &&
                l[l.size() - what.size() - 1] == '.')
                out.push_back(l);
        return out;
    }
    Trace TakeTrace() {
        Trace t;
        t.swap(trace);
        return t;
    }

    struct Mute {
        Mute() { engine::Debug::SetEchoToStderr(false); }
        ~Mute() { engine::Debug::SetEchoToStderr(true); }
    } mute_;
    // Both outlive the engine: its teardown still logs and calls the probes.
    engine::LogCapture log_;
    Trace trace;
    engine::Engine engine_;
};

}  // namespace coretest
