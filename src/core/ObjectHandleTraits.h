#pragma once

// Engine objects (scene objects and components) reach Lua as weak handles: a script that keeps
// one after the object is destroyed sees nil instead of freed memory. The Lua layer's engine
// traits give exactly that; this header keeps the older include working.
#include "luavm/engine/HandleTraitsEngine.h"
