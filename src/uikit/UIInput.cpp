/*
 * Holds an editable string and mirrors it in a label. Typed text from Update and Backspace from
 * OnKey both end in SetValue, which caps the length, drops unchanged values, refreshes the label
 * and then notifies.
 */
#include "uikit/UIInput.h"

#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "uikit/UILabel.h"
#include "uikit/UITextPrinter.h"
#include "uikit/UITools.h"

namespace kiln::uikit {

UILabel* UIInput::GetLabel() const {
    // The path is resolved on first need and the result kept as a handle; a lookup that finds no
    // label is tried again on the next call.
    if (!m_label && !labelPath.empty())
        if (auto* o = UITools::ResolvePath(this, labelPath))
            if (auto* l = o->GetComponent<UILabel>()) m_label = l->GetHandle<UILabel>();
    return m_label.Get();
}

void UIInput::SetLabel(UILabel* label) {
    m_label = label ? label->GetHandle<UILabel>() : nullptr;
    UpdateLabel();
}

void UIInput::SetValue(const std::string& value) {
    // The limit counts decoded characters, not bytes, so the cut can't split a multi-byte
    // character.
    std::u32string chars = UITextPrinter::Decode(value);
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit)
        chars.resize(static_cast<size_t>(characterLimit));
    const std::string v = UITextPrinter::Encode(chars);
    // Compared after the cut: with limit 3 and value "abc", typing "d" yields "abc" again and
    // onChange stays silent.
    if (v == m_value) return;
    m_value = v;
    UpdateLabel();
    onChange.Invoke("UIInput.onChange");
}

void UIInput::UpdateLabel() {
    // A selected empty field shows an empty label, so the default text gives way as soon as
    // editing starts.
    if (UILabel* l = GetLabel()) l->SetText(m_value.empty() && !m_selected ? defaultText : m_value);
}

void UIInput::OnSelect(bool selected) {
    m_selected = selected;
    UpdateLabel();
}

void UIInput::Update() {
    if (!m_selected) return;
    std::string typed = kiln::engine::Input::InputString();
    std::string add;
    // Backspace and line breaks are filtered out because OnKey and OnSubmit deal with them.
    for (char c : typed)
        if (c != '\b' && c != '\n' && c != '\r') add.push_back(c);
    if (!add.empty()) SetValue(m_value + add);
}

void UIInput::OnKey(kiln::engine::KeyCode key) {
    if (!m_selected || key != kiln::engine::KeyCode::Backspace || m_value.empty()) return;
    std::u32string chars = UITextPrinter::Decode(m_value);
    chars.pop_back();
    SetValue(UITextPrinter::Encode(chars));
}

void UIInput::OnSubmit() {
    onSubmit.Invoke("UIInput.onSubmit");
}

void UIInput::Register() {
    kiln::engine::ComponentRegistry::Register<UIInput>("UIInput")
        .Field("value", &UIInput::m_value)
        .Field("defaultText", &UIInput::defaultText)
        .Field("characterLimit", &UIInput::characterLimit)
        .Field("label", &UIInput::labelPath);
}

}  // namespace kiln::uikit
