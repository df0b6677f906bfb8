#include "luavm/LuaError.h"

namespace kiln::lua {

LuaError::LuaError(const std::string& message, std::string traceback)
    : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
      m_message(message),
      m_traceback(std::move(traceback)) {}

}  // namespace kiln::lua
