/*
 * Checks which bridge class the factory adds for a channel family on a given system. The
 * parameterised half crosses the family table with the system table, writes the family into the
 * first row of the platform table, asks for a bridge by that row's id and compares the component
 * it gets with the expected class name. The other half covers the edges: a tag without a row, the
 * front end on such a tag, and a null owner. Each fixture holds a WiredShell while its test runs,
 * and the parameterised one puts the platform back on teardown.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "platform/VurkSDKHelper.h"
#include "support/LogCatcher.h"
#include "support/WiredShell.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;

namespace {

// The names are compared both with BridgeClassName and with the registry entry of the created
// component, so they must be spelled exactly as the classes are registered.
struct FamilyCase {
    PlatformId family;
    const char* android;  // bridge on Android
    const char* iphone;   // on iPhone
    const char* desktop;  // on anything else (desktop, editor)
};
// Tests show the case by its name.
void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << PlatformData::PlatformIdName(c.family);
}

// The choice for every channel family of the platform table.
const FamilyCase kFamilies[] = {
    {PlatformId::vurk, "AndroidSDKParent", "IOSSDKParent", "VurkSDKHelper"},
    {PlatformId::ry, "RyIosSDKHelp", "RyIosSDKHelp", "RyIosSDKHelp"},
    {PlatformId::ry_and, "RySDKHelper", "RySDKHelper", "RySDKHelper"},
    {PlatformId::solvane, "RyIosSDKHelp", "RyIosSDKHelp", "RyIosSDKHelp"},
    {PlatformId::hq_and, "HqSDKHelper", "HqSDKHelper", "HqSDKHelper"},
    {PlatformId::hq_ios_amount, "HqIosSDKHelp", "HqIosSDKHelp", "HqIosSDKHelp"},
    {PlatformId::hq_ios, "HqIosSDKHelp", "HqIosSDKHelp", "HqIosSDKHelp"},
    {PlatformId::xe, "XeSDKHelper", "XeIOSSDKHelper", "XeIOSSDKHelper"},
    {PlatformId::jv_and, "JvSDKHelper", "JvSDKHelper", "JvSDKHelper"},
    {PlatformId::fz, "FzAndSDKHelper", "FzIOSSDKHelper", "VurkSDKHelper"},
    {PlatformId::bexa, "BexaSDKHelper", "BexaSDKHelper", "BexaSDKHelper"},
    {PlatformId::tmb, "TamberPCSDKParent", "TamberPCSDKParent", "TamberPCSDKParent"},
    {PlatformId::bexa_ios, "AndroidSDKParent", "IOSSDKParent", "VurkSDKHelper"},
    {PlatformId::orvo, "OrvoPCSDKHelper", "OrvoPCSDKHelper", "OrvoPCSDKHelper"},
    {PlatformId::lumar_ios, "AndroidSDKParent", "IOSSDKParent", "VurkSDKHelper"},
    {PlatformId::lumar_and, "AndroidSDKParent", "IOSSDKParent", "VurkSDKHelper"},
};

struct SystemCase {
    RuntimePlatform system;
    const char* name;
};
// Tests show the case by its name.
void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << c.name;
}
// Windows and Linux both fall to the desktop column, so 16 families on 4 systems give 64 cases.
const SystemCase kSystems[] = {{RuntimePlatform::Android, "android"},
                               {RuntimePlatform::IPhonePlayer, "ios"},
                               {RuntimePlatform::WindowsPlayer, "windows"},
                               {RuntimePlatform::LinuxPlayer, "linux"}};

class SdkFactoryChoice : public ::testing::TestWithParam<std::tuple<FamilyCase, SystemCase>> {
protected:
    void TearDown() override { Application::SetPlatform(m_platform); }
    kiln::test::WiredShell shell{"kiln-factory-"};

private:
    // Read while the fixture is built, before the test body sets a platform, so TearDown restores
    // the value from before the case.
    RuntimePlatform m_platform = Application::Platform();
};

// Adds the bridge for a row of this family, as SDKHelper does at creation, on the system given.
TEST_P(SdkFactoryChoice, AddsTheBridgeOfTheRowsFamily) {
    const auto& [family, system] = GetParam();
    Application::SetPlatform(system.system);
    // A reference, because the family has to change in the table itself. The row keeps its id, so
    // the lookup by id still finds it.
    PlatformData& row = PlatformDataAll::all().front();
    row.platformId = family.family;
    // For fz this gives FzAndSDKHelper on android, FzIOSSDKHelper on ios and VurkSDKHelper on
    // windows and linux.
    const char* expected = system.system == RuntimePlatform::Android        ? family.android
                           : system.system == RuntimePlatform::IPhonePlayer ? family.iphone
                                                                            : family.desktop;
    SceneObject* owner = SceneObject::Create("Engine");
    SDKParent* bridge = SDKFactory::CreateSDKHelp(row.id, owner);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GetSceneObject(), owner);
    EXPECT_EQ(SDKFactory::BridgeClassName(family.family, system.system), expected);
    // typeid of the dereferenced pointer is the class really created, not SDKParent, so this check
    // does not depend on what BridgeClassName says.
    const auto* info = ComponentRegistry::Find(std::type_index(typeid(*bridge)));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, expected);
    EXPECT_TRUE(owner->IsKeptAcrossLoads());
}

INSTANTIATE_TEST_SUITE_P(Families, SdkFactoryChoice,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::ValuesIn(kSystems)),
                         [](const auto& info) {
                             // gtest wants these names unique and made of letters, digits and
                             // underscores. A case on Android ends in _on_android.
                             const FamilyCase& f = std::get<0>(info.param);
                             return PlatformData::PlatformIdName(f.family) + "_on_" +
                                    std::get<1>(info.param).name;
                         });

class SdkFactoryTest : public ::testing::Test {
protected:
    kiln::test::WiredShell shell{"kiln-factory-"};
};

TEST_F(SdkFactoryTest, UnknownPlatformTagIsAConfigurationErrorAndGetsTheDefaultBridge) {
    // Has to exist before the call, as the error is logged while the bridge is being chosen.
    LogCatcher log;
    SceneObject* owner = SceneObject::Create("Engine");
    SDKParent* bridge = SDKFactory::CreateSDKHelp(static_cast<PlatformDataEnum>(777), owner);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(typeid(*bridge), typeid(VurkSDKHelper));
    EXPECT_TRUE(log.Has(LogType::Error,
                        "configuration error: the platform table has no row for "
                        "the platform tag 777"));
}

TEST_F(SdkFactoryTest, FrontEndOnAnUnknownTagStillHasABridge) {
    auto* config =
        static_cast<GameConfig*>(SceneObject::Create("Config")->AddComponent("GameConfig"));
    // Set before SDKHelper is added, because the helper asks for its bridge as it is created.
    config->platformTag = static_cast<PlatformDataEnum>(777);
    SDKHelper* helper = SceneObject::Create("Engine")->AddComponent<SDKHelper>();
    ASSERT_NE(helper->sdkParent, nullptr);
    EXPECT_EQ(helper->GetGameId(), 1);
}

TEST_F(SdkFactoryTest, NoSceneObjectNoBridge) {
    EXPECT_EQ(SDKFactory::CreateSDKHelp(PlatformDataEnum::vurkTest, nullptr), nullptr);
}

}  // namespace
