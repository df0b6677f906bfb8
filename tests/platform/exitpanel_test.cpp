// The quit-confirmation panel: toggled open and closed, OK and Cancel, the label without
// liveness, and a failed instantiation that leaves the toggle working.
#include <gtest/gtest.h>

#include "android_fixture.h"
#include "engine/Application.h"
#include "exitpanel_fixture.h"
#include "platform/ExitPanel.h"
#include "support/LogCatcher.h"

using namespace kiln::engine;
using androidtest::ExitPanelTemplate;

namespace {

class ExitPanelTest : public androidtest::AndroidShellTest {
protected:
    void SetUp() override { StartCore(PlatformDataEnum::vurkTest); }
    SceneObject* Panel() const { return SDKHelper::exitPanel.Get(); }
    ExitPanelTemplate content;
};

TEST_F(ExitPanelTest, TogglesOpenClosedAndOpenAgain) {
    helper->GetExitPanel();
    SceneObject* first = Panel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SDKHelper::showExitPanel);
    ASSERT_NE(first->GetComponent<ExitPanel>(), nullptr);
    Frames(1);  // the panel starts and wires its buttons
    EXPECT_NE(first->GetComponent<ExitPanel>()->btnOk(), nullptr);
    EXPECT_EQ(ExitPanelTemplate::Label(first), ExitPanelTemplate::TEMPLATE_TEXT);

    helper->GetExitPanel();
    Frames(1);
    EXPECT_FALSE(SDKHelper::showExitPanel);
    EXPECT_EQ(Panel(), nullptr);

    helper->GetExitPanel();
    EXPECT_TRUE(SDKHelper::showExitPanel);
    EXPECT_NE(Panel(), nullptr);
}

TEST_F(ExitPanelTest, CancelClosesAndAToggleOpensAFreshPanel) {
    helper->GetExitPanel();
    Frames(1);
    ExitPanelTemplate::Click(Panel(), "btnCancle");
    Frames(1);
    EXPECT_FALSE(SDKHelper::showExitPanel);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(Application::IsQuitRequested());
    helper->GetExitPanel();
    ASSERT_NE(Panel(), nullptr);
    Frames(1);
    ExitPanelTemplate::Click(Panel(), "btnOk");
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(ExitPanelTest, WithoutLivenessTheLabelShowsTheStartUpText) {
    SDKHelper::liveness = false;
    helper->GetExitPanel();
    Frames(1);
    EXPECT_EQ(ExitPanelTemplate::Label(Panel()), config->GetLanguageById(LanguageId::ExitGameHint));
    EXPECT_NE(ExitPanelTemplate::Label(Panel()), ExitPanelTemplate::TEMPLATE_TEXT);
}

TEST_F(ExitPanelTest, FailedInstantiationLeavesTheToggleWorking) {
    content.Remove();
    kiln::test::LogCatcher log;
    helper->GetExitPanel();
    EXPECT_FALSE(SDKHelper::showExitPanel);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "MAIN/UI_ExitPanel could not be made"));
    ExitPanelTemplate again;  // the content is back
    helper->GetExitPanel();
    EXPECT_TRUE(SDKHelper::showExitPanel);
    EXPECT_NE(Panel(), nullptr);
}

}  // namespace
