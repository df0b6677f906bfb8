#include "platform/SDKFactory.h"

#include "engine/SceneObject.h"
#include "platform/SDKParent.h"

namespace {

SDKFactory::Maker& CurrentMaker() {
    static SDKFactory::Maker maker;
    return maker;
}

}  // namespace

void SDKFactory::SetMaker(Maker maker) {
    CurrentMaker() = std::move(maker);
}

SDKParent* SDKFactory::CreateSDKHelp(PlatformDataEnum platForm, kiln::engine::SceneObject* owner) {
    if (!owner) return nullptr;
    if (auto& maker = CurrentMaker()) return maker(platForm, owner);
    return owner->AddComponent<SDKParent>();
}
