#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

class UIWidget;

/// A check box, or a radio button when `group` is not 0 (switching one on switches the others
/// of its group off; a click does not switch off the one that is on unless `optionCanBeNone`).
/// The active widget shows the state through its alpha. `onChange` runs after each change.
class UIToggle : public kiln::engine::Component, public IUIEventHandler {
public:
    UIToggle() = default;
    ~UIToggle() override;

    int group = 0;
    bool optionCanBeNone = false;
    bool startsActive = false;
    std::string activeSpritePath;

    bool GetValue() const { return m_value; }
    void SetValue(bool value);
    UIWidget* GetActiveSprite() const;

    UIHandlerList<> onChange;

    void OnClick() override;

    /// The toggle of `group` that is on, or nullptr.
    static UIToggle* GetActiveToggle(int group);

    static void Register();

protected:
    void Awake() override;

private:
    bool m_value = false;
    mutable kiln::engine::Handle<UIWidget> m_active;
};

}  // namespace kiln::uikit
