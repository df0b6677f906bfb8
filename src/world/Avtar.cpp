/*
 * Keeps clip paths in one static list until Clear recycles them, once per CacheClip call, so a
 * path added twice is recycled twice.
 */
#include "world/Avtar.h"

#include "assets/Resourcer.h"

std::vector<std::string>& Avtar::Cache() {
    static std::vector<std::string> cache;
    return cache;
}

void Avtar::CacheClip(const std::string& path) {
    Cache().push_back(path);
}

void Avtar::Clear() {
    // Emptied before recycling, so a path cached during the loop lands in the fresh list instead
    // of disturbing the iteration.
    std::vector<std::string> clips = std::move(Cache());
    Cache().clear();
    for (const std::string& path : clips) Core::Utilities::Resourcer::Recycle(path);
}

size_t Avtar::CachedClipCount() {
    return Cache().size();
}
