/*
 * Wraps a label's text and measures it on demand. Setters mark the cached result dirty, and the
 * getters for the processed text and printed size run ProcessText only when the mark is set. In
 * the two resizing modes ProcessText also writes the widget's dimensions.
 */
#include "uikit/UILabel.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Font.h"
#include "uikit/UIFont.h"
#include "uikit/UITextPrinter.h"

namespace kiln::uikit {

void UILabel::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    m_dirty = true;
    // In these modes the widget's size depends on the text, so it is updated now rather than when
    // someone next asks for the processed text.
    if (overflowMethod == Overflow::ResizeFreely || overflowMethod == Overflow::ResizeHeight)
        ProcessText();
}

void UILabel::SetFontSize(int size) {
    // Kept at 1 or more: a size of 0 would make the scale in ProcessText 0 and, without spacing,
    // the line step it divides by.
    m_fontSize = size > 0 ? size : 1;
    m_dirty = true;
}

std::shared_ptr<const UIFont> UILabel::GetFont() const {
    return m_font ? m_font : UIFont::Default();
}

void UILabel::SetFont(std::shared_ptr<const UIFont> font) {
    m_font = std::move(font);
    m_dirty = true;
}

void UILabel::SetFont(const kiln::engine::Font* font) {
    SetFont(font ? std::shared_ptr<const UIFont>(UIFont::FromFont(*font)) : nullptr);
}

const void* UILabel::MaterialKey() const {
    // UIPanel::Draw puts neighbouring widgets with equal keys in one draw call. Labels without a
    // font all return the shared default font, so they can batch together.
    return GetFont().get();
}

void UILabel::ProcessText() {
    UITextPrinter::Settings s = UITextPrinter::Prepare(*this);
    if (overflowMethod == Overflow::ResizeHeight || overflowMethod == Overflow::ClampContent) {
        // An explicit line limit wins; otherwise the height decides how many lines fit.
        if (overflowMethod == Overflow::ClampContent && s.maxLines == 0) {
            const auto font = GetFont();
            const float scale = static_cast<float>(m_fontSize) / font->size;
            const float step = font->lineHeight * scale + spacingY;
            // The last line has no spacing after it, hence the added spacingY. Height 50 with
            // 20-unit lines and spacing 4 gives 54 / 24 = 2.25, so 2 lines; a label too low for
            // one line still prints one.
            s.maxLines = std::max(1, static_cast<int>((GetHeight() + spacingY) / step));
        }
    }
    UITextPrinter::WrapText(m_text, s, m_processed);
    m_printedSize = UITextPrinter::CalculatePrintedSize(m_processed, s);
    m_dirty = false;
    if (overflowMethod == Overflow::ResizeFreely) {
        // Rounded up so the whole-number size is not smaller than the text.
        SetDimensions(static_cast<int>(std::ceil(m_printedSize.x)),
                      static_cast<int>(std::ceil(m_printedSize.y)));
        // OnResize marks the label dirty, so the mark is cleared again after resizing; otherwise
        // the next read would wrap the same text once more.
        m_dirty = false;
    } else if (overflowMethod == Overflow::ResizeHeight) {
        SetHeight(static_cast<int>(std::ceil(m_printedSize.y)));
        m_dirty = false;
    }
}

const std::string& UILabel::GetProcessedText() const {
    // The cast is needed because ProcessText may resize the widget and so is not const.
    if (m_dirty) const_cast<UILabel*>(this)->ProcessText();
    return m_processed;
}

UIWidget::Vector2 UILabel::GetPrintedSize() const {
    if (m_dirty) const_cast<UILabel*>(this)->ProcessText();
    return m_printedSize;
}

void UILabel::Register() {
    using nlohmann::json;
    auto b = kiln::engine::ComponentRegistry::Register<UILabel>("UILabel");
    UIWidget::AddFields(b);
    b.Field(
         "text", [](UILabel& l, const json& j) { l.SetText(j.get<std::string>()); },
         [](const UILabel& l) { return json(l.GetText()); })
        .Field(
            "fontSize", [](UILabel& l, const json& j) { l.SetFontSize(j.get<int>()); },
            [](const UILabel& l) { return json(l.GetFontSize()); })
        .Field("spacingX", &UILabel::spacingX)
        .Field("spacingY", &UILabel::spacingY)
        .Field("supportEncoding", &UILabel::supportEncoding)
        .Field("maxLineCount", &UILabel::maxLineCount)
        .Field(
            "overflowMethod",
            [](UILabel& l, const json& j) {
                l.overflowMethod = static_cast<Overflow>(j.get<int>());
            },
            [](const UILabel& l) { return json(static_cast<int>(l.overflowMethod)); });
}

}  // namespace kiln::uikit
