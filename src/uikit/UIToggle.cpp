/*
 * Holds the on/off state of toggles and passes each change to a widget's alpha and to handlers.
 * Toggles join a shared list in Awake and leave it in the destructor, and both SetValue and
 * GetActiveToggle find group members by scanning it.
 */
#include "uikit/UIToggle.h"

#include <algorithm>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "uikit/UITools.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

namespace {
std::vector<UIToggle*>& Toggles() {
    static std::vector<UIToggle*> toggles;
    return toggles;
}
}  // namespace

UIToggle::~UIToggle() {
    auto& all = Toggles();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void UIToggle::Awake() {
    Toggles().push_back(this);
    m_value = false;
    if (UIWidget* w = GetActiveSprite()) w->SetAlpha(0);
    // Going through SetValue also switches off group members that woke earlier and runs onChange,
    // so of several starting active the last to wake stays on.
    if (startsActive) SetValue(true);
}

UIWidget* UIToggle::GetActiveSprite() const {
    // The path is resolved only while the cached handle is empty, which is why a const getter
    // writes to a mutable member.
    if (!m_active && !activeSpritePath.empty())
        if (auto* o = UITools::ResolvePath(this, activeSpritePath))
            if (auto* w = o->GetComponent<UIWidget>()) m_active = w->GetHandle<UIWidget>();
    return m_active.Get();
}

UIToggle* UIToggle::GetActiveToggle(int group) {
    for (UIToggle* t : Toggles())
        if (!t->IsDestroyed() && t->group == group && t->m_value) return t;
    return nullptr;
}

void UIToggle::SetValue(bool value) {
    // Stops here when nothing changes, so a handler that sets the same value again does not start
    // another round.
    if (value == m_value) return;
    m_value = value;
    if (value && group != 0)
        for (UIToggle* t : Toggles())
            if (t != this && !t->IsDestroyed() && t->group == group && t->m_value) {
                // When this member's handlers run, the newly chosen toggle already reports true,
                // but its own widget and handlers come after the loop.
                t->m_value = false;
                if (UIWidget* w = t->GetActiveSprite()) w->SetAlpha(0);
                t->onChange.Invoke("UIToggle.onChange");
            }
    if (UIWidget* w = GetActiveSprite()) w->SetAlpha(value ? 1.0f : 0.0f);
    onChange.Invoke("UIToggle.onChange");
}

void UIToggle::OnClick() {
    // Only clicks are refused here; SetValue(false) can still leave a group with none on.
    if (group != 0 && m_value && !optionCanBeNone) return;
    SetValue(!m_value);
}

void UIToggle::Register() {
    kiln::engine::ComponentRegistry::Register<UIToggle>("UIToggle")
        .Field("group", &UIToggle::group)
        .Field("optionCanBeNone", &UIToggle::optionCanBeNone)
        .Field("startsActive", &UIToggle::startsActive)
        .Field("activeSprite", &UIToggle::activeSpritePath);
}

}  // namespace kiln::uikit
