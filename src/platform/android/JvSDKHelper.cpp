#include "platform/android/JvSDKHelper.h"

JvSDKHelper::JvSDKHelper() = default;
JvSDKHelper::~JvSDKHelper() = default;
