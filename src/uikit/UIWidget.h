#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/ValueJson.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace kiln::uikit {

class UIPanel;
class UIDrawCall;

/// Where a widget's transform sits on its rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// One side of a widget tied to a side of another rectangle: `relative` 0 is the target's
/// left (bottom) edge, 1 its right (top) edge; `absolute` is added in the widget's parent units.
struct UIAnchor {
    kiln::engine::Handle<kiln::engine::Transform> target;
    float relative = 0;
    int absolute = 0;

    bool IsSet() const { return static_cast<bool>(target); }
    void Set(kiln::engine::Transform* t, float rel, int abs) {
        target = t ? t->GetHandle<kiln::engine::Transform>() : nullptr;
        relative = rel;
        absolute = abs;
    }
};

/// When a widget re-evaluates its anchors.
enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

/// The base of every widget: a rectangle of `width` x `height` UI units around its transform's
/// position (placed by `pivot`), a drawing `depth` within its panel, a colour and alpha, and
/// optional anchors to other rectangles.
///
/// A widget draws in the nearest `UIPanel` on its object or above it; it finds the panel again
/// when its parent changed (`ParentHasChanged`, or on its own when it sees a new parent). Once
/// its panel has drawn, the widget has a draw call with a render queue. Nothing is rendered: a
/// widget keeps the state that scripts and tests read.
class UIWidget : public kiln::engine::Component {
public:
    using Vector2 = kiln::engine::Vector2;
    using Vector3 = kiln::engine::Vector3;
    using Color = kiln::engine::Color;

    ~UIWidget() override;

    int GetDepth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    int GetWidth() const { return m_width; }
    virtual void SetWidth(int width);
    int GetHeight() const { return m_height; }
    virtual void SetHeight(int height);
    void SetDimensions(int width, int height) {
        SetWidth(width);
        SetHeight(height);
    }
    Pivot GetPivot() const { return m_pivot; }
    /// Changes the pivot and moves the transform so the rectangle stays where it was.
    void SetPivot(Pivot pivot);
    /// The pivot as fractions: x 0 left .. 1 right, y 0 bottom .. 1 top.
    static Vector2 PivotOffset(Pivot pivot);
    Vector2 GetPivotOffset() const { return PivotOffset(m_pivot); }

    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    float GetAlpha() const { return m_color.a; }
    void SetAlpha(float a) { m_color.a = a; }
    /// Alpha times the panel's alpha.
    float GetFinalAlpha() const;

    /// The panel this widget draws in (found again after a parent change), or nullptr.
    UIPanel* GetPanel() const;
    /// Forget the panel; it is looked up again on next use.
    void ParentHasChanged();
    /// The draw call of this widget, or nullptr until its panel first drew it.
    UIDrawCall* GetDrawCall() const { return m_drawCall.get(); }

    /// Corners in the transform's local space: bottom-left, top-left, top-right, bottom-right.
    std::vector<Vector3> LocalCorners() const;
    std::vector<Vector3> WorldCorners() const;
    /// (left, bottom, right, top) in local space.
    kiln::engine::Vector4 DrawingDimensions() const;
    /// Depth used by hit tests: the panel's depth first, then the widget's.
    int RaycastDepth() const;

    UIAnchor leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;
    /// Ties all four sides to `target` with the given insets (in parent units).
    void SetAnchor(kiln::engine::Transform* target, int left, int bottom, int right, int top);
    bool IsAnchored() const;
    /// Places and sizes the widget from its anchors now.
    void UpdateAnchors();

    /// The texture or font this widget draws with; widgets sharing one share a draw call.
    virtual const void* MaterialKey() const { return nullptr; }

    /// Every live widget, in the order made.
    static const std::vector<UIWidget*>& All();

    /// Adds the base widget's fields ("depth", "width", "height", "pivot", "color") to a
    /// widget class being registered.
    template <class Builder>
    static void AddFields(Builder& b);

protected:
    UIWidget();
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// Called after the size changed.
    virtual void OnResize() {}

private:
    friend class UIPanel;
    int m_depth = 0;
    int m_width = 100;
    int m_height = 100;
    Pivot m_pivot = Pivot::Center;
    Color m_color = Color::White();
    mutable kiln::engine::Handle<UIPanel> m_panel;
    mutable const kiln::engine::Transform* m_panelParent = nullptr;
    mutable bool m_panelKnown = false;
    std::shared_ptr<UIDrawCall> m_drawCall;
};

template <class Builder>
void UIWidget::AddFields(Builder& b) {
    using nlohmann::json;
    b.Field(
         "depth", [](UIWidget& w, const json& j) { w.m_depth = j.get<int>(); },
         [](const UIWidget& w) { return json(w.m_depth); })
        .Field(
            "width", [](UIWidget& w, const json& j) { w.m_width = j.get<int>(); },
            [](const UIWidget& w) { return json(w.m_width); })
        .Field(
            "height", [](UIWidget& w, const json& j) { w.m_height = j.get<int>(); },
            [](const UIWidget& w) { return json(w.m_height); })
        .Field(
            "color", [](UIWidget& w, const json& j) { w.m_color = j.get<kiln::engine::Color>(); },
            [](const UIWidget& w) { return json(w.m_color); })
        .Field(
            "pivot",
            [](UIWidget& w, const json& j) { w.m_pivot = static_cast<Pivot>(j.get<int>()); },
            [](const UIWidget& w) { return json(static_cast<int>(w.m_pivot)); });
}

}  // namespace kiln::uikit
