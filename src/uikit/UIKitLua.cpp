/*
 * Runs the toolkit's Lua registration functions one after another on the same registry.
 */
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUIKitLua(kiln::lua::Registry& r) {
    // UIWidget goes before UILabel, whose table names it as its base.
    RegisterUIWidgetLua(r);
    RegisterUIPanelLua(r);
    RegisterUIRootLua(r);
    RegisterUILabelLua(r);
    RegisterUISpriteLua(r);
    RegisterUITextureLua(r);
    RegisterUIProgressBarLua(r);
    RegisterUIButtonLua(r);
    RegisterUIToggleLua(r);
    RegisterUIInputLua(r);
    RegisterUITextListLua(r);
    // This call covers UITable as well, which is why the table has no call of its own.
    RegisterUIGridLua(r);
    RegisterUIScrollViewLua(r);
    RegisterUIDragDropItemLua(r);
    RegisterUITweenerLua(r);
    RegisterUIEventListenerLua(r);
    RegisterUICameraLua(r);
    RegisterUIToolsLua(r);
}

}  // namespace kiln::uikit
