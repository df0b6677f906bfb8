#include "platform/android/AndroidSDKParent.h"

AndroidSDKParent::AndroidSDKParent() = default;
AndroidSDKParent::~AndroidSDKParent() = default;
