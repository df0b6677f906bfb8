#pragma once

#include <stdexcept>
#include <string>

namespace kiln::lua {

// A Lua error that reached C++: the Lua error text and, when known, the Lua traceback.
class LuaError : public std::runtime_error {
public:
    explicit LuaError(const std::string& message, std::string traceback = {});

    // The error value as Lua raised it (without the traceback).
    const std::string& Message() const { return m_message; }
    const std::string& Traceback() const { return m_traceback; }

private:
    std::string m_message;
    std::string m_traceback;
};

}  // namespace kiln::lua
