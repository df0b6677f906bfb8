#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

class UILabel;

/// A text input field: while selected it takes the text typed each frame (the engine's input
/// string), Backspace removes the last character, and Return submits (`onSubmit`). The label
/// shows the value, or `defaultText` while the value is empty. `characterLimit` above 0 caps
/// the length (in characters). `onChange` runs after every change of the value.
class UIInput : public kiln::engine::Component, public IUIEventHandler {
public:
    UIInput() = default;

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value);
    std::string defaultText;
    int characterLimit = 0;
    std::string labelPath;
    UILabel* GetLabel() const;
    void SetLabel(UILabel* label);
    bool IsSelected() const { return m_selected; }

    UIHandlerList<> onSubmit;
    UIHandlerList<> onChange;

    void OnSelect(bool selected) override;
    void OnKey(kiln::engine::KeyCode key) override;
    void OnSubmit() override;

    static void Register();

protected:
    void Start() override { UpdateLabel(); }
    void Update() override;

private:
    void UpdateLabel();
    std::string m_value;
    bool m_selected = false;
    mutable kiln::engine::Handle<UILabel> m_label;
};

}  // namespace kiln::uikit
