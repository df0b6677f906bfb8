/*
 * Exposes labels to Lua on top of the UIWidget table, with the processed text and printed size
 * read-only.
 */
#include "uikit/UILabel.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUILabelLua(kiln::lua::Registry& r) {
    // Text and font size go through setters that mark the label dirty. The plain variables don't,
    // so call ProcessText after changing spacing or the line limit.
    kiln::lua::Class<UILabel>(r, "UILabel")
        .base<UIWidget>()
        .prop("text", &UILabel::GetText, &UILabel::SetText)
        .prop("fontSize", &UILabel::GetFontSize, &UILabel::SetFontSize)
        .var("spacingX", &UILabel::spacingX)
        .var("spacingY", &UILabel::spacingY)
        .var("supportEncoding", &UILabel::supportEncoding)
        .var("maxLineCount", &UILabel::maxLineCount)
        .prop("processedText", &UILabel::GetProcessedText)
        .prop("printedSize", &UILabel::GetPrintedSize)
        .func("ProcessText", &UILabel::ProcessText);
}

}  // namespace kiln::uikit
