/*
 * Connects the quit panel's buttons to their actions in Start and undoes this in OnDestroy. Start
 * turns the configured paths into handles and keeps the number each onClick.Add returns; OnDestroy
 * needs both to remove the handlers. Cancel merely destroys the scene object and leaves the
 * clean-up to OnDestroy.
 */
#include "platform/ExitPanel.h"

#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "platform/SDKHelper.h"
#include "uikit/UIEventListener.h"
#include "uikit/UILabel.h"

using kiln::engine::SceneObject;
using kiln::uikit::UIEventListener;

void ExitPanel::Register() {
    kiln::engine::ComponentRegistry::Register<ExitPanel>("ExitPanel")
        .Field("btnOk", &ExitPanel::btnOkPath)
        .Field("btnCancle", &ExitPanel::btnCancelPath);
}

namespace {
// Gives null for a missing panel, an empty path or a path that leads nowhere, so callers need a
// single null check.
SceneObject* Child(SceneObject* panel, const std::string& path) {
    if (!panel || path.empty()) return nullptr;
    kiln::engine::Transform* t = panel->GetTransform()->Find(path);
    return t ? t->GetSceneObject() : nullptr;
}
}  // namespace

void ExitPanel::Start() {
    SceneObject* panel = GetSceneObject();
    m_ok = kiln::engine::Handle<SceneObject>(Child(panel, btnOkPath));
    m_cancel = kiln::engine::Handle<SceneObject>(Child(panel, btnCancelPath));
    // The handler captures this and must not outlive the component, hence its removal in
    // OnDestroy. A missing button is logged and the other one is still connected.
    if (SceneObject* ok = m_ok.Get())
        m_okHandler = UIEventListener::Get(ok)->onClick.Add([this](SceneObject* o) { OnOk(o); });
    else
        Logger::LogError("ExitPanel: no OK button at " + btnOkPath);
    if (SceneObject* cancel = m_cancel.Get())
        m_cancelHandler =
            UIEventListener::Get(cancel)->onClick.Add([this](SceneObject* o) { OnCancel(o); });
    else
        Logger::LogError("ExitPanel: no Cancel button at " + btnCancelPath);
    if (!SDKHelper::liveness) {
        if (SceneObject* label = Child(panel, LABEL_PATH)) {
            // A missing label is passed over silently; a missing configuration leaves the label
            // with an empty text.
            if (auto* text = label->GetComponent<kiln::uikit::UILabel>()) {
                const GameConfig* config = GameConfig::instance();
                text->SetText(config ? config->GetLanguageById(LanguageId::ExitGameHint)
                                     : std::string());
            }
        }
    }
}

void ExitPanel::OnDestroy() {
    if (SceneObject* ok = m_ok.Get())
        if (auto* listener = ok->GetComponent<UIEventListener>())
            listener->onClick.Remove(m_okHandler);
    if (SceneObject* cancel = m_cancel.Get())
        if (auto* listener = cancel->GetComponent<UIEventListener>())
            listener->onClick.Remove(m_cancelHandler);
    m_ok = {};
    m_cancel = {};
    m_okHandler = m_cancelHandler = 0;
    // The front end's static state is reset here, so it is cleared even when the panel ends
    // without a click.
    SDKHelper::showExitPanel = false;
    SDKHelper::exitPanel = {};
}

void ExitPanel::OnOk(SceneObject* /*clicked*/) {
    kiln::engine::Application::Quit();
}

void ExitPanel::OnCancel(SceneObject* /*clicked*/) {
    kiln::engine::Object::Destroy(GetSceneObject());
}
