#include "engine/SceneLoadOperation.h"

// The operation is a plain state record; `Scenes` drives it through the frame loop.
