#include "platform/android/BexaSDKHelper.h"

BexaSDKHelper::BexaSDKHelper() : AndroidChannelBridge("BexaSDKHelper") {}
BexaSDKHelper::~BexaSDKHelper() = default;
