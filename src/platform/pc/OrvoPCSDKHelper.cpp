/*
 * Defines the publisher bridge's default constructor and destructor, nothing more.
 */
#include "platform/pc/OrvoPCSDKHelper.h"

OrvoPCSDKHelper::OrvoPCSDKHelper() = default;
OrvoPCSDKHelper::~OrvoPCSDKHelper() = default;
