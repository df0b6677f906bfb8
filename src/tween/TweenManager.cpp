/*
 * Keeps the list of running tweens in one shared state and makes sure a driver object exists to
 * step them. Add prepares the driver and appends; Update steps a snapshot and then removes what
 * has ended. Kill only marks tweens inactive, so entries stay listed until the next Update and the
 * counts filter by IsActive.
 */
#include "tween/TweenManager.h"

#include <algorithm>

#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "tween/TweenRunner.h"

namespace kiln::tween {

namespace {
struct State {
    std::vector<std::shared_ptr<Tween>> tweens;
    kiln::engine::Handle<kiln::engine::SceneObject> runner;
    kiln::engine::Player* player = nullptr;
};
State& S() {
    static State s;
    return s;
}

void EnsureRunner() {
    State& s = S();
    kiln::engine::Player* player = kiln::engine::Player::Current();
    // The handle tests false once the driver object is destroyed; in that case a new driver is
    // made and, under the same player, the list is kept.
    if (s.runner && s.player == player) return;
    if (s.player != player) s.tweens.clear();  // a new run: tweens of the old one are gone
    s.player = player;
    if (!player) return;
    kiln::engine::SceneObject* o = kiln::engine::SceneObject::Create("[Tweens]");
    o->KeepAcrossLoads();
    o->AddComponent<TweenRunner>();
    s.runner = o->GetHandle<kiln::engine::SceneObject>();
}
}  // namespace

std::shared_ptr<Tween> TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return tween;
    // Must come before the append, since it may clear the list and would take the new tween with
    // it.
    EnsureRunner();
    S().tweens.push_back(tween);
    return tween;
}

int TweenManager::Kill(const kiln::engine::Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Loops over a copy, because completing a tween runs callbacks that may add tweens and
    // reallocate the list. A tween already ended by an earlier callback is skipped and not
    // counted.
    for (auto t : std::vector<std::shared_ptr<Tween>>(S().tweens))
        if (t->IsActive() && t->Target() == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::Kill(const std::string& id, bool complete) {
    int n = 0;
    for (auto t : std::vector<std::shared_ptr<Tween>>(S().tweens))
        if (t->IsActive() && t->Id() == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (auto t : std::vector<std::shared_ptr<Tween>>(S().tweens))
        if (t->IsActive()) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::Count() {
    return static_cast<int>(std::count_if(S().tweens.begin(), S().tweens.end(),
                                          [](const auto& t) { return t->IsActive(); }));
}

int TweenManager::Count(const kiln::engine::Object* target) {
    return static_cast<int>(std::count_if(S().tweens.begin(), S().tweens.end(), [&](const auto& t) {
        // Null is not refused here as it is in Kill: it matches value tweens, and also tweens
        // whose target is gone but which have not been stepped since.
        return t->IsActive() && t->Target() == target;
    }));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // The snapshot keeps iteration valid and the tweens alive while callbacks add, kill or clear.
    // Tweens added meanwhile are not in it, so they wait for the next call.
    const std::vector<std::shared_ptr<Tween>> running = S().tweens;
    for (const auto& t : running)
        if (t->IsActive()) t->Step(t->IsUnscaled() ? unscaledDelta : scaledDelta);
    auto& all = S().tweens;
    // Inactive entries are removed only after the loop, which also sweeps out those killed between
    // frames.
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& t) { return !t->IsActive(); }),
              all.end());
}

void TweenManager::Clear() {
    S().tweens.clear();
}

}  // namespace kiln::tween
