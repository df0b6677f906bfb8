#include "platform/SDKFactory.h"

#include "engine/SceneObject.h"
#include "platform/SDKParent.h"

SDKParent* SDKFactory::CreateSDKHelp(PlatformDataEnum /*platForm*/,
                                     kiln::engine::SceneObject* gameObject) {
    if (!gameObject) return nullptr;
    return gameObject->AddComponent<SDKParent>();
}
