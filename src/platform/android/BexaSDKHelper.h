#pragma once

#include "platform/android/AndroidChannelBridge.h"

// The Android channel bridge of its publisher's edition: the shared channel calls through the
// game activity, with the warning name "BexaSDKHelper".
class BexaSDKHelper : public AndroidChannelBridge {
public:
    BexaSDKHelper();
    ~BexaSDKHelper() override;

protected:
    // Its exit panel request goes to DoExit without a warning line.
    bool WarnOnGetExitPanel() const override { return false; }
};
