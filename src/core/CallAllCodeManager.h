#pragma once

namespace Shell::Framework {

// An entry point kept for the game's code; it has nothing to do in the shell.
class CallAllCodeManager {
public:
    static void CallMainGameCode() {}
};

}  // namespace Shell::Framework
