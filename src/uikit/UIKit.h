#pragma once

namespace kiln::uikit {

/// Registers the toolkit's component classes in the engine's component registry, so scenes and
/// templates can carry them. Harmless to call again.
void RegisterUIKitComponents();

}  // namespace kiln::uikit
