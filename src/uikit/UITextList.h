#pragma once

#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/IUIEventHandler.h"

namespace kiln::uikit {

class UILabel;

/// A scrolling list of text lines shown in a label. At most `paragraphHistory` lines are kept
/// (the oldest go first); the label shows the lines that fit its height, ending with the
/// newest unless scrolled back (`scrollValue` 0 shows the newest, 1 the oldest).
class UITextList : public kiln::engine::Component, public IUIEventHandler {
public:
    UITextList() = default;

    int paragraphHistory = 100;
    std::string textLabelPath;
    UILabel* GetTextLabel() const;
    void SetTextLabel(UILabel* label);

    void Add(const std::string& text);
    void Clear();
    const std::deque<std::string>& Paragraphs() const { return m_paragraphs; }
    float GetScrollValue() const { return m_scroll; }
    void SetScrollValue(float value);

    void OnScroll(float delta) override;

    static void Register();

protected:
    void Start() override { Rebuild(); }

private:
    void Rebuild();
    std::deque<std::string> m_paragraphs;
    float m_scroll = 0;
    mutable kiln::engine::Handle<UILabel> m_label;
};

}  // namespace kiln::uikit
