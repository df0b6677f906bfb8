#pragma once

#include "platform/SDKParent.h"

// The iOS bridge base. The iOS editions run every operation as the base defines it (login fails,
// switches succeed at once, no overrides of the platform row), so it overrides nothing.
class IOSSDKParent : public SDKParent {
public:
    IOSSDKParent();
    ~IOSSDKParent() override;
};
