#pragma once

namespace kiln::lua {
class Registry;
}

namespace Core {

// The presentation layer's part of the start-up, called by the core services: its components
// (the scene root, the camera zoom), its Lua tables (the scene root, the UI facade) and the
// shell's safe-area provider for the UI toolkit.
class PresentationServices {
public:
    static void RegisterComponents();
    static void RegisterLua(kiln::lua::Registry& registry);
    // Installs the safe-area provider (the display cut-out from the channel bridge).
    static void Install();
    // Restores the toolkit's own safe area.
    static void Uninstall();
};

}  // namespace Core
