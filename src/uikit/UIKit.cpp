/*
 * Enters the toolkit's components in the engine's registry, each under the string name that scenes
 * and templates use for it. Most of the work sits in the classes' own Register functions, which
 * also list their stored fields; a new component needs a call here to be registered along with the
 * rest.
 */
#include "uikit/UIKit.h"

#include "engine/ComponentRegistry.h"

#include "uikit/SpringPanel.h"
#include "uikit/TweenPosition.h"
#include "uikit/TweenRotation.h"
#include "uikit/UIAtlas.h"
#include "uikit/UIButton.h"
#include "uikit/UICamera.h"
#include "uikit/UICenterOnChild.h"
#include "uikit/UIDragDropItem.h"
#include "uikit/UIDragScrollView.h"
#include "uikit/UIEventListener.h"
#include "uikit/UIGrid.h"
#include "uikit/UIInput.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanel.h"
#include "uikit/UIPlayTween.h"
#include "uikit/UIProgressBar.h"
#include "uikit/UIRoot.h"
#include "uikit/UIScrollBar.h"
#include "uikit/UIScrollView.h"
#include "uikit/UISlider.h"
#include "uikit/UISprite.h"
#include "uikit/UITable.h"
#include "uikit/UITextList.h"
#include "uikit/UITexture.h"
#include "uikit/UIToggle.h"

namespace kiln::uikit {

void RegisterUIKitComponents() {
    UICamera::Register();
    UIEventListener::Register();
    UIPanel::Register();
    UIRoot::Register();
    // UIWidget has no call of its own here: UILabel, for one, adds the inherited fields itself
    // through UIWidget::AddFields.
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
    UIGrid::Register();
    UITable::Register();
    UIScrollView::Register();
    UIDragScrollView::Register();
    UICenterOnChild::Register();
    UIDragDropItem::Register();
    UIPlayTween::Register();
    TweenPosition::Register();
    TweenRotation::Register();
    // Registered directly by name with no Field calls, so this line gives the registry no stored
    // values for it.
    kiln::engine::ComponentRegistry::Register<SpringPanel>("SpringPanel");
}

}  // namespace kiln::uikit
