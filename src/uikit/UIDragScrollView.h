#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/IUIEventHandler.h"

namespace kiln::uikit {

class UIScrollView;

/// Put on content items so that pressing, dragging and scrolling them scrolls the nearest
/// scroll view above them.
class UIDragScrollView : public kiln::engine::Component, public IUIEventHandler {
public:
    UIDragScrollView() = default;

    UIScrollView* GetScrollView() const;

    void OnPress(bool pressed) override;
    void OnDrag(kiln::engine::Vector2 delta) override;
    void OnScroll(float delta) override;

    static void Register();

private:
    mutable kiln::engine::Handle<UIScrollView> m_scrollView;
};

}  // namespace kiln::uikit
