#pragma once

#include "luavm/Lua.h"

namespace kiln::uikit {

/// Registers every toolkit class in the Lua registry (global tables named after the classes:
/// `UIWidget`, `UILabel`, `UIButton`, `UICamera`, ...). The engine's classes must be registered
/// first (the toolkit's tables derive from `Component`).
void RegisterUIKitLua(kiln::lua::Registry& registry);

void RegisterUIWidgetLua(kiln::lua::Registry& r);
void RegisterUIPanelLua(kiln::lua::Registry& r);
void RegisterUIRootLua(kiln::lua::Registry& r);
void RegisterUILabelLua(kiln::lua::Registry& r);
void RegisterUISpriteLua(kiln::lua::Registry& r);
void RegisterUITextureLua(kiln::lua::Registry& r);
void RegisterUIProgressBarLua(kiln::lua::Registry& r);
void RegisterUIButtonLua(kiln::lua::Registry& r);
void RegisterUIToggleLua(kiln::lua::Registry& r);
void RegisterUIInputLua(kiln::lua::Registry& r);
void RegisterUITextListLua(kiln::lua::Registry& r);
void RegisterUIGridLua(kiln::lua::Registry& r);
void RegisterUIScrollViewLua(kiln::lua::Registry& r);
void RegisterUIDragDropItemLua(kiln::lua::Registry& r);
void RegisterUITweenerLua(kiln::lua::Registry& r);
void RegisterUIEventListenerLua(kiln::lua::Registry& r);
void RegisterUICameraLua(kiln::lua::Registry& r);
void RegisterUIToolsLua(kiln::lua::Registry& r);

}  // namespace kiln::uikit
