#pragma once

#include "update/DecodeApp.h"

class CopyActivity;

namespace Core {

// The first-run copy by the Android activity: the activity copies the package's content files
// into the cache on its own; each frame polls its status and its count.
class DecodeAppAndroid : public DecodeApp {
public:
    // The current activity, fetched on first use and then held.
    CopyActivity* javaObject();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    CopyActivity* _javaObject = nullptr;
};

}  // namespace Core
