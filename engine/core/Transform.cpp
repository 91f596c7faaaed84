/*
 * Turns the stored local position, rotation and scale into world values and back by recursing up
 * the parents on each call, with nothing cached. The world setters convert into the parent's space
 * and go through the local setters, so the change hook runs for them too. The tree itself is held
 * by the game objects; the methods here read it there and hand changes to SetParentInternal.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 world) {
    Transform* p = parent();
    setLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// World rotation is the parent's times the local one, so the parent's inverse goes on the left;
// quaternion products do not commute.
void Transform::setRotation(Quaternion world) {
    Transform* p = parent();
    setLocalRotation(p ? Quaternion::Inverse(p->rotation()) * world : world);
}

// Multiplies axis by axis and ignores rotation: a parent scale of (2,1,1) over a local (3,1,1)
// gives (6,1,1).
Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then moves, and lets the parent do the same with the result. With scale 2, no
// rotation and position (1,0,0), the point (3,0,0) becomes (7,0,0) in the parent's space.
Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 own = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    Transform* p = parent();
    return p ? p->TransformPoint(own) : own;
}

// Undoes TransformPoint in reverse, starting at the topmost parent: in the same example 7 becomes
// 6, then 3. An axis with scale 0 answers 0 instead of dividing by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y),
            div(unrotated.z, localScale_.z)};
}

// The world values must be read before the parent changes, since they are computed through it.
// Without worldPositionStays the local values are kept and the object may move in the world. A
// world scale of 6 under a new parent scaled 2 is stored as 3.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    gameObject()->SetParentInternal(newParent ? newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Transform* p = parent();
        if (p) {
            const Vector3 ps = p->lossyScale();
            auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
            setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        } else {
            setLocalScale(worldScale);
        }
    }
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[static_cast<size_t>(index)]->transform();
}

// Takes the first child of the wanted name at each level and does not go back: if two children are
// named "a" and only the second holds "b", "a/b" gives null. An empty path gives this transform,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& ch : cur->gameObject()->children())
            if (ch->name() == part) {
                next = ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// An object without a parent takes its index from the scene's roots.
int Transform::GetSiblingIndex() const {
    GameObject* g = gameObject();
    if (GameObject* p = g->parent()) {
        const auto& ch = p->children();
        for (size_t i = 0; i < ch.size(); ++i)
            if (ch[i].get() == g) return static_cast<int>(i);
        return 0;
    }
    return g->scene().RootIndexOf(g);
}

void Transform::SetSiblingIndex(int index) {
    if (index < 0) index = 0;
    gameObject()->SetParentInternal(gameObject()->parent(), index);
}

// The index lies far past a realistic child count, so this relies on SetParentInternal taking it
// as the end.
void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// A transform counts as a child of itself; a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

}  // namespace engine
