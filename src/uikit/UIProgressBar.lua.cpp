/*
 * Binds the progress bar to Lua together with the two types built on it, the slider and the scroll
 * bar, which name their base class and add only what is new.
 */
#include "uikit/UIProgressBar.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILuaSupport.h"
#include "uikit/UIScrollBar.h"
#include "uikit/UISlider.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

void RegisterUIProgressBarLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIProgressBar> bar(r, "UIProgressBar");
    bar.base<kiln::engine::Component>()
        .prop("value", &UIProgressBar::GetValue, &UIProgressBar::SetValue)
        .var("numberOfSteps", &UIProgressBar::numberOfSteps)
        .prop("foregroundWidget", &UIProgressBar::GetForeground, &UIProgressBar::SetForeground)
        .func("ForceUpdate", &UIProgressBar::ForceUpdate);
    // The handler list is a template argument, so the helper is instantiated for this one member,
    // under the name "Change".
    AddHandlerFunctions<&UIProgressBar::onChange>(bar, "Change");
    kiln::lua::Class<UISlider>(r, "UISlider").base<UIProgressBar>();
    kiln::lua::Class<UIScrollBar>(r, "UIScrollBar")
        .base<UISlider>()
        .prop("barSize", &UIScrollBar::GetBarSize, &UIScrollBar::SetBarSize);
}

}  // namespace kiln::uikit
