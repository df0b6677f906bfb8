/*
 * Passes the name "JvSDKHelper" to the shared Android bridge, nothing more.
 */
#include "platform/android/JvSDKHelper.h"

JvSDKHelper::JvSDKHelper() : AndroidChannelBridge("JvSDKHelper") {}
JvSDKHelper::~JvSDKHelper() = default;
