/*
 * Passes both frame deltas to the manager, which picks one per tween.
 */
#include "tween/TweenRunner.h"

#include "engine/Time.h"
#include "tween/TweenManager.h"

namespace kiln::tween {

void TweenRunner::Update() {
    TweenManager::Update(kiln::engine::Time::DeltaTime(), kiln::engine::Time::UnscaledDeltaTime());
}

}  // namespace kiln::tween
