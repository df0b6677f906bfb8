#include "platform/android/FzAndSDKHelper.h"

FzAndSDKHelper::FzAndSDKHelper() = default;
FzAndSDKHelper::~FzAndSDKHelper() = default;
