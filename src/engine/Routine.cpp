/*
 * Owns a coroutine frame through a move-only handle and logs an exception that escapes the
 * routine's body.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/RoutineWaits.h"

namespace kiln::engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type; catching it here lets the coroutine go on to
        // its final suspend point.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e.what(), "Routine");
    } catch (...) {
        Log::Exception("unknown exception", "Routine");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old frame would leak if overwritten, and clearing `other` stops a second destroy.
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

}  // namespace kiln::engine
