/*
 * Scales each UI root so that its active height in UI units spans the screen. The height is worked
 * out anew from the screen size on each call, so a resize or rotation is picked up by the next
 * update. Roots enter a shared list when constructed and leave it when destructed.
 */
#include "uikit/UIRoot.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace kiln::uikit {

namespace {
std::vector<UIRoot*>& Roots() {
    // A function-local static is built on first use, so the list exists before the first
    // constructor adds to it.
    static std::vector<UIRoot*> roots;
    return roots;
}
}  // namespace

UIRoot::UIRoot() {
    Roots().push_back(this);
}

UIRoot::~UIRoot() {
    auto& all = Roots();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<UIRoot*>& UIRoot::List() {
    return Roots();
}

UIRoot* UIRoot::First() {
    for (UIRoot* r : Roots())
        if (!r->IsDestroyed()) return r;
    return nullptr;
}

void UIRoot::UpdateAll() {
    for (UIRoot* r : Roots())
        if (!r->IsDestroyed()) r->UpdateScale();
}

// Sizes are raised to at least 1 to keep the divisions valid. With a 1280 x 720 manual size and
// both fit flags, a 1600 x 1200 screen (aspect 1.33, below 1.78) gives 1280 / 1.33 = 960, while a
// 2400 x 1080 screen gives 720. With neither flag the manual height is used.
int UIRoot::GetActiveHeight() const {
    const int sw = std::max(kiln::engine::Screen::Width(), 1);
    const int sh = std::max(kiln::engine::Screen::Height(), 1);
    Scaling style = scalingStyle;
    if (style == Scaling::ConstrainedOnMobiles)
        style = kiln::engine::Application::IsMobilePlatform() ? Scaling::Constrained
                                                              : Scaling::Flexible;
    if (style == Scaling::Flexible) return std::clamp(sh, minimumHeight, maximumHeight);
    const float screenAspect = static_cast<float>(sw) / sh;
    const float manualAspect = static_cast<float>(manualWidth) / std::max(manualHeight, 1);
    const int byWidth = static_cast<int>(std::lround(manualWidth / screenAspect));
    if (fitWidth && fitHeight) return screenAspect < manualAspect ? byWidth : manualHeight;
    if (fitWidth) return byWidth;
    return manualHeight;
}

float UIRoot::PixelSizeAdjustment() const {
    const int sh = std::max(kiln::engine::Screen::Height(), 1);
    // An active height of 720 on a 1440 pixel screen gives 0.5 units per pixel.
    return static_cast<float>(GetActiveHeight()) / sh;
}

void UIRoot::UpdateScale() {
    const int h = GetActiveHeight();
    // A height of 0 or less leaves the scale as it was, avoiding a division by zero or a mirrored
    // UI.
    if (h <= 0) return;
    const float s = 2.0f / h;
    GetTransform()->SetLocalScale({s, s, s});
}

void UIRoot::Register() {
    using nlohmann::json;
    kiln::engine::ComponentRegistry::Register<UIRoot>("UIRoot")
        .Field(
            "scalingStyle",
            [](UIRoot& r, const json& j) { r.scalingStyle = static_cast<Scaling>(j.get<int>()); },
            [](const UIRoot& r) { return json(static_cast<int>(r.scalingStyle)); })
        .Field("manualWidth", &UIRoot::manualWidth)
        .Field("manualHeight", &UIRoot::manualHeight)
        .Field("minimumHeight", &UIRoot::minimumHeight)
        .Field("maximumHeight", &UIRoot::maximumHeight)
        .Field("fitWidth", &UIRoot::fitWidth)
        .Field("fitHeight", &UIRoot::fitHeight);
}

}  // namespace kiln::uikit
