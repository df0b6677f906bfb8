#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace kiln::uikit {

class UIScrollView;

/// Sits on the content object of a scroll view (for example its grid) and springs the view
/// so that the child nearest the view's centre is centred: when it is enabled, after each drag
/// of the scroll view, and on `Recenter`. `centeredObject` is the child chosen last;
/// `onFinished` runs when the spring arrives (one slot; assigning replaces it), `onCenter`
/// when a child is chosen.
class UICenterOnChild : public kiln::engine::Component {
public:
    UICenterOnChild() = default;

    float springStrength = 8;
    std::function<void()> onFinished;
    std::function<void(kiln::engine::SceneObject*)> onCenter;

    kiln::engine::SceneObject* GetCenteredObject() const { return m_centered.Get(); }
    /// Centres the child nearest the view's centre.
    void Recenter();
    /// Centres the given child of the content.
    void CenterOn(kiln::engine::Transform* child);

    static void Register();

protected:
    void OnEnable() override;
    void Start() override;

private:
    UIScrollView* ScrollView() const;
    kiln::engine::Handle<kiln::engine::SceneObject> m_centered;
    bool m_hooked = false;
};

}  // namespace kiln::uikit
