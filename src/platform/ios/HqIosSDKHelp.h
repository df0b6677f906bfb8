#pragma once

#include "platform/ios/IOSSDKParent.h"

// An iOS channel shell; it overrides nothing of the iOS base.
class HqIosSDKHelp : public IOSSDKParent {
public:
    HqIosSDKHelp();
    ~HqIosSDKHelp() override;
};
