#include "platform/android/BexaSDKHelper.h"

BexaSDKHelper::BexaSDKHelper() = default;
BexaSDKHelper::~BexaSDKHelper() = default;
