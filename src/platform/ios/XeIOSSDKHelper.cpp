/*
 * Defines the default constructor and destructor; no behaviour is added here.
 */
#include "platform/ios/XeIOSSDKHelper.h"

XeIOSSDKHelper::XeIOSSDKHelper() = default;
XeIOSSDKHelper::~XeIOSSDKHelper() = default;
