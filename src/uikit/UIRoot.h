#pragma once

#include <vector>

#include "engine/Component.h"

namespace kiln::uikit {

/// The root of a UI: scales its object so that the UI's `activeHeight` units fill the screen's
/// height under a camera of orthographic size 1 (scale 2 / activeHeight).
///
/// - `Flexible`: one unit per pixel (clamped to minimum and maximum height).
/// - `Constrained`: the manual size fits the screen: by height (`fitHeight`), by width
///   (`fitWidth`, active height = manualWidth x screen height / screen width), or both (the
///   one that keeps the whole manual size visible).
/// - `ConstrainedOnMobiles`: constrained on phones, flexible elsewhere.
class UIRoot : public kiln::engine::Component {
public:
    enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };

    UIRoot();
    ~UIRoot() override;

    Scaling scalingStyle = Scaling::Constrained;
    int manualWidth = 1280;
    int manualHeight = 720;
    int minimumHeight = 320;
    int maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;
    bool shrinkPortraitUI = false;

    /// The UI's height in its own units for the current screen.
    int GetActiveHeight() const;
    /// UI units per screen pixel.
    float PixelSizeAdjustment() const;
    /// Applies the scale to the object now.
    void UpdateScale();

    /// Every live root, in the order made.
    static const std::vector<UIRoot*>& List();
    /// The first root, or nullptr.
    static UIRoot* First();
    static void UpdateAll();

    static void Register();

protected:
    void Awake() override { UpdateScale(); }
    void Update() override { UpdateScale(); }
};

}  // namespace kiln::uikit
