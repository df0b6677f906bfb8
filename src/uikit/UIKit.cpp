#include "uikit/UIKit.h"

#include "uikit/UIAtlas.h"
#include "uikit/UIButton.h"
#include "uikit/UICamera.h"
#include "uikit/UIEventListener.h"
#include "uikit/UIInput.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanel.h"
#include "uikit/UIProgressBar.h"
#include "uikit/UIRoot.h"
#include "uikit/UIScrollBar.h"
#include "uikit/UISlider.h"
#include "uikit/UISprite.h"
#include "uikit/UITextList.h"
#include "uikit/UITexture.h"
#include "uikit/UIToggle.h"

namespace kiln::uikit {

void RegisterUIKitComponents() {
    UICamera::Register();
    UIEventListener::Register();
    UIPanel::Register();
    UIRoot::Register();
    UILabel::Register();
    UIAtlas::Register();
    UISprite::Register();
    UITexture::Register();
    UIProgressBar::Register();
    UISlider::Register();
    UIScrollBar::Register();
    UIButton::Register();
    UIToggle::Register();
    UIInput::Register();
    UITextList::Register();
}

}  // namespace kiln::uikit
