#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/TransformList.h"

namespace kiln::engine {

class Object;
class Component;
class SceneObject;
class Transform;
struct RoutineState;

/// Where a player finds its package and keeps its data.
struct PlayerOptions {
    /// The installed package folder (data path; "streaming/" below it is the streaming assets
    /// folder). Empty: no package.
    std::string packagePath;
    /// The persistent data folder (preferences live here; "cache/" below it is the temporary
    /// cache folder). Empty: no persistent data; preferences stay in memory.
    std::string dataPath;
};

/// The frame driver and owner of every scene object. One `Player` runs at a time; the thread that
/// makes it is the main thread. Tests step frames with `Step`; the program runs `Run`.
///
/// A new player resets the per-run state (time, input, the dispatcher queue, the scene list, the
/// quit request, the paths); process-wide facts (platform, screen, layers, log hooks, the
/// component registry) stay as they are.
///
/// One frame: posted functions run, queued log lines are delivered, `Start` runs for components
/// that have not started, fixed steps (`FixedUpdate`) run for the scaled time that has passed,
/// `Update`, then routines waiting on frames, times, predicates and operations, `LateUpdate`,
/// the due destructions, routines waiting for the end of the frame, the due destructions again,
/// and, when quit was asked for, the quit sequence.
class Player {
public:
    explicit Player(PlayerOptions options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// The running player, or nullptr.
    static Player* Current();

    /// Runs one frame with an unscaled delta of `deltaSeconds` (real time advances by the same
    /// amount). Returns false once the application has quit (nothing runs then).
    bool Step(float deltaSeconds);

    struct RunLimits {
        int frames = -1;      ///< stop after this many frames (-1: no limit)
        double seconds = -1;  ///< stop after this much real time (-1: no limit)
    };
    /// Runs frames in real time at the target frame rate (60 when it is -1) until quit or a
    /// limit, then runs the quit sequence. Frame deltas are the measured time, capped at a third
    /// of a second (real time is not capped). Returns the number of frames run.
    int Run(RunLimits limits);

    /// The quit sequence, once: `OnApplicationQuit` to every component, then destruction of every
    /// object (destroy callbacks run), then unsaved preference changes are saved.
    void Shutdown();
    bool HasShutDown() const { return m_shutDown; }

    /// Application pause and focus changes, delivered to every component at once.
    void SetPaused(bool paused);
    void SetFocused(bool focused);

    /// The preference store of this run (file "preferences.json" in the data folder).
    PreferenceStore& GetPreferences() { return *m_preferences; }

    /// The root objects' transforms, in order.
    const std::vector<Transform*>& Roots() const { return m_roots.Items(); }

    // --- Used by the engine's own classes ---------------------------------------------------
    void AdoptObject(std::unique_ptr<SceneObject> object);
    void AddRoot(Transform* root);
    void RemoveRoot(Transform* root);
    void RegisterComponent(Component* component);
    /// Takes over a destroyed object's memory until the end of the frame.
    void Bury(std::unique_ptr<Object> object);
    std::unique_ptr<SceneObject> ReleaseObject(SceneObject* object);
    void QueueDestroy(Object* object, float delaySeconds);
    /// While a batch is open, new components wait to wake until the outermost batch ends; then
    /// they wake in the order they were added.
    void BeginWakeBatch();
    void EndWakeBatch();
    bool InWakeBatch() const { return m_wakeBatchDepth > 0; }
    void DeferWake(Component* component);
    void AddRoutine(std::shared_ptr<RoutineState> routine);
    void StopRoutinesOf(const Component* host);
    /// Resumes one routine; finishes it when it returns or was asked to stop.
    void ResumeRoutine(const std::shared_ptr<RoutineState>& routine);
    /// Runs `fn` as a callback named `where`, logging any exception it throws.
    static void Guard(const char* where, const Component* component,
                      const std::function<void()>& fn);

private:
    bool RunFrame(float deltaSeconds, double realSeconds);
    enum class RoutinePass { Frame, EndOfFrame };
    void RunRoutines(RoutinePass pass);
    void RunDueDestroys();
    void CollectGarbage();
    template <class F>
    void ForEachLiveComponent(F&& fn);

    PlayerOptions m_options;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> m_objects;
    TransformList m_roots;
    std::vector<Component*> m_components;
    std::vector<std::unique_ptr<Object>> m_graveyard;
    struct PendingDestroy {
        std::shared_ptr<const struct ObjectLife> life;
        Object* object;
        double dueTime;  // scaled time; <= now means at the end of this frame
    };
    std::vector<PendingDestroy> m_pendingDestroys;
    std::vector<std::shared_ptr<RoutineState>> m_routines;
    std::vector<Component*> m_deferredWakes;
    int m_wakeBatchDepth = 0;
    double m_fixedAccumulator = 0.0;
    bool m_shutDown = false;
    bool m_inFrame = false;
};

}  // namespace kiln::engine
