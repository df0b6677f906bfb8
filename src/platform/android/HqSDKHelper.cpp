/*
 * Passes the name "HqSDKHelper" to the shared Android bridge, nothing more.
 */
#include "platform/android/HqSDKHelper.h"

HqSDKHelper::HqSDKHelper() : AndroidChannelBridge("HqSDKHelper") {}
HqSDKHelper::~HqSDKHelper() = default;
