/*
 * Appends one entry per Combine call to a file-level list that is kept until Reset.
 */
#include "engine/StaticBatchingUtility.h"

#include "engine/SceneObject.h"

namespace kiln::engine {

namespace {
std::vector<StaticBatchingUtility::Combined> g_combined;

// Inactive objects count too: a root with two children, one of which has a child, gives 4.
int CountTree(const Transform* t) {
    int n = 1;
    for (const Transform* child : t->Children()) n += CountTree(child);
    return n;
}
}  // namespace

void StaticBatchingUtility::Combine(SceneObject* root) {
    if (!root || root->IsDestroyed()) return;
    g_combined.push_back({root->GetName(), root->GetInstanceID(), CountTree(root->GetTransform())});
}

const std::vector<StaticBatchingUtility::Combined>& StaticBatchingUtility::CombinedRoots() {
    return g_combined;
}

void StaticBatchingUtility::Reset() {
    g_combined.clear();
}

}  // namespace kiln::engine
