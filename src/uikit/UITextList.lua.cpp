/*
 * Binds the text list to Lua. Scroll value and label use the C++ setters, so assigning them
 * rebuilds the shown text, whereas paragraphHistory is a bare member and only matters at the next
 * Add.
 */
#include "uikit/UITextList.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILabel.h"

namespace kiln::uikit {

void RegisterUITextListLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UITextList>(r, "UITextList")
        .base<kiln::engine::Component>()
        .func("Add", &UITextList::Add)
        .func("Clear", &UITextList::Clear)
        .var("paragraphHistory", &UITextList::paragraphHistory)
        .prop("scrollValue", &UITextList::GetScrollValue, &UITextList::SetScrollValue)
        .prop("textLabel", &UITextList::GetTextLabel, &UITextList::SetTextLabel)
        .func(
            "GetParagraphCount",
            +[](UITextList& l) { return static_cast<int>(l.Paragraphs().size()); });
}

}  // namespace kiln::uikit
