/*
 * Runs pending load steps in batches and carries the unfinished ones over to the next run. Add
 * stores a step and makes sure that one run is posted to the main-thread dispatcher; RunFrame
 * takes the whole list, calls each step in order, and posts itself again while work is left. The
 * shared state has no lock.
 */
#include "engine/LoadQueue.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"

namespace kiln::engine {

namespace {
struct Entry {
    LoadQueue::Step step;
    int priority;
    long order;
};
struct State {
    std::vector<Entry> entries;
    long nextOrder = 0;
    bool posted = false;
    // Bumped by Reset, so a frame function posted before a reset does nothing afterwards.
    int generation = 0;
};
State& Get() {
    static State state;
    return state;
}

// Keeps at most one live run posted, however many steps are added. The generation is captured at
// posting time, so it can be compared when the function runs.
void Schedule(void (*run)()) {
    State& s = Get();
    if (s.posted) return;
    s.posted = true;
    int generation = s.generation;
    MainThreadDispatcher::Post([run, generation] {
        if (Get().generation == generation) run();
    });
}
}  // namespace

void LoadQueue::Add(Step step, int priority) {
    if (!step) return;
    State& s = Get();
    s.entries.push_back({std::move(step), priority, s.nextOrder++});
    Schedule(&LoadQueue::RunFrame);
}

size_t LoadQueue::PendingCount() {
    return Get().entries.size();
}

// Clearing `posted` lets the next Add post a fresh run, while the raised generation disarms the
// old one.
void LoadQueue::Reset() {
    State& s = Get();
    s.entries.clear();
    s.posted = false;
    ++s.generation;
}

void LoadQueue::RunFrame() {
    State& s = Get();
    s.posted = false;
    std::vector<Entry> batch;
    // Steps may call Add while the batch is being walked; the swap sends those to an empty list,
    // so they neither disturb the loop nor run in it.
    batch.swap(s.entries);
    std::stable_sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    int generation = s.generation;
    std::vector<Entry> remaining;
    for (size_t i = 0; i < batch.size(); ++i) {
        // Stays true when the step throws, so a failed load is logged once and dropped instead of
        // being retried each frame.
        bool finished = true;
        try {
            finished = batch[i].step();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "LoadQueue.Step");
        }
        // Returning here also drops the rest of the batch and leaves alone whatever was added
        // after the reset.
        if (Get().generation != generation) return;  // a step reset the engine
        if (!finished) remaining.push_back(std::move(batch[i]));
    }
    // Steps added while this frame ran wait behind the ones that were already pending.
    remaining.insert(remaining.end(), std::make_move_iterator(s.entries.begin()),
                     std::make_move_iterator(s.entries.end()));
    s.entries = std::move(remaining);
    // Does nothing if a step's own Add has already posted the next run.
    if (!s.entries.empty()) Schedule(&LoadQueue::RunFrame);
}

}  // namespace kiln::engine
