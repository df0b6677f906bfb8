#pragma once

#include "uikit/UISlider.h"

namespace kiln::uikit {

/// A slider whose foreground is a handle of `barSize` (0..1 of the bar) at the value's
/// place; scroll views drive it and follow it.
class UIScrollBar : public UISlider {
public:
    UIScrollBar() = default;

    float GetBarSize() const { return m_barSize; }
    void SetBarSize(float size);

    static void Register();

private:
    float m_barSize = 1.0f;
};

}  // namespace kiln::uikit
