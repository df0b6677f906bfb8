#pragma once

#include "platform/ios/IOSSDKParent.h"

// An iOS channel shell; it overrides nothing of the iOS base. The factory never chooses it.
class PimoIOSHelper : public IOSSDKParent {
public:
    PimoIOSHelper();
    ~PimoIOSHelper() override;
};
