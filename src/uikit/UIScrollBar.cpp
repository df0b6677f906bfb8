/*
 * Adds a clamped handle size to the slider and registers the fields, two of them inherited.
 */
#include "uikit/UIScrollBar.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "uikit/UIFields.h"

namespace kiln::uikit {

void UIScrollBar::SetBarSize(float size) {
    const float s = std::clamp(size, 0.0f, 1.0f);
    if (s == m_barSize) return;
    m_barSize = s;
    // This is the same list that `SetValue` runs, so listeners hear of size and value changes
    // alike.
    onChange.Invoke("UIScrollBar.onChange");
}

void UIScrollBar::Register() {
    kiln::engine::ComponentRegistry::Register<UIScrollBar>("UIScrollBar")
        .Field("value", Inherited<UIScrollBar>(&UIScrollBar::m_value))
        .Field("barSize", &UIScrollBar::m_barSize)
        .Field("foreground", Inherited<UIScrollBar>(&UIScrollBar::foregroundPath));
}

}  // namespace kiln::uikit
