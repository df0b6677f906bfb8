#pragma once

#include "platform/android/AndroidSDKParent.h"

// An Android channel bridge. Until its channel's calls are built it keeps every default of the
// Android base.
class HqSDKHelper : public AndroidSDKParent {
public:
    HqSDKHelper();
    ~HqSDKHelper() override;
};
