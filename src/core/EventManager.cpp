/*
 * Keeps listeners in a table keyed by context and then event name, and brings events to them at
 * once or through a queue. The static listener and event calls forward to the one shared bus.
 * DoTrigger copies the matching list under lockObject and calls it unlocked; DoDispatch only
 * queues, and Update later passes each queued event to DoTrigger. Entries leave the table through
 * EraseReference or Sweep, which move them into a Released declared before the lock, so that it is
 * destroyed after the unlock.
 */
#include "core/EventManager.h"

#include <algorithm>

namespace Core::Manager {

namespace {

struct Statics {
    std::mutex mutex;
    EventManager::DeltaTimeSource deltaTime;
    EventManager::TickObjectRegistrar registrar;
    ServiceLogSink log;
};

// Made on first use and never deleted, so the seams and the log can still be reached while other
// statics are being destroyed at exit.
Statics& S() {
    static Statics* statics = new Statics();
    return *statics;
}

}  // namespace

EventManager& EventManager::instance() {
    // Never destroyed: listeners hold script references that must not be released at exit.
    static EventManager* bus = new EventManager();
    return *bus;
}

void EventManager::Init() {
    // The registrar is copied out and called without the mutex, so it may itself set a seam. With
    // none set, Init does nothing.
    TickObjectRegistrar registrar;
    {
        std::lock_guard lock(S().mutex);
        registrar = S().registrar;
    }
    if (registrar) registrar(this);
}

bool EventManager::HasListener(const EventContext& context, const std::string& eventName,
                               const Tag& tag) {
    return instance().HasEventListener(context, eventName, tag);
}

bool EventManager::HasEventListener(const EventContext& context, const std::string& eventName,
                                    const Tag& tag) const {
    std::lock_guard lock(lockObject);
    // Looked up with find, not operator[], so that a mere question leaves no empty entry in the
    // table.
    const auto events = _listenerTable.find(context);
    if (events == _listenerTable.end()) return false;
    const auto list = events->second.find(eventName);
    if (list == events->second.end()) return false;
    return std::any_of(list->second.begin(), list->second.end(),
                       [&tag](const auto& reference) { return reference->tag == tag; });
}

bool EventManager::AddListener(const EventContext& context, const std::string& eventName,
                               const Tag& tag, std::shared_ptr<IEventListener> listener,
                               bool isOnce) {
    return instance().DoAdd(context, eventName, tag, std::move(listener), isOnce);
}

bool EventManager::RemoveListener(const EventContext& context, const std::string& eventName,
                                  const Tag& tag) {
    return instance().DoRemove(context, eventName, tag);
}

bool EventManager::Trigger(const EventContext& context, const std::string& eventName,
                           const EventArgs& data) {
    return instance().DoTrigger(context, eventName, data);
}

bool EventManager::Dispatch(const EventContext& context, const std::string& eventName,
                            EventArgs data) {
    return instance().DoDispatch(context, eventName, std::move(data));
}

bool EventManager::DoAdd(const EventContext& context, const std::string& eventName, const Tag& tag,
                         std::shared_ptr<IEventListener> listener, bool isOnce) {
    // Checked before the table is touched: operator[] below would otherwise leave an empty list
    // behind for a refused listener.
    if (context.IsAbsent() || !listener || !listener->IsAlive() || eventName.empty()) {
        Log().Write(ServiceLogSink::kError,
                    "Event Manager: AddListener failed due to no listener or event name "
                    "specified.");
        return false;
    }
    {
        std::lock_guard lock(lockObject);
        // The first registration stores a copy of the context as the key, and with it the
        // keep-alive handle. Later equal contexts find that key and do not replace its handle,
        // since equality looks at identity and scope only.
        ListenerList& list = _listenerTable[context][eventName];
        const bool taken = std::any_of(list.begin(), list.end(), [&tag](const auto& reference) {
            return reference->tag == tag;
        });
        if (!taken) {
            // The listener is copied, not moved, because the error line below still needs it when
            // the tag is taken.
            list.push_back(std::make_shared<EventReference>(listener, tag, isOnce));
            return true;
        }
    }
    // The table entries made above are not empty: the taken tag's list holds a listener.
    Log().Write(ServiceLogSink::kError, "Event Manager: Listener: " + listener->TypeName() +
                                            " is already in list for event: " + eventName);
    return false;
}

bool EventManager::DoRemove(const EventContext& context, const std::string& eventName,
                            const Tag& tag) {
    // Declared before the lock on purpose: locals die in reverse order, so the lock is let go
    // first. A listener whose release calls the bus again would otherwise block on lockObject,
    // which is not recursive.
    Released released;
    std::lock_guard lock(lockObject);
    const auto events = _listenerTable.find(context);
    if (events == _listenerTable.end()) return false;
    const auto list = events->second.find(eventName);
    if (list == events->second.end()) return false;
    const auto found =
        std::find_if(list->second.begin(), list->second.end(),
                     [&tag](const auto& reference) { return reference->tag == tag; });
    if (found == list->second.end()) return false;
    EraseReference(context, eventName, found->get(), released);
    return true;
}

void EventManager::EraseReference(const EventContext& context, const std::string& eventName,
                                  const EventReference* reference, Released& released) {
    const auto events = _listenerTable.find(context);
    if (events == _listenerTable.end()) return;
    const auto list = events->second.find(eventName);
    if (list == events->second.end()) return;
    auto& references = list->second;
    // Matched by address, not by tag. A registration that was already removed, for example by its
    // own call, is not found and nothing happens.
    const auto found = std::find_if(references.begin(), references.end(),
                                    [reference](const auto& r) { return r.get() == reference; });
    if (found == references.end()) return;
    released.references.push_back(std::move(*found));
    references.erase(found);
    // Keep the table free of empty lists and empty contexts.
    if (references.empty()) {
        events->second.erase(list);
        // The whole node is extracted instead of erased, because destroying the key may release
        // the context's keep-alive handle, and that has to wait until the lock is gone.
        if (events->second.empty()) released.contexts.push_back(_listenerTable.extract(events));
    }
}

bool EventManager::DoTrigger(const EventContext& context, const std::string& eventName,
                             const EventArgs& data) {
    ListenerList snapshot;
    {
        std::lock_guard lock(lockObject);
        const auto events = _listenerTable.find(context);
        if (events == _listenerTable.end()) return false;
        const auto list = events->second.find(eventName);
        if (list == events->second.end()) return false;
        // The copied pointers keep the registrations valid while listeners add or remove others.
        // One added during the trigger waits for the next trigger; one removed meanwhile is still
        // in the copy and is called if it is still callable.
        snapshot = list->second;
    }
    for (const auto& reference : snapshot) {
        if (!reference->IsCallable()) continue;
        reference->listener->Call(data);
        if (reference->isOnce) {
            // This very registration goes, even if its tag was meanwhile reused.
            Released released;
            std::lock_guard lock(lockObject);
            EraseReference(context, eventName, reference.get(), released);
        }
    }
    return true;
}

bool EventManager::DoDispatch(const EventContext& context, const std::string& eventName,
                              EventArgs data) {
    std::lock_guard lock(lockObject);
    // Only the context is checked, not the event name. An event whose name has no listener yet is
    // still queued, and reaches one that is added before its delivery.
    if (_listenerTable.find(context) == _listenerTable.end()) return false;
    // The queued event holds its own copy of the context, so a shared context object stays alive
    // until the event is delivered.
    _eventQueue.emplace_back(context, eventName, std::move(data));
    return true;
}

void EventManager::Update() {
    DeltaTimeSource source;
    {
        std::lock_guard lock(S().mutex);
        source = S().deltaTime;
    }
    // Without a source the delta is 0: the queue is still delivered, but the sweep clock stands
    // still.
    Update(source ? source() : 0.0f);
}

void EventManager::Update(float delta) {
    float sum = 0.0f;
    // The queue is looked at afresh on each round, so events that listeners dispatch during
    // delivery go out in this same Update unless the limit stops it.
    while (true) {
        std::optional<Event> event;
        {
            std::lock_guard lock(lockObject);
            if (_eventQueue.empty()) break;
            // Tested before an event is taken, so the rest stays queued in order. With a delta of
            // 0.016 and a QueueProcessTime of 0.03 the sum runs 0, 0.016, 0.032, and two events
            // are delivered; with the default 0 and the same delta it is one.
            if (LimitQueueProcesing && sum > QueueProcessTime) return;
            event.emplace(std::move(_eventQueue.front()));
            _eventQueue.pop_front();
        }
        DoTrigger(event->Context(), event->Name(), event->Data());
        if (LimitQueueProcesing) sum += delta;
    }
    _weakReferenceGCTime += delta;
    // The comparison is strict: with a delta of 0.5 and the default delay of 30, tick 60 reaches
    // exactly 30 and the sweep runs on tick 61. The clock then restarts from 0.
    if (_weakReferenceGCTime > weakReferenceGCDelay) {
        _weakReferenceGCTime = 0.0f;
        Sweep();
    }
}

void EventManager::Sweep() {
    Released released;
    std::lock_guard lock(lockObject);
    for (auto context = _listenerTable.begin(); context != _listenerTable.end();) {
        EventTable& events = context->second;
        for (auto list = events.begin(); list != events.end();) {
            auto& references = list->second;
            // The stable form keeps the surviving listeners in registration order, which is the
            // order DoTrigger calls them in.
            const auto dead = std::stable_partition(
                references.begin(), references.end(),
                [](const auto& reference) { return reference->IsCallable(); });
            std::move(dead, references.end(), std::back_inserter(released.references));
            references.erase(dead, references.end());
            list = references.empty() ? events.erase(list) : std::next(list);
        }
        if (events.empty()) {
            // Taken before the extract, which makes the iterator to the removed entry unusable for
            // stepping on.
            const auto next = std::next(context);
            released.contexts.push_back(_listenerTable.extract(context));
            context = next;
        } else {
            ++context;
        }
    }
}

void EventManager::SetDeltaTimeSource(DeltaTimeSource source) {
    std::lock_guard lock(S().mutex);
    S().deltaTime = std::move(source);
}

void EventManager::SetTickObjectRegistrar(TickObjectRegistrar registrar) {
    std::lock_guard lock(S().mutex);
    S().registrar = std::move(registrar);
}

ServiceLogSink& EventManager::Log() {
    return S().log;
}

std::size_t EventManager::QueuedCount() const {
    std::lock_guard lock(lockObject);
    return _eventQueue.size();
}

}  // namespace Core::Manager
