#pragma once

#include "uikit/IUIEventHandler.h"
#include "uikit/UIProgressBar.h"

namespace kiln::uikit {

/// A progress bar the player sets by pressing or dragging on it: the value follows the pointer
/// along the slider's own widget (its background), from its left (bottom) edge to its right
/// (top) edge.
class UISlider : public UIProgressBar, public IUIEventHandler {
public:
    UISlider() = default;

    void OnPress(bool pressed) override;
    void OnDrag(kiln::engine::Vector2 delta) override;
    void OnKey(kiln::engine::KeyCode key) override;

    /// The value at a screen position, through the UI camera that last hit.
    float ScreenToValue(kiln::engine::Vector2 screenPos) const;

    static void Register();
};

}  // namespace kiln::uikit
