#pragma once

// The whole Lua layer: VM, references, delegates, conversions and class registration.
#include "luavm/Class.h"
#include "luavm/Delegate.h"
#include "luavm/FileLoader.h"
#include "luavm/LuaError.h"
#include "luavm/LuaFunction.h"
#include "luavm/LuaState.h"
#include "luavm/LuaTable.h"
#include "luavm/Modules.h"
#include "luavm/Registry.h"
#include "luavm/ScriptErrors.h"
#include "luavm/Stack.h"
#include "luavm/StackCheck.h"
