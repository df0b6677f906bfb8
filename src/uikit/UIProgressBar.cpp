/*
 * Keeps a value from 0 to 1 and shows it on a foreground widget found by path or set directly.
 * `SetValue` cleans and snaps the input, then updates the widget before telling listeners, so they
 * see the bar already changed.
 */
#include "uikit/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "uikit/UISprite.h"
#include "uikit/UITools.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

UIWidget* UIProgressBar::GetForeground() const {
    if (!m_foreground && !foregroundPath.empty())
        if (auto* o = UITools::ResolvePath(this, foregroundPath))
            if (auto* w = o->GetComponent<UIWidget>()) m_foreground = w->GetHandle<UIWidget>();
    return m_foreground.Get();
}

void UIProgressBar::SetForeground(UIWidget* widget) {
    m_foreground = widget ? widget->GetHandle<UIWidget>() : nullptr;
    // Forgets the old widget's full size, so that `ForceUpdate` measures the new one.
    m_fullWidth = m_fullHeight = -1;
}

void UIProgressBar::SetValue(float value) {
    // NaN is turned into 0 first, because std::clamp would let it through.
    float v = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    if (v == m_value) return;
    m_value = v;
    ForceUpdate();
    onChange.Invoke("UIProgressBar.onChange");
}

void UIProgressBar::ForceUpdate() {
    UIWidget* fg = GetForeground();
    if (!fg) return;
    if (auto* sprite = dynamic_cast<UISprite*>(fg);
        sprite && sprite->type == UISprite::Type::Filled) {
        sprite->fillAmount = m_value;
        return;
    }
    // Measured once, before the first resize, so later updates scale from the full size: 200 wide
    // gives 100 at 0.5, then 50 at 0.25 and not 25.
    if (m_fullWidth < 0) {
        m_fullWidth = fg->GetWidth();
        m_fullHeight = fg->GetHeight();
    }
    const bool horizontal =
        fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    if (horizontal)
        fg->SetWidth(static_cast<int>(std::lround(m_fullWidth * m_value)));
    else
        fg->SetHeight(static_cast<int>(std::lround(m_fullHeight * m_value)));
}

void UIProgressBar::Register() {
    kiln::engine::ComponentRegistry::Register<UIProgressBar>("UIProgressBar")
        .Field("value", &UIProgressBar::m_value)
        .Field("numberOfSteps", &UIProgressBar::numberOfSteps)
        .Field("foreground", &UIProgressBar::foregroundPath);
}

}  // namespace kiln::uikit
