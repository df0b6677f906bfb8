#pragma once

#include "platform/pc/PCSDKParent.h"

// The PC launcher bridge. Until the launcher's WebSocket calls are built it keeps every default of
// the PC base.
class TamberPCSDKParent : public PCSDKParent {
public:
    TamberPCSDKParent();
    ~TamberPCSDKParent() override;
};
