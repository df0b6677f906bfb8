/*
 * Delivers the wake, enable, disable and destroy callbacks and starts and stops routines.
 * `Refresh` works out whether the component should be live from its enabled flag and its owner's
 * state, and calls back only when that differs from `m_live`. `DoDestroy` unwinds the same state.
 * Callbacks run through `Player::Guard`, and the flags are set before each call because a callback
 * may re-enter this code.
 */
#include "engine/Component.h"

#include <typeindex>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Player.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace kiln::engine {

Component::Component() : Object(std::string()) {}

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return m_owner ? m_owner->GetTransform() : nullptr;
}

const std::string& Component::GetName() const {
    return m_owner ? m_owner->GetName() : Object::GetName();
}

void Component::SetName(std::string name) {
    if (m_owner) m_owner->SetName(std::move(name));
}

std::string Component::TypeName() const {
    // `typeid(*this)` gives the most derived class, so a subclass is looked up under its own type.
    if (const auto* info = ComponentRegistry::Find(std::type_index(typeid(*this))))
        return info->name;
    return Object::TypeName();
}

void Component::SetEnabled(bool enabled) {
    KILN_ASSERT_MAIN_THREAD();
    if (IsEnginePart() || m_enabled == enabled) return;
    m_enabled = enabled;
    Refresh();
}

void Component::Refresh() {
    if (IsDestroyed() || IsEnginePart() || !m_owner) return;
    Player* player = Player::Current();
    bool active = m_owner->IsActiveInHierarchy() && !m_owner->IsBeingDestroyed();
    // Depends on the owner's activity alone, so disabling just the component leaves its routines
    // running.
    if (!active && player) player->StopRoutinesOf(this);
    if (!m_awoken && active) {
        // `m_awoken` stays false for a deferred component, so a later `Refresh` can still wake it.
        if (player && player->InWakeBatch()) {
            player->DeferWake(this);
            return;
        }
        // Set before the call so that `SetEnabled` inside `Awake` cannot run `Awake` a second
        // time.
        m_awoken = true;
        Player::Guard("Awake", this, [this] { Awake(); });
        if (IsDestroyed() || IsBeingDestroyed()) return;
        // `Awake` may have deactivated the object, so the earlier value can be stale.
        active = m_owner->IsActiveInHierarchy();
    }
    bool want = m_awoken && m_enabled && active && !IsBeingDestroyed();
    if (want == m_live) return;
    // Updated first: if `OnEnable` disables the component, the nested `Refresh` sees it live and
    // delivers the matching `OnDisable`.
    m_live = want;
    if (want)
        Player::Guard("OnEnable", this, [this] { OnEnable(); });
    else
        Player::Guard("OnDisable", this, [this] { OnDisable(); });
}

void Component::DoDestroy() {
    if (IsEnginePart()) return;
    if (m_live) {
        m_live = false;
        Player::Guard("OnDisable", this, [this] { OnDisable(); });
    }
    if (Player* player = Player::Current()) player->StopRoutinesOf(this);
    if (m_awoken) Player::Guard("OnDestroy", this, [this] { OnDestroy(); });
    // Repeated to stop routines that `OnDestroy` itself may have started.
    if (Player* player = Player::Current()) player->StopRoutinesOf(this);
    // Destroyed on its own: leave the object. With its object, it goes with the object.
    if (m_owner && !m_owner->IsBeingDestroyed()) m_owner->RemoveComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    KILN_ASSERT_MAIN_THREAD();
    if (!routine.IsValid()) return {};
    Player* player = Player::Current();
    if (!player || IsDestroyed() || !m_owner || !m_owner->IsActiveInHierarchy()) {
        Log::Error("Component:StartRoutine() cannot start a routine on " + ToString() +
                   ": its object is inactive or destroyed");
        return {};  // the unstarted routine is released with `routine`
    }
    auto handle = routine.Release();
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->host = GetHandle<Component>();
    handle.promise().state = state;
    player->AddRoutine(state);
    player->ResumeRoutine(state);
    return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& routine) {
    const auto& state = routine.State();
    // Empty handles, finished routines and routines hosted by another component are ignored.
    if (!state || state->finished || state->host.Get() != this) return;
    state->stopRequested = true;
    Player* player = Player::Current();
    // A routine stopping itself is already running and cannot be resumed from inside, so for it
    // only the flag is set.
    if (!state->running && player) player->ResumeRoutine(state);  // finishes it without running
}

void Component::StopAllRoutines() {
    if (Player* player = Player::Current()) player->StopRoutinesOf(this);
}

}  // namespace kiln::engine
