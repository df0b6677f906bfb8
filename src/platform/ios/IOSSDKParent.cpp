/*
 * Defines the iOS base's default constructor and destructor, nothing more.
 */
#include "platform/ios/IOSSDKParent.h"

IOSSDKParent::IOSSDKParent() = default;
IOSSDKParent::~IOSSDKParent() = default;
