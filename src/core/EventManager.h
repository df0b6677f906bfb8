#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Event.h"
#include "core/EventContext.h"
#include "core/EventReference.h"
#include "core/IEventListener.h"
#include "core/ITickObject.h"
#include "core/ServiceLogSink.h"

namespace Core::Manager {

// The event bus of the scripts. Listeners are registered under a context and an event name,
// each with a tag unique for that pair (two absent tags count as equal). An event is delivered
// at once on the calling thread (Trigger, main thread) or queued from any thread (Dispatch) and
// delivered in order on the main thread by Update. Every 30 seconds of ticked time a sweep drops
// listeners whose function was released.
//
// The static operations act on the one bus, instance(). The lock guards the queue and the
// listener table and is never held while a listener runs.
class EventManager : public Core::Interface::ITickObject {
public:
    using Tag = std::optional<std::string>;
    // Seam to the engine: the frame's scaled delta time, read by Update().
    using DeltaTimeSource = std::function<float()>;
    // Seam to the core's registry of tick objects, called by Init().
    using TickObjectRegistrar = std::function<void(Core::Interface::ITickObject*)>;

    EventManager() = default;
    ~EventManager() override = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // The one bus, made on first use and never destroyed.
    static EventManager& instance();

    // Registers this bus in the core's registry of tick objects (through the registrar seam).
    void Init();

    static bool HasListener(const EventContext& context, const std::string& eventName,
                            const Tag& tag);
    bool HasEventListener(const EventContext& context, const std::string& eventName,
                          const Tag& tag) const;

    // Refused (error line, false) when the context or the listener is absent, the listener is
    // no longer alive, the event name is empty, or the tag is taken for this context and event.
    static bool AddListener(const EventContext& context, const std::string& eventName,
                            const Tag& tag, std::shared_ptr<IEventListener> listener,
                            bool isOnce = false);
    // Removes the first listener with that tag; false when there is none.
    static bool RemoveListener(const EventContext& context, const std::string& eventName,
                               const Tag& tag);
    // Calls, in registration order, every listener registered for the pair when the trigger
    // starts; released ones are skipped, once-listeners are removed after their call. False
    // when the pair has no listeners.
    static bool Trigger(const EventContext& context, const std::string& eventName,
                        const EventArgs& data);
    // Queues the event, from any thread; false (event dropped) when the context has no
    // listeners at all.
    static bool Dispatch(const EventContext& context, const std::string& eventName, EventArgs data);

    // Delivers the queue (see LimitQueueProcesing) and runs the periodic sweep, with the delta
    // time read from the delta-time source.
    void Update() override;
    // The same with the frame's scaled delta time given.
    void Update(float delta);

    static void SetDeltaTimeSource(DeltaTimeSource source);
    static void SetTickObjectRegistrar(TickObjectRegistrar registrar);
    // The two registration errors are written here as error lines.
    static ServiceLogSink& Log();

    // Events waiting in the queue (diagnostics, tests).
    std::size_t QueuedCount() const;

    // Seconds of ticked time between sweeps.
    float weakReferenceGCDelay = 30.0f;
    // When set, one Update stops delivering once the frame deltas summed per delivered event
    // exceed QueueProcessTime; the rest waits for the next Update.
    bool LimitQueueProcesing = false;
    float QueueProcessTime = 0.0f;

private:
    using ListenerList = std::vector<std::shared_ptr<EventReference>>;
    using EventTable = std::unordered_map<std::string, ListenerList>;

    bool DoAdd(const EventContext& context, const std::string& eventName, const Tag& tag,
               std::shared_ptr<IEventListener> listener, bool isOnce);
    bool DoRemove(const EventContext& context, const std::string& eventName, const Tag& tag);
    bool DoTrigger(const EventContext& context, const std::string& eventName,
                   const EventArgs& data);
    bool DoDispatch(const EventContext& context, const std::string& eventName, EventArgs data);
    using ListenerTable = std::unordered_map<EventContext, EventTable, EventContext::Hash>;

    // What a change takes out of the table. It is destroyed after the lock is let go, since
    // releasing a listener or a context may run code that calls the bus again.
    struct Released {
        ListenerList references;
        std::vector<ListenerTable::node_type> contexts;
    };

    // Removes this very reference if it is still registered, then the event name and the
    // context if they are left empty; the caller holds the lock.
    void EraseReference(const EventContext& context, const std::string& eventName,
                        const EventReference* reference, Released& released);
    void Sweep();

    mutable std::mutex lockObject;
    ListenerTable _listenerTable;
    std::deque<Event> _eventQueue;
    float _weakReferenceGCTime = 0.0f;
};

}  // namespace Core::Manager
