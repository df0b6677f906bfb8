#pragma once

#include <cstddef>
#include <functional>

namespace kiln::engine {

/// The per-frame driver of the engine's asynchronous loads (bundles, assets, resources, scenes).
///
/// Each pending load is a step function that the frame loop calls once per frame, at the start
/// of the frame (through `MainThreadDispatcher`), until it says it has finished. Steps run in
/// order of priority (higher first), then in the order they were added. A step added during a
/// frame first runs in the next frame, so no load finishes in the frame that started it.
class LoadQueue {
public:
    /// Returns true when the load has finished and needs no more steps.
    using Step = std::function<bool()>;

    static void Add(Step step, int priority = 0);
    static size_t PendingCount();
    /// Drops every pending load (a new `Player` starts with none).
    static void Reset();

private:
    static void RunFrame();
};

}  // namespace kiln::engine
