#include "platform/android/PimoSDKHelper.h"

PimoSDKHelper::PimoSDKHelper() = default;
PimoSDKHelper::~PimoSDKHelper() = default;
