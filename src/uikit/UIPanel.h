#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace kiln::uikit {

class UIDrawCall;
class UIWidget;

/// A panel: a group of widgets drawn together, ordered by `depth` among panels, optionally
/// clipped to a rectangle.
///
/// The clip region is in the panel's local space: `baseClipRegion` (centre x, y, width,
/// height), moved by `clipOffset`; `finalClipRegion` is the result. Without clipping the
/// panel's region is the whole view of the camera that draws its layer (the screen).
///
/// Panels "draw" after the frame's updates: each panel sorts its widgets by depth and gives
/// them draw calls whose render queues start at the panel's starting render queue. With
/// `RenderQueue::Automatic` the panels, by depth, take consecutive queues from 3000.
class UIPanel : public kiln::engine::Component {
public:
    using Vector2 = kiln::engine::Vector2;
    using Vector3 = kiln::engine::Vector3;
    using Vector4 = kiln::engine::Vector4;

    enum class Clipping { None = 0, TextureMask = 1, SoftClip = 3, ConstrainButDontClip = 4 };
    enum class RenderQueue { Automatic, StartAt, Explicit };

    UIPanel() = default;
    ~UIPanel() override;

    int GetDepth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    float alpha = 1.0f;
    Clipping clipping = Clipping::None;
    bool HasClipping() const {
        return clipping == Clipping::SoftClip || clipping == Clipping::TextureMask;
    }
    Vector2 clipSoftness{4, 4};

    const Vector4& GetBaseClipRegion() const { return m_baseClipRegion; }
    void SetBaseClipRegion(const Vector4& region) { m_baseClipRegion = region; }
    const Vector2& GetClipOffset() const { return m_clipOffset; }
    void SetClipOffset(const Vector2& offset) { m_clipOffset = offset; }
    /// The clip region moved by the clip offset; without clipping the view's rectangle.
    Vector4 GetFinalClipRegion() const;
    /// The size of the visible area: the clip region's size, or the screen in UI units.
    Vector2 GetViewSize() const;
    /// The panel's visible rectangle as world corners (bottom-left, top-left, top-right,
    /// bottom-right).
    std::vector<Vector3> WorldCorners() const;

    RenderQueue renderQueue = RenderQueue::Automatic;
    int startingRenderQueue = 3000;
    const std::vector<std::shared_ptr<UIDrawCall>>& DrawCalls() const { return m_drawCalls; }
    /// True once the panel has drawn at least once.
    bool HasDrawn() const { return m_drawn; }

    /// True when the world point lies inside this panel's clip region and those of every
    /// clipping panel above it (always true without clipping).
    bool IsVisible(const Vector3& worldPoint) const;
    /// The panel one up the hierarchy, or nullptr.
    UIPanel* ParentPanel() const;

    /// Draws every panel now (the frame does this after its updates).
    static void DrawAll();
    /// Every live panel, sorted by depth (creation order on equal depths).
    static std::vector<UIPanel*> Sorted();
    /// The nearest panel on `object` or above it.
    static UIPanel* Find(kiln::engine::Transform* object);

    static void Register();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Draw(int& queue);
    /// The view rectangle in local space (left, bottom, right, top) without clipping.
    Vector4 ViewRectLocal() const;

    int m_depth = 0;
    Vector4 m_baseClipRegion{0, 0, 300, 200};
    Vector2 m_clipOffset;
    std::vector<std::shared_ptr<UIDrawCall>> m_drawCalls;
    bool m_drawn = false;
    int m_order = 0;
};

}  // namespace kiln::uikit
