/*
 * Builds, moves and destroys nodes of the object tree, and tells the current Engine when
 * components gain or lose activity. Ownership runs downward through shared pointers, from a
 * scene's root list or a parent's children_, while parent_ is a plain back pointer. SetActive and
 * SetParentInternal compare activity before and after a change and run Activate or Deactivate over
 * the subtree only when it differs. Callbacks may alter the lists being walked, so those walks use
 * copies.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"

namespace engine {

namespace {

// A copy of a list walked while (de)activating: the callbacks may change the list. The buffers are
// kept per nesting depth and reused, so toggling an object (pooled views, sound sources) costs no
// heap allocation once they have grown.
template <class T>
class Snapshot {
public:
    // Takes the buffer for the current depth, adding one if this depth is new. When Activate
    // recurses, the parent's children sit in level 0 and the child's in level 1, so the inner walk
    // cannot overwrite the outer one.
    explicit Snapshot(const std::vector<T>& source) {
        auto& levels = Levels();
        if (levels.size() <= depth_) levels.push_back(std::make_unique<std::vector<T>>());
        // Stays valid if a nested snapshot grows the level list, because each buffer is a separate
        // heap object.
        items_ = levels[depth_++].get();
        items_->assign(source.begin(), source.end());
    }
    ~Snapshot() {
        // Clearing drops the copied references but keeps the capacity. It comes before the depth
        // is released, so a destructor that it triggers and that opens a snapshot gets another
        // buffer.
        items_->clear();
        --depth_;
    }
    // A copy would lower depth_ twice for one raise.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    typename std::vector<T>::iterator begin() { return items_->begin(); }
    typename std::vector<T>::iterator end() { return items_->end(); }

private:
    static std::vector<std::unique_ptr<std::vector<T>>>& Levels() {
        static thread_local std::vector<std::unique_ptr<std::vector<T>>> levels;
        return levels;
    }
    static inline thread_local std::size_t depth_ = 0;
    std::vector<T>* items_ = nullptr;
};

}  // namespace

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* e = Engine::Current();
    // The constructor is private, which rules out make_shared.
    auto go = std::shared_ptr<GameObject>(new GameObject());
    go->setName(std::move(name));
    GameObject* raw = go.get();
    auto t = std::make_shared<Transform>();
    t->gameObject_ = raw;
    raw->transform_ = t.get();
    raw->components_.push_back(t);
    if (parent) {
        GameObject* p = parent->gameObject();
        p->children_.push_back(std::move(go));
        raw->parent_ = p;
    } else {
        e->scenes().AddRoot(e->scenes().GetActiveScene().handle(), std::move(go));
    }
    return raw;
}

GameObject::~GameObject() = default;

// Only the root's handle counts, so moving a subtree under another root changes its scene without
// touching the descendants.
Scene GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return Scene(g->sceneHandle_);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

// The flag is stored even under an inactive ancestor, but callbacks then wait until that
// ancestor's Activate reaches this object. Setting the value it already has does nothing.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed()) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    if (!parentActive) return;
    if (active)
        Activate();
    else
        Deactivate();
}

// Components come before children. The check is repeated for each child, since an earlier callback
// may have switched off or destroyed an object still held in the snapshot.
void GameObject::Activate() {
    if (!activeSelf_ || destroyed()) return;
    Engine* e = Engine::Current();
    for (auto& c : Snapshot<std::shared_ptr<Component>>(components_)) e->AwakenAndEnable(c.get());
    for (auto& ch : Snapshot<std::shared_ptr<GameObject>>(children_)) ch->Activate();
}

// Runs in the reverse order of Activate, children first. Only children have activeSelf_ tested:
// SetActive has already cleared this object's own flag, and a child that was off by itself was not
// active before.
void GameObject::Deactivate() {
    Engine* e = Engine::Current();
    for (auto& ch : Snapshot<std::shared_ptr<GameObject>>(children_))
        if (ch->activeSelf_) ch->Deactivate();
    for (auto& c : Snapshot<std::shared_ptr<Component>>(components_)) {
        e->Disable(c.get());
        e->StopRoutinesOf(c.get());
    }
}

Component* GameObject::Attach(std::shared_ptr<Component> c) {
    Engine* e = Engine::Current();
    Component* raw = c.get();
    // Set before the engine calls, because a component's lookups go through gameObject_.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    e->OnComponentAttached(raw);
    if (activeInHierarchy()) e->AwakenAndEnable(raw);
    return raw;
}

// Puts the new transform in the old one's slot, so component order is kept. The old transform must
// be in components_, as the search result is used unchecked.
void GameObject::ReplaceTransform(std::shared_ptr<Component> c) {
    auto* t = static_cast<Transform*>(c.get());
    Transform* old = transform_;
    t->gameObject_ = this;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::shared_ptr<Component>& x) { return x.get() == old; });
    Engine* e = Engine::Current();
    e->Graveyard(*it);
    e->Unregister(old);
    // From here each Ref to the old transform reads as null.
    old->MarkDestroyed();
    *it = std::move(c);
    transform_ = t;
    e->OnComponentAttached(t);
    if (activeInHierarchy()) e->AwakenAndEnable(t);
}

void GameObject::Detach(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::shared_ptr<Component>& x) { return x.get() == c; });
    if (it == components_.end()) return;
    Engine::Current()->Graveyard(*it);
    components_.erase(it);
}

// Removes this object from its owning list and returns the owning pointer, or null if no list
// holds it. The caller must keep the result, since it may be the last reference.
std::shared_ptr<GameObject> GameObject::TakeFromOwner() {
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(),
                               [&](const std::shared_ptr<GameObject>& x) { return x.get() == this; });
        if (it == sib.end()) return nullptr;
        // Copied before the erase, which could otherwise free this object in the middle of its own
        // method.
        auto self = *it;
        sib.erase(it);
        if (parent_->transform_) parent_->transform_->OnChildrenChanged();
        parent_ = nullptr;
        return self;
    }
    Engine* e = Engine::Current();
    return e ? e->scenes().RemoveRoot(sceneHandle_, this) : nullptr;
}

// A negative index appends. An index with the same parent reorders, counted after removal: moving
// A to 1 in A, B, C leaves B, C and gives B, A, C.
void GameObject::SetParentInternal(GameObject* newParent, int siblingIndex) {
    if (newParent == parent_ && siblingIndex < 0) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) {
            Debug::LogError("Cannot make an object its own descendant: " + name());
            return;
        }
    // Activity and scene are read before TakeFromOwner clears parent_; afterwards scene() would
    // stop at this object instead of its old root.
    const bool wasActive = activeInHierarchy();
    const Scene oldScene = scene();
    auto self = TakeFromOwner();
    if (!self) return;
    if (newParent) {
        auto& sib = newParent->children_;
        if (siblingIndex < 0 || siblingIndex > static_cast<int>(sib.size()))
            siblingIndex = static_cast<int>(sib.size());
        sib.insert(sib.begin() + siblingIndex, std::move(self));
        parent_ = newParent;
        if (newParent->transform_) newParent->transform_->OnChildrenChanged();
    } else {
        Engine* e = Engine::Current();
        e->scenes().AddRoot(oldScene.handle(), std::move(self), siblingIndex);
    }
    // A move between two active parents runs neither call, nor does moving an object whose own
    // flag is off.
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) Deactivate();
    if (!wasActive && nowActive) Activate();
    if (transform_) transform_->OnParentChanged();
}

// Children are destroyed completely first. The components then go through separate passes, so all
// of them have been passed to Disable before the first OnDestroy runs.
void GameObject::DestroyNow() {
    if (destroyed()) return;
    Engine* e = Engine::Current();
    for (auto& ch : std::vector<std::shared_ptr<GameObject>>(children_)) ch->DestroyNow();
    for (auto& c : std::vector<std::shared_ptr<Component>>(components_)) {
        if (c->destroyed()) continue;
        e->Disable(c.get());
        e->StopRoutinesOf(c.get());
    }
    for (auto& c : std::vector<std::shared_ptr<Component>>(components_)) {
        if (c->destroyed()) continue;
        // A component that never awoke gets no OnDestroy.
        if (c->awoken_) Engine::SafeCall(c.get(), "OnDestroy", [p = c.get()] { p->OnDestroy(); });
    }
    // Walks the live list, so a component attached by an OnDestroy callback is also unregistered
    // and marked.
    for (auto& c : components_) {
        if (!c->destroyed()) {
            e->Unregister(c.get());
            c->MarkDestroyed();
        }
    }
    MarkDestroyed();
    e->Graveyard(TakeFromOwner());
}

std::string GameObject::path() const {
    if (!parent_) return name();
    return parent_->path() + "/" + name();
}

// Without a slash the name must match exactly. A leading slash demands the full path from the
// root; otherwise a path may match the tail of a longer one.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view p = nameOrPath;
    const bool rooted = !p.empty() && p.front() == '/';
    if (rooted) p.remove_prefix(1);
    // Depth-first over every active object of every loaded scene.
    std::vector<GameObject*> stack;
    auto roots = e->AllRootObjects();
    // Pushed in reverse so that the stack yields roots, and later children, in their list order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips its whole subtree, as its children are not
        // pushed.
        if (!g->activeSelf_ || g->destroyed()) continue;
        if (isPath) {
            // "Panel/Title" (11 characters) matches "Canvas/Panel/Title" (18) because character 18
            // - 11 - 1 = 6 is a slash. "SubPanel/Title" (14) has a "b" at 2 and is refused.
            const std::string gp = g->path();
            if (gp == p) return g;
            if (!rooted && gp.size() > p.size() && gp.compare(gp.size() - p.size(), p.size(), p) == 0 &&
                gp[gp.size() - p.size() - 1] == '/')
                return g;
        } else if (g->name() == nameOrPath) {
            return g;
        }
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

}  // namespace engine
