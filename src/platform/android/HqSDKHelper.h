#pragma once

#include "platform/android/AndroidChannelBridge.h"

// The Android channel bridge of its publisher's edition: the shared channel calls through the
// game activity, with the warning name "HqSDKHelper".
class HqSDKHelper : public AndroidChannelBridge {
public:
    HqSDKHelper();
    ~HqSDKHelper() override;
};
