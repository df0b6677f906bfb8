#pragma once

#include <string>
#include <vector>

// Character avatars assembled from parts (least form: the animation-clip cache and its
// release on restart; the avatar itself comes with the world subsystem).
class Avtar {
public:
    // Remembers an animation clip path whose reference the avatar cache holds.
    static void CacheClip(const std::string& path);
    // Gives back every cached clip reference and empties the cache.
    static void Clear();
    static size_t CachedClipCount();

private:
    static std::vector<std::string>& Cache();
};
