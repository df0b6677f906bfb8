#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tween/Tween.h"

namespace kiln::tween {

/// Owns and steps the running tweens.
///
/// Tweens added here are stepped once per frame by a driver component that the manager puts on
/// a hidden object ("[Tweens]", kept across scene loads) of the running player when the first
/// tween is added: scaled tweens by the frame's delta time (frozen at time scale 0), unscaled
/// ones by its unscaled delta. Tweens added during a step start stepping with the next frame.
class TweenManager {
public:
    /// Adds a tween and returns it.
    static std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);
    template <class T>
    static std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        Add(std::static_pointer_cast<Tween>(tween));
        return tween;
    }

    /// Kills every running tween whose target is `target`; with `complete` each first jumps to
    /// its end and completes. Returns how many were killed.
    static int Kill(const kiln::engine::Object* target, bool complete = false);
    /// The same for the tweens with this id.
    static int Kill(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    /// Running tweens (optionally only those of a target).
    static int Count();
    static int Count(const kiln::engine::Object* target);

    /// Steps every tween: scaled ones by `scaledDelta`, unscaled ones by `unscaledDelta`.
    static void Update(float scaledDelta, float unscaledDelta);
    /// Drops every tween without callbacks (a new run).
    static void Clear();
};

}  // namespace kiln::tween
