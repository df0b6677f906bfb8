#pragma once

#include <string>

#include "core/Engine.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/UIButton.h"
#include "uikit/UITextList.h"

// The in-game viewer of the engine core's error log, the component on the template
// "MAIN/UI_LogPanel": shows the whole log, follows new entries, and dumps the log to the file
// "log.txt" under the persistent data folder when it opens (an int32 little-endian byte count,
// then the UTF-8 text; the file is replaced whole). Children: "textList" (UITextList), "btn"
// (closes the panel), "btn_clear" (empties the log). Opened by Engine::ShowLogPanel.
class LogPanel : public kiln::engine::Component {
public:
    static void Register();
    static constexpr const char* dbPath = "/log.txt";

    // Closes the panel: destroys its object and clears the engine's reference to it.
    void _OnBtnClick(kiln::engine::SceneObject* go);
    // Adds `text` as a line of the list.
    void _OnLogChange(const std::string& text);
    // Empties the list and the engine core's error log.
    void ClearLog(kiln::engine::SceneObject* go);

    kiln::uikit::UITextList* textList() const { return _textList.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    kiln::engine::Handle<kiln::uikit::UITextList> _textList;
    Engine::LogCallBack _follower;
};
