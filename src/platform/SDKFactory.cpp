/*
 * Chooses a bridge class by name and has the scene object create it. CreateSDKHelp looks up the
 * platform row, BridgeClassName turns the row's family and the running system into a class name,
 * and AddComponent makes the component. RegisterBridges has to run earlier, because the name is
 * resolved through the registry. Two cases fall back to VurkSDKHelper: a tag without a row and a
 * name that yields no bridge.
 */
#include "platform/SDKFactory.h"

#include "core/Logger.h"
#include "core/PlatformDataAll.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "platform/SDKParent.h"
#include "platform/VurkSDKHelper.h"
#include "platform/android/AndroidSDKParent.h"
#include "platform/android/BexaSDKHelper.h"
#include "platform/android/FzAndSDKHelper.h"
#include "platform/android/HqSDKHelper.h"
#include "platform/android/JvSDKHelper.h"
#include "platform/android/PimoSDKHelper.h"
#include "platform/android/RySDKHelper.h"
#include "platform/android/XeSDKHelper.h"
#include "platform/ios/FzIOSSDKHelper.h"
#include "platform/ios/HqIosSDKHelp.h"
#include "platform/ios/IOSSDKParent.h"
#include "platform/ios/PimoIOSHelper.h"
#include "platform/ios/RyIosSDKHelp.h"
#include "platform/ios/XeIOSSDKHelper.h"
#include "platform/pc/OrvoPCSDKHelper.h"
#include "platform/pc/TamberPCSDKParent.h"

using kiln::engine::ComponentRegistry;
using kiln::engine::RuntimePlatform;

// These strings have to equal the ones BridgeClassName returns. If a name is changed on one side
// only, CreateSDKHelp no longer finds that class and takes its last fallback.
void SDKFactory::RegisterBridges() {
    SDKParent::Register();
    ComponentRegistry::Register<VurkSDKHelper>("VurkSDKHelper");
    ComponentRegistry::Register<AndroidSDKParent>("AndroidSDKParent");
    ComponentRegistry::Register<BexaSDKHelper>("BexaSDKHelper");
    ComponentRegistry::Register<XeSDKHelper>("XeSDKHelper");
    ComponentRegistry::Register<JvSDKHelper>("JvSDKHelper");
    ComponentRegistry::Register<RySDKHelper>("RySDKHelper");
    ComponentRegistry::Register<FzAndSDKHelper>("FzAndSDKHelper");
    ComponentRegistry::Register<HqSDKHelper>("HqSDKHelper");
    ComponentRegistry::Register<PimoSDKHelper>("PimoSDKHelper");
    ComponentRegistry::Register<OrvoPCSDKHelper>("OrvoPCSDKHelper");
    ComponentRegistry::Register<TamberPCSDKParent>("TamberPCSDKParent");
    ComponentRegistry::Register<IOSSDKParent>("IOSSDKParent");
    ComponentRegistry::Register<RyIosSDKHelp>("RyIosSDKHelp");
    ComponentRegistry::Register<HqIosSDKHelp>("HqIosSDKHelp");
    ComponentRegistry::Register<XeIOSSDKHelper>("XeIOSSDKHelper");
    ComponentRegistry::Register<FzIOSSDKHelper>("FzIOSSDKHelper");
    ComponentRegistry::Register<PimoIOSHelper>("PimoIOSHelper");
}

std::string SDKFactory::BridgeClassName(PlatformId platformId, RuntimePlatform system) {
    // Families with a bridge of their own ignore the system; xe, fz and the default case consult
    // it. For example, fz gives FzAndSDKHelper on Android, FzIOSSDKHelper on an iPhone and
    // VurkSDKHelper elsewhere.
    const bool android = system == RuntimePlatform::Android;
    const bool iphone = system == RuntimePlatform::IPhonePlayer;
    switch (platformId) {
        case PlatformId::ry:
        case PlatformId::solvane:
            return "RyIosSDKHelp";
        case PlatformId::ry_and:
            return "RySDKHelper";
        case PlatformId::hq_and:
            return "HqSDKHelper";
        case PlatformId::hq_ios_amount:
        case PlatformId::hq_ios:
            return "HqIosSDKHelp";
        case PlatformId::xe:
            // There are two outcomes here, not three: a system other than Android gets the iOS
            // helper.
            return android ? "XeSDKHelper" : "XeIOSSDKHelper";
        case PlatformId::jv_and:
            return "JvSDKHelper";
        case PlatformId::fz:
            return android ? "FzAndSDKHelper" : iphone ? "FzIOSSDKHelper" : "VurkSDKHelper";
        case PlatformId::bexa:
            return "BexaSDKHelper";
        case PlatformId::tmb:
            return "TamberPCSDKParent";
        case PlatformId::orvo:
            return "OrvoPCSDKHelper";
        // A platform id without a case of its own gets the general bridge of its system.
        default:
            return android ? "AndroidSDKParent" : iphone ? "IOSSDKParent" : "VurkSDKHelper";
    }
}

SDKParent* SDKFactory::CreateSDKHelp(PlatformDataEnum platForm,
                                     kiln::engine::SceneObject* gameObject) {
    if (!gameObject) return nullptr;
    // This name stands when the table has no row for the tag.
    std::string name = "VurkSDKHelper";
    // The tag picks the row, and the row's platformId, a different enum, picks the bridge.
    if (const PlatformData* row = PlatformDataAll::Find(platForm)) {
        name = BridgeClassName(row->platformId, kiln::engine::Application::Platform());
        Logger::Log("SDKFactory.CreateSDKHelp() platformId:" +
                    PlatformData::PlatformIdName(row->platformId) + " bridge:" + name);
    } else {
        Logger::LogError(
            "SDKFactory.CreateSDKHelp() configuration error: the platform table has "
            "no row for the platform tag " +
            std::to_string(static_cast<int>(platForm)) +
            "; fix GameConfig.platformTag. Using the default bridge VurkSDKHelper.");
    }
    // The cast gives null both when no component was made and when the component is not an
    // SDKParent, so one test covers both.
    if (auto* bridge = dynamic_cast<SDKParent*>(gameObject->AddComponent(name))) return bridge;
    // Only a start-up that skipped RegisterBridges gets here.
    Logger::LogError("SDKFactory.CreateSDKHelp() the bridge class " + name +
                     " is not registered; using the default bridge VurkSDKHelper.");
    return gameObject->AddComponent<VurkSDKHelper>();
}
