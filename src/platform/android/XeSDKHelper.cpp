/*
 * Passes the name "XeSDKHelper" to the shared Android bridge, nothing more.
 */
#include "platform/android/XeSDKHelper.h"

XeSDKHelper::XeSDKHelper() : AndroidChannelBridge("XeSDKHelper") {}
XeSDKHelper::~XeSDKHelper() = default;
