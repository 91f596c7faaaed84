#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

// A component on a game object. Lifecycle callbacks, in the order the engine calls them:
// Awake (when its object is first active), OnEnable (each time it becomes enabled and active),
// Start (once, before its first Update, in the first frame it is active), Update, LateUpdate,
// OnDisable, OnDestroy; plus OnApplicationPause/Focus/Quit.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void setName(std::string n) override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enableCalled_; }

    // Forwarded to the object; defined in GameObject.h (include it to call them).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Waiting routines. Starting one on an inactive object logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Type name for dumps; components may override with a friendlier one.
    virtual std::string typeName() const;

protected:
    Component() = default;
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    size_t updateIndex_ = 0;
    int routineCount_ = 0;  // its routines still in the scheduler: most components have none
};

// Engine naming for scripts.
using Behaviour = Component;
using MonoBehaviour = Component;

}  // namespace engine
