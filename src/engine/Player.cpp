/*
 * Drives the frame loop and owns what lives in it: scene objects, the component list, routines and
 * delayed destroys. Step and Run both go through RunFrame, which calls each kind of callback in
 * its own pass over the components. Callbacks may add or destroy things at any moment, so during a
 * frame entries are marked as destroyed or finished and stay in their lists, and CollectGarbage
 * removes them once m_inFrame is false. Shutdown takes effect once, whether it comes from a quit
 * request, the end of Run or the destructor.
 */
#include "engine/Player.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <filesystem>
#include <thread>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/RenderSettings.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Time.h"

namespace kiln::engine {

namespace {
Player* g_current = nullptr;
// Tells await_suspend, which is not handed the pass, whether a wait begins during the end-of-frame
// pass. RunRoutines sets it on entry and clears it on exit.
bool g_inEndOfFramePass = false;
// Fixed steps run in one frame at most, so that a long stall does not snowball.
constexpr int kMaxFixedStepsPerFrame = 1000;
}  // namespace

// Stamps the wait with the frame and pass it began in, which RunRoutines compares to decide when
// it is over. The stamps must come before the move, since the state receives the wait as it is at
// that point.
void RoutineAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    wait.frame = Time::FrameCount();
    wait.beganInEndOfFrame = g_inEndOfFramePass;
    if (h.promise().state) h.promise().state->wait = std::move(wait);
}

Player::Player(PlayerOptions options) : m_options(std::move(options)) {
    assert(!g_current && "only one Player may run at a time");
    g_current = this;
    MainThread::SetCurrentAsMain();
    MainThreadDispatcher::Clear();
    Time::Reset();
    Input::Reset();
    RenderSettings::Reset();
    Scenes::Reset();
    Application::ClearQuitRequest();
    Application::SetQuitting(false);
    Application::SetPaths(m_options.packagePath, m_options.dataPath);
    Application::SetPlaying(true);
    // Stays empty without a data folder, which makes the store memory-only. A folder that cannot
    // be created does not throw here; a later Save logs the failure.
    std::string prefsPath;
    if (!m_options.dataPath.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(Application::PersistentDataPath(), ec);
        std::filesystem::create_directories(Application::TemporaryCachePath(), ec);
        prefsPath = Application::PersistentDataPath() + "/preferences.json";
    }
    m_preferences = std::make_unique<PreferenceStore>(prefsPath);
    m_preferences->Load();
}

// g_current is cleared last, so callbacks run by Shutdown and destructors of buried objects still
// find this player through Current().
Player::~Player() {
    Shutdown();
    m_graveyard.clear();
    Application::SetPlaying(false);
    g_current = nullptr;
}

Player* Player::Current() {
    return g_current;
}

// Keeps one failing callback from ending the pass for the rest. With a null component the log
// names only `where`.
void Player::Guard(const char* where, const Component* component, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(e.what(), component ? component->TypeName() + "." + where : where);
    } catch (...) {
        Log::Exception("unknown exception",
                       component ? component->TypeName() + "." + where : where);
    }
}

// Walks by index because a callback may register a component and make the vector reallocate, which
// would invalidate iterators. The second bound covers a list that gets shorter during the walk.
template <class F>
void Player::ForEachLiveComponent(F&& fn) {
    // Components added during the pass wait for the next pass; destroyed ones are skipped.
    size_t count = m_components.size();
    for (size_t i = 0; i < count && i < m_components.size(); ++i) {
        Component* c = m_components[i];
        if (c->IsDestroyed() || c->IsBeingDestroyed()) continue;
        fn(c);
    }
}

bool Player::Step(float deltaSeconds) {
    return RunFrame(deltaSeconds, deltaSeconds);
}

bool Player::RunFrame(float deltaSeconds, double realSeconds) {
    KILN_ASSERT_MAIN_THREAD();
    if (m_shutDown) return false;
    // While this is set CollectGarbage returns at once, so component pointers and buried objects
    // stay valid for callbacks still on the stack.
    m_inFrame = true;
    Time::BeginFrame(deltaSeconds, realSeconds);
    Input::BeginFrame();
    MainThreadDispatcher::RunPending();
    Log::Flush();

    ForEachLiveComponent([](Component* c) {
        if (c->m_live && !c->m_started) {
            // Set before the call, so Start runs at most once even if it throws. The later passes
            // ask for m_started, so a component added after this pass gets no Update until it has
            // started in a following frame.
            c->m_started = true;
            Guard("Start", c, [c] { c->Start(); });
        }
    });

    // Time left over carries into the next frame: with a fixed step of 0.02 and a delta of 0.05,
    // two steps run and about 0.01 remains.
    m_fixedAccumulator += Time::DeltaTime();
    int steps = 0;
    while (m_fixedAccumulator >= Time::FixedDeltaTime() && steps < kMaxFixedStepsPerFrame) {
        m_fixedAccumulator -= Time::FixedDeltaTime();
        ++steps;
        Time::SetInFixedStep(true);
        ForEachLiveComponent([](Component* c) {
            if (c->m_live && c->m_started) Guard("FixedUpdate", c, [c] { c->FixedUpdate(); });
        });
        Time::SetInFixedStep(false);
    }
    // Reaching the cap drops the time still owed; otherwise the next frame would begin with the
    // same backlog.
    if (steps == kMaxFixedStepsPerFrame) m_fixedAccumulator = 0.0;

    ForEachLiveComponent([](Component* c) {
        if (c->m_live && c->m_started) Guard("Update", c, [c] { c->Update(); });
    });
    RunRoutines(RoutinePass::Frame);
    ForEachLiveComponent([](Component* c) {
        if (c->m_live && c->m_started) Guard("LateUpdate", c, [c] { c->LateUpdate(); });
    });
    ForEachLiveComponent([](Component* c) {
        if (c->m_live && c->m_started) Guard("OnGUI", c, [c] { c->OnGUI(); });
    });
    // Runs before the end-of-frame routines so that they see the scene without the objects due by
    // now; the second call takes the destroys those routines ask for.
    RunDueDestroys();
    RunRoutines(RoutinePass::EndOfFrame);
    RunDueDestroys();
    Log::Flush();
    m_inFrame = false;
    CollectGarbage();
    if (Application::IsQuitRequested()) {
        Shutdown();
        return false;
    }
    return true;
}

int Player::Run(RunLimits limits) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    int frames = 0;
    while (!m_shutDown) {
        if (limits.frames >= 0 && frames >= limits.frames) break;
        if (limits.seconds >= 0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= limits.seconds)
            break;
        // Zero and negative rates both mean 60. The rate is read again for each frame, so a change
        // made by a callback applies from the next one.
        int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        auto frameStart = Clock::now();
        // The first frame has a nominal delta; later ones measure, capped at a third of a second.
        double real =
            frames == 0 ? 1.0 / fps : std::chrono::duration<double>(frameStart - last).count();
        // Only the scaled side is capped: after a stall of 2 s, dt is 0.333 while `real` stays 2.
        float dt = std::min(static_cast<float>(real), 1.0f / 3.0f);
        last = frameStart;
        if (!RunFrame(dt, real)) {
            // The frame that carried out the quit counts as run.
            ++frames;
            break;
        }
        ++frames;
        // No wait after the last frame: the run ends at once.
        if (limits.frames >= 0 && frames >= limits.frames) break;
        // Measured from the start of the frame, so the work done is part of the interval: at 60
        // fps a frame that took 10 ms sleeps about 6.7 ms, and one that overran does not sleep.
        auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(1.0 / fps));
        if (limits.seconds >= 0) {
            // Nor past the end of a timed run.
            auto end = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(limits.seconds));
            if (end < next) next = end;
        }
        std::this_thread::sleep_until(next);
    }
    Shutdown();
    return frames;
}

void Player::Shutdown() {
    if (m_shutDown) return;
    // Set before any callback runs, so a nested call to Shutdown returns at once and RunFrame
    // refuses new frames.
    m_shutDown = true;
    Application::SetQuitting(true);
    Log::Flush();
    ForEachLiveComponent([](Component* c) {
        // Unlike the frame passes this asks only for m_awoken, so components that are not m_live
        // or never started are told too.
        if (c->m_awoken) Guard("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); });
    });
    // Destroy every root (children go with them); callbacks may make or destroy others.
    for (int guard = 0; guard < 100 && !m_roots.Empty(); ++guard) {
        // Walks a copy, since destroying objects may change m_roots. Roots made by callbacks are
        // taken in the next round, and the limit of 100 rounds keeps a callback that makes a new
        // root each time from blocking the quit forever.
        std::vector<Transform*> roots = m_roots.Items();
        for (Transform* root : roots) root->GetSceneObject()->DestroyNow();
    }
    for (auto& r : m_routines)
        if (!r->finished) {
            r->stopRequested = true;
            ResumeRoutine(r);
        }
    m_routines.clear();
    m_pendingDestroys.clear();
    // Comes after the quit and destroy callbacks so that preferences they set are written as well.
    if (m_preferences->IsDirty()) m_preferences->Save();
    Log::Flush();
    CollectGarbage();
    Application::SetQuitting(false);
}

void Player::SetPaused(bool paused) {
    ForEachLiveComponent([paused](Component* c) {
        if (c->m_awoken)
            Guard("OnApplicationPause", c, [c, paused] { c->OnApplicationPause(paused); });
    });
}

void Player::SetFocused(bool focused) {
    ForEachLiveComponent([focused](Component* c) {
        if (c->m_awoken)
            Guard("OnApplicationFocus", c, [c, focused] { c->OnApplicationFocus(focused); });
    });
}

// Keyed by the object's own address, so ReleaseObject can find the owning pointer from a bare one.
void Player::AdoptObject(std::unique_ptr<SceneObject> object) {
    const SceneObject* key = object.get();
    m_objects.emplace(key, std::move(object));
}

void Player::AddRoot(Transform* root) {
    m_roots.PushBack(root);
}

void Player::RemoveRoot(Transform* root) {
    m_roots.Remove(root);
}

// The callback passes walk m_components, so engine parts, which are left out here, get none of
// their callbacks from this class.
void Player::RegisterComponent(Component* component) {
    if (!component->IsEnginePart()) m_components.push_back(component);
}

void Player::Bury(std::unique_ptr<Object> object) {
    m_graveyard.push_back(std::move(object));
}

// Hands ownership to the caller; null when the player does not own the object, for instance on a
// second release.
std::unique_ptr<SceneObject> Player::ReleaseObject(SceneObject* object) {
    auto it = m_objects.find(object);
    if (it == m_objects.end()) return nullptr;
    auto owned = std::move(it->second);
    m_objects.erase(it);
    return owned;
}

// A negative delay counts as zero. The shared life record is stored beside the raw pointer so that
// RunDueDestroys can tell whether the object is already destroyed without touching its memory.
void Player::QueueDestroy(Object* object, float delaySeconds) {
    m_pendingDestroys.push_back(
        {object->LifeRecord(), object, Time::TimeSinceStart() + std::max(0.0f, delaySeconds)});
    // Outside a frame, a destroy without delay waits for the end of the next frame.
}

void Player::RunDueDestroys() {
    double now = Time::TimeSinceStart();
    std::vector<PendingDestroy> due;
    // Moves the entries not yet due to the front and keeps the order within both groups: at time
    // 4, due times 5, 2, 7, 3 become 5, 7 (kept) and 2, 3 (destroyed in that order). The due ones
    // go to a local list first, because DestroyNow may queue more destroys while the loop runs.
    auto split = std::stable_partition(m_pendingDestroys.begin(), m_pendingDestroys.end(),
                                       [now](const PendingDestroy& p) { return p.dueTime > now; });
    due.assign(split, m_pendingDestroys.end());
    m_pendingDestroys.erase(split, m_pendingDestroys.end());
    for (auto& p : due)
        if (!p.life->destroyed) p.object->DestroyNow();
}

void Player::BeginWakeBatch() {
    ++m_wakeBatchDepth;
}

void Player::EndWakeBatch() {
    // An end without a matching begin is ignored, and an inner end only lowers the depth: from 2
    // it goes to 1 and nothing wakes yet.
    if (m_wakeBatchDepth == 0 || --m_wakeBatchDepth > 0) return;
    std::vector<Component*> pending;
    // Emptying the member first lets a Refresh open a batch and defer more wakes without changing
    // the list being walked.
    pending.swap(m_deferredWakes);
    for (Component* c : pending)
        if (!c->IsDestroyed()) c->Refresh();
}

// A component deferred twice keeps its first place, so it is refreshed once and in the order of
// adding.
void Player::DeferWake(Component* component) {
    if (std::find(m_deferredWakes.begin(), m_deferredWakes.end(), component) ==
        m_deferredWakes.end())
        m_deferredWakes.push_back(component);
}

void Player::AddRoutine(std::shared_ptr<RoutineState> routine) {
    m_routines.push_back(std::move(routine));
}

void Player::StopRoutinesOf(const Component* host) {
    for (size_t i = 0; i < m_routines.size(); ++i) {
        auto r = m_routines[i];  // keep it alive while it finishes
        Component* h = r->host.Get();
        // Routines whose host no longer exists are ended here too, whichever host was asked for.
        if (!r->finished && (h == host || !h)) {
            r->stopRequested = true;
            // A routine that stops its own host's routines is still executing, and its coroutine
            // frame must not be destroyed under it. It is only flagged; the ResumeRoutine call
            // that is running it finishes it at its next suspension.
            if (!r->running) ResumeRoutine(r);
        }
    }
}

void Player::ResumeRoutine(const std::shared_ptr<RoutineState>& r) {
    if (r->finished || r->running) return;
    if (!r->handle) return;
    // A stop request skips the body, so a stopped routine goes straight to the cleanup below.
    if (!r->stopRequested && r->host && !r->host->IsBeingDestroyed()) {
        r->running = true;
        r->handle.resume();
        r->running = false;
    }
    // Tested after the resume, since the body may have returned, asked for its own stop or lost
    // its host in the meantime.
    if (r->stopRequested || r->handle.done() || !r->host) {
        // The state is marked and the handle emptied before destroy(), which runs the destructors
        // of the routine's locals; a call from one of them back into ResumeRoutine then returns at
        // once.
        r->finished = true;
        auto h = r->handle;
        r->handle = {};
        if (h) h.destroy();
    }
}

void Player::RunRoutines(RoutinePass pass) {
    g_inEndOfFramePass = pass == RoutinePass::EndOfFrame;
    int frame = Time::FrameCount();
    size_t count = m_routines.size();
    for (size_t i = 0; i < count && i < m_routines.size(); ++i) {
        // The copy keeps the state alive even if the list changes while the routine runs.
        std::shared_ptr<RoutineState> r = m_routines[i];
        if (r->finished || r->running) continue;
        const RoutineWait& w = r->wait;
        bool ready = false;
        if (pass == RoutinePass::EndOfFrame) {
            // A wait begun during Update of frame 7 ends in this pass of frame 7; one begun inside
            // this pass ends in that of frame 8.
            ready = w.kind == RoutineWait::Kind::EndOfFrame &&
                    (w.frame < frame || !w.beganInEndOfFrame);
        } else if (w.frame < frame) {
            switch (w.kind) {
                case RoutineWait::Kind::NextFrame:
                    ready = true;
                    break;
                case RoutineWait::Kind::ScaledTime:
                    ready = Time::TimeSinceStart() >= w.until;
                    break;
                case RoutineWait::Kind::RealTime:
                    ready = Time::RealtimeSinceStartup() >= w.until;
                    break;
                case RoutineWait::Kind::Until:
                    try {
                        // An empty predicate counts as fulfilled.
                        ready = !w.ready || w.ready();
                    } catch (const std::exception& e) {
                        Log::Exception(e.what(), "Routine.WaitUntil");
                        // A throwing predicate ends its routine: marking it ready passes it to
                        // ResumeRoutine, which sees the stop request and does not run the body
                        // again.
                        r->stopRequested = true;
                        ready = true;
                    }
                    break;
                case RoutineWait::Kind::EndOfFrame:
                    break;
            }
        }
        if (ready) ResumeRoutine(r);
    }
    g_inEndOfFramePass = false;
}

void Player::CollectGarbage() {
    if (m_inFrame) return;
    m_components.erase(std::remove_if(m_components.begin(), m_components.end(),
                                      [](Component* c) { return c->IsDestroyed(); }),
                       m_components.end());
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                    [](const auto& r) { return r->finished; }),
                     m_routines.end());
    m_deferredWakes.erase(std::remove_if(m_deferredWakes.begin(), m_deferredWakes.end(),
                                         [](Component* c) { return c->IsDestroyed(); }),
                          m_deferredWakes.end());
    // Freed last, because the erasures above still call IsDestroyed on pointers whose objects may
    // be buried here.
    m_graveyard.clear();
}

}  // namespace kiln::engine
