#pragma once
#include <memory>
#include <string>

namespace engine {

enum class HideFlags : unsigned {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 4 | 16 | 32,
    HideAndDontSave = 1 | 4 | 8 | 16 | 32,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(HideFlags v, HideFlags f) {
    return (static_cast<unsigned>(v) & static_cast<unsigned>(f)) == static_cast<unsigned>(f);
}

// Base of everything the engine owns: game objects, components and data assets.
// Each has a stable instance id. Destroy is deferred to the end of the frame; after it,
// every Ref to the object reads as null.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const { return name_; }
    virtual void setName(std::string n) { name_ = std::move(n); }

    HideFlags hideFlags() const { return hideFlags_; }
    void setHideFlags(HideFlags f) { hideFlags_ = f; }

    // True once destroyed (the object may still be in memory while a caller holds it).
    bool destroyed() const { return !alive_; }
    // True from the Destroy call until the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    // Deferred to the end of the frame; a null object is ignored.
    static void Destroy(Object* obj);
    // At once (tests, teardown).
    static void DestroyImmediate(Object* obj);

    // Liveness token: expires when the object is destroyed.
    std::weak_ptr<void> lifetime() const { return alive_; }

protected:
    // Subclasses run their destroy callbacks and detach here; called once.
    virtual void DestroyNow() { MarkDestroyed(); }
    void MarkDestroyed() { alive_.reset(); }
    friend class Engine;

private:
    int instanceId_;
    std::string name_;
    HideFlags hideFlags_ = HideFlags::None;
    std::shared_ptr<int> alive_;
    bool destroyPending_ = false;
};

// True when the handle refers to a live object: the engine's "obj != null".
inline bool IsAlive(const Object* o) {
    return o != nullptr && !o->destroyed();
}

}  // namespace engine
