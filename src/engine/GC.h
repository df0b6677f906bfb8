#pragma once

namespace kiln::engine {

/// The managed-memory collection call. The engine keeps no garbage-collected heap of its own, so
/// a collection only counts itself (tests and memory reports read the count).
class GC {
public:
    static void Collect();
    /// How many collections ran since the engine started.
    static int CollectionCount();
    static void Reset();
};

}  // namespace kiln::engine
