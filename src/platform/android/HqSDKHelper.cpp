#include "platform/android/HqSDKHelper.h"

HqSDKHelper::HqSDKHelper() = default;
HqSDKHelper::~HqSDKHelper() = default;
