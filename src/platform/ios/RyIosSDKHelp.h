#pragma once

#include "platform/ios/IOSSDKParent.h"

// An iOS channel shell; it overrides nothing of the iOS base.
class RyIosSDKHelp : public IOSSDKParent {
public:
    RyIosSDKHelp();
    ~RyIosSDKHelp() override;
};
