#include "platform/android/XeSDKHelper.h"

XeSDKHelper::XeSDKHelper() = default;
XeSDKHelper::~XeSDKHelper() = default;
