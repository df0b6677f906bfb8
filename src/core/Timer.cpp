#include "core/Timer.h"

namespace Tovi::Utils {

Timer::Timer(float delay, int repeat) : _delay(delay), _repeat(repeat) {}

void Timer::Update(float delta) {
    if (isPause) return;
    _time += delta;
    if (!(_time > _delay)) return;
    _time -= _delay;
    if (timerHandler) timerHandler(delta);
    if (_repeat > 0) {
        --_repeat;
        if (_repeat == 0) {
            // Ended before the completion handler runs, so the handler sees a finished timer.
            isValid = false;
            if (completeHandler) completeHandler();
        }
    }
}

}  // namespace Tovi::Utils
