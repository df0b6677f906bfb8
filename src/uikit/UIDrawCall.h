#pragma once

#include <vector>

namespace kiln::uikit {

class UIPanel;
class UIWidget;

/// One batch of a panel's widgets as they would be drawn: consecutive widgets (by depth) that
/// share a texture or font share a draw call. Nothing is rendered; the render queue is what
/// effects read to draw between widgets.
class UIDrawCall {
public:
    int renderQueue = 3000;
    UIPanel* panel = nullptr;
    const void* material = nullptr;
    std::vector<UIWidget*> widgets;
    int depthStart = 0;
    int depthEnd = 0;
};

}  // namespace kiln::uikit
