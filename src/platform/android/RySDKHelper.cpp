#include "platform/android/RySDKHelper.h"

RySDKHelper::RySDKHelper() = default;
RySDKHelper::~RySDKHelper() = default;
