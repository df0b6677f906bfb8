/*
 * Defines the launcher bridge's default constructor and destructor, nothing more.
 */
#include "platform/pc/TamberPCSDKParent.h"

TamberPCSDKParent::TamberPCSDKParent() = default;
TamberPCSDKParent::~TamberPCSDKParent() = default;
