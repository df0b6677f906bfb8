/*
 * Composes world position, rotation and scale from local values, and edits the parent and child
 * links. World values are not stored: reading one recurses up m_parent, and setting one turns it
 * into a local value through the current parent. A transform without a parent belongs to the
 * player's roots, so m_parent and the matching list have to change together. SetParent joins both
 * halves: it reads the world values, relinks, then writes them back.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"

namespace kiln::engine {

namespace {
// Divides per axis and gives 0 where the divisor is 0, so a flattened axis yields no infinity or
// NaN: (4, 6, 5) by (2, 0, 1) is (2, 0, 5).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f, b.z != 0 ? a.z / b.z : 0.0f};
}
}  // namespace

// False as well when there is no scene object.
bool Transform::AllowsDestroy() const {
    return GetSceneObject() && GetSceneObject()->IsBeingDestroyed();
}

Transform* Transform::GetChild(int index) const {
    // ChildCount leaves out holes and Items closes them, so an index that passes here fits the
    // compacted list.
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children.Items()[static_cast<size_t>(index)];
}

Transform* Transform::GetRoot() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform itself, which is how SetParent also refuses a transform as its own
    // parent.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Fetch the list before reading m_slot: Items() closes holes and may renumber this transform.
    const auto& list = m_parent ? m_parent->m_children.Items() : Player::Current()->Roots();
    if (m_slot < list.size() && list[m_slot] == this) return static_cast<int>(m_slot);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;  // root order follows creation order
    auto& list = m_parent->m_children;
    // Removing first makes the index the final position: moving A to 2 in A B C D leaves B C D,
    // then gives B C A D. The clamp uses the size after removal, so an index of 10 puts A last and
    // a negative one puts it first.
    list.Remove(this);
    list.Insert(static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.Size()))), this);
}

// Leaves the transform in no list and without a parent; SetParent adds it to its new list straight
// after.
void Transform::DetachFromParent() {
    if (m_parent) {
        m_parent->m_children.Remove(this);
        m_parent = nullptr;
    } else if (Player* player = Player::Current()) {
        player->RemoveRoot(this);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    KILN_ASSERT_MAIN_THREAD();
    // Naming the current parent again changes nothing, so it does not move the transform to the
    // last place.
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform:SetParent() " + GetName() + " cannot become a child of itself or " +
                   "of its own child " + parent->GetName());
        return;
    }
    if (parent && parent->IsDestroyed()) return;
    // Read these before detaching, because they are composed through the old parent.
    Vector3 worldPos = GetPosition();
    Quaternion worldRot = GetRotation();
    Vector3 lossy = GetLossyScale();
    DetachFromParent();
    if (parent) {
        m_parent = parent;
        parent->m_children.PushBack(this);
    } else if (Player* player = Player::Current()) {
        player->AddRoot(this);
    }
    // The new m_parent must be set by now, since the setters convert through it. A lossy scale of
    // 6 under a parent scale of 3 becomes a local scale of 2.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        m_localScale = SafeDivide(lossy, m_parent ? m_parent->GetLossyScale() : Vector3::One());
    }
    GetSceneObject()->RefreshSubtree();
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* at = this;
    // Takes one step per round without backtracking: if the first child "a" has no "b", "a/b"
    // fails even when a second "a" has one.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty()) continue;  // tolerate "a//b" and a trailing '/'
        const Transform* next = nullptr;
        for (Transform* child : at->m_children.Items())
            if (!child->IsDestroyed() && child->GetName() == step) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    // A path of slashes alone never leaves this transform and counts as not found.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Vector3 Transform::GetPosition() const {
    // With a parent at (10, 0, 0), unrotated and scaled by 2, local (1, 0, 0) gives world (12, 0,
    // 0).
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::GetRotation() const {
    return m_parent ? (m_parent->GetRotation() * m_localRotation).Normalized() : m_localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    // Multiplying by the parent's inverse on the left cancels the parent factor that GetRotation
    // puts there.
    m_localRotation = m_parent ? (Quaternion::Inverse(m_parent->GetRotation()) * world).Normalized()
                               : world.Normalized();
}

Vector3 Transform::GetLossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->GetLossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return GetPosition() + GetRotation() * Vector3::Scale(GetLossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes TransformPoint in reverse order: position, rotation, then scale. On an axis with
    // scale 0 the result is 0.
    Vector3 rel = Quaternion::Inverse(GetRotation()) * (world - GetPosition());
    return SafeDivide(rel, GetLossyScale());
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // TransformDirection rotates but does not scale, so the distance moved is the length of the
    // offset even under a scaled parent.
    Vector3 delta = relativeTo == Space::Self ? TransformDirection(offset) : offset;
    SetPosition(GetPosition() + delta);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the own axes; on the left of the world rotation, about
    // the world axes.
    if (relativeTo == Space::Self)
        m_localRotation = (m_localRotation * q).Normalized();
    else
        SetRotation(q * GetRotation());
}

}  // namespace kiln::engine
