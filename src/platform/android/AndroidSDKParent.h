#pragma once

#include <string>

#include "platform/SDKParent.h"

// The Android bridge base: the bridge that talks to the game activity. Until the activity's calls
// are built it keeps every default of SDKParent.
class AndroidSDKParent : public SDKParent {
public:
    AndroidSDKParent();
    ~AndroidSDKParent() override;

    // The activity's persistent data folder; empty until the activity reports one.
    static inline std::string persistentDataPath;
};
