/*
 * Passes the name "FzSDKHelper" to the shared Android bridge, nothing more.
 */
#include "platform/android/FzAndSDKHelper.h"

FzAndSDKHelper::FzAndSDKHelper() : AndroidChannelBridge("FzSDKHelper") {}
FzAndSDKHelper::~FzAndSDKHelper() = default;
