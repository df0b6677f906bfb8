#pragma once

// Engine objects (scene objects and components) reach Lua as weak handles: a script that keeps
// one after the object is destroyed sees nil instead of freed memory. The Lua layer's engine
// extras define the traits; this header stays for the units that include it.
#include "luavm/engine/HandleTraitsEngine.h"
