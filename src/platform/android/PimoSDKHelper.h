#pragma once

#include "platform/android/AndroidSDKParent.h"

// An Android channel bridge that the factory never chooses. Until its channel's calls are built it
// keeps every default of the Android base.
class PimoSDKHelper : public AndroidSDKParent {
public:
    PimoSDKHelper();
    ~PimoSDKHelper() override;
};
