#pragma once

#include <cstdint>
#include <string>

namespace kiln::lua {

// The count of Lua errors that reached the shell in this process: failed calls from C++ into
// Lua (the error escaped the script), scripts that did not load, and errors that ended a
// coroutine the shell resumed. Errors a script catches with pcall are not counted.
//
// An error raised in a call nested inside another Lua call (Lua calls C++, which calls Lua)
// travels on to the outer call with the same text in front; it is counted once.
//
// The program reads the count at the end of a run to tell its user how many script errors
// there were. Main thread only, like the VM.
class ScriptErrors {
public:
    // One call into Lua (a protected call, a load, a coroutine resume), alive while it runs.
    class CallScope {
    public:
        CallScope();
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
        // The call failed with this error text: counts it unless it is a nested call's error
        // on its way out.
        void Failed(const std::string& message);
    };

    static std::uint64_t Count();
    // Sets the count back to zero (tests, a new run).
    static void Reset();
};

}  // namespace kiln::lua
