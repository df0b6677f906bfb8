#pragma once

namespace kiln::engine {

/// Registers the engine layer's own component classes in the `ComponentRegistry`. Programs call
/// it once at start-up (before loading a scene), and then the shell's registration function.
/// Calling it again is harmless.
void RegisterBuiltinComponents();

}  // namespace kiln::engine
