#include "uikit/UIKit.h"

#include "uikit/UICamera.h"
#include "uikit/UIEventListener.h"
#include "uikit/UIPanel.h"
#include "uikit/UIRoot.h"

namespace kiln::uikit {

void RegisterUIKitComponents() {
    UICamera::Register();
    UIEventListener::Register();
    UIPanel::Register();
    UIRoot::Register();
}

}  // namespace kiln::uikit
