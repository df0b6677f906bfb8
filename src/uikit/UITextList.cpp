/*
 * Keeps a bounded history of lines and writes the visible part into a label. Adding, clearing,
 * scrolling and changing the label all end in Rebuild, which works out the window from the label's
 * height and the scroll fraction and replaces the whole text.
 */
#include "uikit/UITextList.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UITools.h"

namespace kiln::uikit {

// An empty path means the label on this object. The result is cached in the handle, and a failed
// lookup is tried again next time.
UILabel* UITextList::GetTextLabel() const {
    if (!m_label) {
        kiln::engine::SceneObject* o =
            textLabelPath.empty() ? GetSceneObject() : UITools::ResolvePath(this, textLabelPath);
        if (o)
            if (auto* l = o->GetComponent<UILabel>()) m_label = l->GetHandle<UILabel>();
    }
    return m_label.Get();
}

void UITextList::SetTextLabel(UILabel* label) {
    m_label = label ? label->GetHandle<UILabel>() : nullptr;
    Rebuild();
}

void UITextList::Add(const std::string& text) {
    // A text with line breaks adds one line per part.
    size_t start = 0;
    // Empty parts are kept: "a\n\nb" adds three lines, and an empty text adds one.
    while (true) {
        const size_t end = text.find('\n', start);
        m_paragraphs.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A history of zero or less still keeps one line. A lowered limit takes effect at the next
    // Add.
    const size_t limit = static_cast<size_t>(std::max(paragraphHistory, 1));
    while (m_paragraphs.size() > limit) m_paragraphs.pop_front();
    Rebuild();
}

void UITextList::Clear() {
    m_paragraphs.clear();
    m_scroll = 0;
    Rebuild();
}

void UITextList::SetScrollValue(float value) {
    m_scroll = std::clamp(value, 0.0f, 1.0f);
    Rebuild();
}

void UITextList::OnScroll(float delta) {
    // Also guards the division below. With 50 lines, a delta of 1 scrolls by 0.02, towards the
    // older lines.
    if (m_paragraphs.empty()) return;
    SetScrollValue(m_scroll + delta / static_cast<float>(m_paragraphs.size()));
}

void UITextList::Rebuild() {
    UILabel* label = GetTextLabel();
    if (!label) return;
    const auto font = label->GetFont();
    const float step = font->lineHeight * (static_cast<float>(label->GetFontSize()) / font->size) +
                       label->spacingY;
    // N lines have only N - 1 gaps, hence the added spacing. With line height 20, spacing 4 and
    // height 92, 96 / 24 gives 4 lines, where 92 / 24 would give 3.
    const int visible =
        std::max(1, static_cast<int>((label->GetHeight() + label->spacingY) / step));
    const int total = static_cast<int>(m_paragraphs.size());
    const int hidden = std::max(0, total - visible);
    const int back = static_cast<int>(std::lround(m_scroll * hidden));
    const int first = std::max(0, hidden - back);
    std::string text;
    for (int i = first; i < std::min(total, first + visible); ++i) {
        if (!text.empty()) text += "\n";
        text += m_paragraphs[static_cast<size_t>(i)];
    }
    label->SetText(text);
}

void UITextList::Register() {
    kiln::engine::ComponentRegistry::Register<UITextList>("UITextList")
        .Field("paragraphHistory", &UITextList::paragraphHistory)
        .Field("textLabel", &UITextList::textLabelPath);
}

}  // namespace kiln::uikit
