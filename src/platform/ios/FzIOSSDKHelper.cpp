/*
 * Defines the default constructor and destructor; no behaviour is added here.
 */
#include "platform/ios/FzIOSSDKHelper.h"

FzIOSSDKHelper::FzIOSSDKHelper() = default;
FzIOSSDKHelper::~FzIOSSDKHelper() = default;
