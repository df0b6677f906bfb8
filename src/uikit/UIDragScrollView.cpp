/*
 * Passes an item's press, drag and scroll events on to the scroll view above it, which does the
 * scrolling; without such a view the events are dropped.
 */
#include "uikit/UIDragScrollView.h"

#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "uikit/UIScrollView.h"

namespace kiln::uikit {

UIScrollView* UIDragScrollView::GetScrollView() const {
    // Only a successful search is remembered, so an item placed under a scroll view later still
    // finds it at its next event.
    if (!m_scrollView)
        if (auto* sv = GetSceneObject()->GetComponentInParent<UIScrollView>())
            m_scrollView = sv->GetHandle<UIScrollView>();
    return m_scrollView.Get();
}

void UIDragScrollView::OnPress(bool pressed) {
    if (auto* sv = GetScrollView()) sv->Press(pressed);
}

void UIDragScrollView::OnDrag(kiln::engine::Vector2 delta) {
    if (auto* sv = GetScrollView()) sv->Drag(delta);
}

void UIDragScrollView::OnScroll(float delta) {
    if (auto* sv = GetScrollView()) sv->Scroll(delta);
}

void UIDragScrollView::Register() {
    kiln::engine::ComponentRegistry::Register<UIDragScrollView>("UIDragScrollView");
}

}  // namespace kiln::uikit
