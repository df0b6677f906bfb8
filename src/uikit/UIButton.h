#pragma once

#include "uikit/UIButtonColor.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

/// A button: its click list runs, in the order added, when the player clicks it while it is
/// enabled (`isEnabled`); the handlers receive the button's object.
class UIButton : public UIButtonColor {
public:
    UIButton() = default;

    UIHandlerList<kiln::engine::SceneObject*> onClick;
    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool enabled);

    void OnClick() override;

    static void Register();

private:
    bool m_isEnabled = true;
};

}  // namespace kiln::uikit
