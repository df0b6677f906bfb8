#pragma once

#include <string>
#include <vector>

namespace kiln::engine {

class SceneObject;

/// Static batching of an object and its children. The headless engine draws nothing, so
/// combining only records what it was given (tests and the scene switch read the record).
class StaticBatchingUtility {
public:
    struct Combined {
        std::string rootName;
        int rootInstanceId = 0;
        int objectCount = 0;  ///< the root and all its descendants
    };

    /// Records `root` and the size of its tree; a null or destroyed root does nothing.
    static void Combine(SceneObject* root);
    static const std::vector<Combined>& CombinedRoots();
    static void Reset();
};

}  // namespace kiln::engine
