#pragma once

#include "platform/SDKParent.h"

// The PC bridge base. Until the PC editions' calls are built it keeps every default of SDKParent.
class PCSDKParent : public SDKParent {
public:
    PCSDKParent();
    ~PCSDKParent() override;
};
