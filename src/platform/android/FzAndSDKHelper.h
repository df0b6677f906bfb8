#pragma once

#include "platform/android/AndroidChannelBridge.h"

// The Android channel bridge of its publisher's edition: the shared channel calls through the
// game activity, with the warning name "FzSDKHelper".
class FzAndSDKHelper : public AndroidChannelBridge {
public:
    FzAndSDKHelper();
    ~FzAndSDKHelper() override;
};
