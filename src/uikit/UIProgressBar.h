#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

class UIWidget;

/// A bar showing a value from 0 to 1: the foreground widget is stretched (or a filled sprite
/// filled) to that part of its full size. With `numberOfSteps` above 1 the value snaps to that
/// many evenly spaced steps. `onChange` runs after every change of the value.
class UIProgressBar : public kiln::engine::Component {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIProgressBar() = default;

    float GetValue() const { return m_value; }
    void SetValue(float value);
    int numberOfSteps = 0;
    FillDirection fillDirection = FillDirection::LeftToRight;

    UIWidget* GetForeground() const;
    void SetForeground(UIWidget* widget);
    /// Path of the foreground widget's object, as a template gives it.
    std::string foregroundPath;

    UIHandlerList<> onChange;

    /// Applies the value to the foreground now.
    void ForceUpdate();

    static void Register();

protected:
    void Start() override { ForceUpdate(); }
    float m_value = 1.0f;

private:
    mutable kiln::engine::Handle<UIWidget> m_foreground;
    int m_fullWidth = -1;
    int m_fullHeight = -1;
};

}  // namespace kiln::uikit
