#pragma once

// Engine objects (scene objects and components) reach Lua as weak handles: a script that keeps
// one after the object is destroyed sees nil instead of freed memory. The one definition of
// those traits is the Lua layer's.
#include "luavm/engine/EngineStacks.h"
