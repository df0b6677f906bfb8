#pragma once

#include <memory>
#include <string>

#include "uikit/UIWidget.h"

namespace kiln::engine {
class Font;
}

namespace kiln::uikit {

class UIFont;

/// A text widget. The text may carry colour markup ("[RRGGBBAA]...[-]", see `UITextPrinter`);
/// `processedText` is the text as printed (wrapped, cut to the line limit), `printedSize` its
/// size. With `ResizeFreely` the widget takes the printed size, with `ResizeHeight` the
/// printed height; the other modes keep the size the widget has.
class UILabel : public UIWidget {
public:
    enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
    enum class Alignment { Automatic, Left, Center, Right, Justified };

    UILabel() = default;

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    /// The metrics printed with (the default font's when none was set).
    std::shared_ptr<const UIFont> GetFont() const;
    void SetFont(std::shared_ptr<const UIFont> font);
    /// Takes the metrics of a font holder (nullptr: the default font).
    void SetFont(const kiln::engine::Font* font);

    float spacingX = 0;
    float spacingY = 0;
    Overflow overflowMethod = Overflow::ShrinkContent;
    Alignment alignment = Alignment::Automatic;
    bool supportEncoding = true;
    int maxLineCount = 0;

    /// The text as printed (line breaks included, markup kept).
    const std::string& GetProcessedText() const;
    /// Size of the printed text.
    Vector2 GetPrintedSize() const;
    /// Recomputes the processed text and the size now.
    void ProcessText();

    const void* MaterialKey() const override;

    static void Register();

protected:
    void OnResize() override { m_dirty = true; }

private:
    std::string m_text;
    int m_fontSize = 20;
    std::shared_ptr<const UIFont> m_font;
    mutable std::string m_processed;
    mutable Vector2 m_printedSize;
    mutable bool m_dirty = true;
};

}  // namespace kiln::uikit
