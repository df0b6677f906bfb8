#pragma once

#include <functional>

#include "core/Tick.h"

namespace Tovi::Utils {

// A tick that calls timerHandler each time more than `delay` seconds of ticked time have
// gathered, `repeat` times (0 or less: forever), then completeHandler, and then ends itself.
// It fires at most once per pass and carries the rest of the gathered time over.
//
// Handlers must not destroy their own timer while it runs them; to stop a timer from a handler
// call TickManager::UnRegister or clear isValid, and release it later.
class Timer : public Tick {
public:
    // Takes the frame's delta time (not the timer's period).
    using OnTimerHandler = std::function<void(float delta)>;
    using OnCompleteHandler = std::function<void()>;

    Timer(float delay, int repeat);

    void Update(float delta) override;
    // Forgets the time gathered since the last firing.
    void resetTime() { _time = 0.0f; }

    float GatheredTime() const { return _time; }
    int RepeatsLeft() const { return _repeat; }

    OnTimerHandler timerHandler;
    OnCompleteHandler completeHandler;

private:
    float _delay;
    float _time = 0.0f;
    int _repeat;
};

}  // namespace Tovi::Utils
