#pragma once

#include "platform/pc/PCSDKParent.h"

// The PC publisher bridge. Until the publisher's library calls are built it keeps every default of
// the PC base.
class OrvoPCSDKHelper : public PCSDKParent {
public:
    OrvoPCSDKHelper();
    ~OrvoPCSDKHelper() override;
};
