/*
 * Counts collection calls in one file-wide counter, which Reset sets back to zero.
 */
#include "engine/GC.h"

namespace kiln::engine {

namespace {
int g_collections = 0;
}

void GC::Collect() {
    ++g_collections;
}

int GC::CollectionCount() {
    return g_collections;
}

void GC::Reset() {
    g_collections = 0;
}

}  // namespace kiln::engine
