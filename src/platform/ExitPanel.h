#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

// The component of the quit-confirmation panel (the template "UI_ExitPanel" of the folder
// "MAIN"): OK quits the application, Cancel destroys the panel. When the panel ends, the SDK
// front end's panel state (SDKHelper::showExitPanel, SDKHelper::exitPanel) is cleared.
//
// The template names its two buttons by their paths below the panel (fields "btnOk" and
// "btnCancle"); each carries the UI toolkit's event listener, whose click callbacks the panel
// uses. Without the SDK front end's liveness the label at "trsContent/txt_label" shows the
// start-up text 17 (ExitGameHint).
class ExitPanel : public kiln::engine::Component {
public:
    static constexpr const char* TEMPLATE_FOLDER = "MAIN";
    static constexpr const char* TEMPLATE_NAME = "UI_ExitPanel";
    static constexpr const char* LABEL_PATH = "trsContent/txt_label";

    // Registers "ExitPanel" with its fields "btnOk" and "btnCancle".
    static void Register();

    // The buttons' paths below the panel, as the template sets them.
    std::string btnOkPath;
    std::string btnCancelPath;

    kiln::engine::SceneObject* btnOk() const { return m_ok.Get(); }
    kiln::engine::SceneObject* btnCancle() const { return m_cancel.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnOk(kiln::engine::SceneObject* clicked);
    void OnCancel(kiln::engine::SceneObject* clicked);

    kiln::engine::Handle<kiln::engine::SceneObject> m_ok;
    kiln::engine::Handle<kiln::engine::SceneObject> m_cancel;
    int m_okHandler = 0;
    int m_cancelHandler = 0;
};
