#include "core/MyRunTime.h"

#include <utility>

std::function<void()>& MyRunTime::QuitCB() {
    static std::function<void()> cb;
    return cb;
}

void MyRunTime::SetQuitAction(std::function<void()> cb) {
    QuitCB() = std::move(cb);
}

void MyRunTime::ClearQuitAction() {
    QuitCB() = nullptr;
}

bool MyRunTime::HasQuitAction() {
    return static_cast<bool>(QuitCB());
}

bool MyRunTime::DisableQuit() {
    // A copy, so that an action which clears or replaces itself runs to its end.
    if (std::function<void()> cb = QuitCB()) cb();
    return false;
}
