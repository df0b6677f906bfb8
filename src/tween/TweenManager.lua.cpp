/*
 * Gives Lua the manager's kill and count functions; adding, stepping and clearing stay on the C++
 * side.
 */
#include "tween/TweenManager.h"
#include "engine/Object.h"
#include "tween/TweenLua.h"

namespace kiln::tween {

void RegisterTweenManagerLua(kiln::lua::Registry& r) {
    using M = TweenManager;
    // Kill and Count are overloaded by argument: an object selects by target, a string by id. The
    // complete flag is an explicit parameter here, without the C++ default.
    kiln::lua::Class<TweenManager>(r, "TweenManager")
        .func(
            "Kill",
            +[](kiln::engine::Object* target, bool complete) { return M::Kill(target, complete); })
        .func(
            "Kill", +[](std::string id, bool complete) { return M::Kill(id, complete); })
        .func(
            "KillAll", +[](bool complete) { return M::KillAll(complete); })
        .func(
            "Count", +[]() { return M::Count(); })
        .func(
            "Count", +[](kiln::engine::Object* target) { return M::Count(target); });
}

}  // namespace kiln::tween
