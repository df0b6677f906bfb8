#include "uikit/UICamera.h"

namespace kiln::uikit {

void UICamera::ClearGlobalHandlers() {
    onClick = nullptr;
    onDoubleClick = nullptr;
    onHover = nullptr;
    onPress = nullptr;
    onSelect = nullptr;
    onScroll = nullptr;
    onDrag = nullptr;
    onDragStart = nullptr;
    onDragOver = nullptr;
    onDragOut = nullptr;
    onDragEnd = nullptr;
    onDrop = nullptr;
    onKey = nullptr;
    onNavigate = nullptr;
    onPan = nullptr;
    onTooltip = nullptr;
    onMouseMove = nullptr;
}

}  // namespace kiln::uikit
