#include "core/LogPanel.h"

#include "core/IOStream.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "uikit/UIEventListener.h"

namespace eng = kiln::engine;

void LogPanel::Register() {
    eng::ComponentRegistry::Register<LogPanel>("LogPanel");
}

void LogPanel::Awake() {
    eng::Transform* root = GetSceneObject()->GetTransform();
    if (eng::Transform* t = root->Find("textList"))
        if (auto* list = t->GetSceneObject()->GetComponent<kiln::uikit::UITextList>())
            _textList = eng::Handle<kiln::uikit::UITextList>(list);
    eng::Handle<LogPanel> self(this);
    if (eng::Transform* t = root->Find("btn"))
        kiln::uikit::UIEventListener::Get(t->GetSceneObject())
            ->onClick.Add([self](eng::SceneObject* go) {
                if (LogPanel* panel = self.Get()) panel->_OnBtnClick(go);
            });
    if (eng::Transform* t = root->Find("btn_clear"))
        kiln::uikit::UIEventListener::Get(t->GetSceneObject())
            ->onClick.Add([self](eng::SceneObject* go) {
                if (LogPanel* panel = self.Get()) panel->ClearLog(go);
            });

    const std::string log = Engine::GetLogError();
    if (kiln::uikit::UITextList* list = textList()) list->Add(log);
    _follower = Engine::Engine_LogCallBack([self](const std::string& text) {
        if (LogPanel* panel = self.Get()) panel->_OnLogChange(text);
    });
    Engine::AddLogCallBack(_follower);
    IOStream::WriteStringFile(dbPath, log);
}

void LogPanel::_OnLogChange(const std::string& text) {
    if (kiln::uikit::UITextList* list = textList()) list->Add(text);
}

void LogPanel::ClearLog(eng::SceneObject*) {
    if (kiln::uikit::UITextList* list = textList()) list->Clear();
    Engine::SetLogError({});
}

void LogPanel::_OnBtnClick(eng::SceneObject*) {
    eng::Object::Destroy(GetSceneObject());
    if (Engine* engine = Engine::instance()) engine->SetLogPanel(nullptr);
}

void LogPanel::OnDestroy() {
    if (_follower) Engine::RemoveLogCallBack(_follower);
    _follower = nullptr;
    _textList = {};
}
