/*
 * Defines the PC base's default constructor and destructor, nothing more.
 */
#include "platform/pc/PCSDKParent.h"

PCSDKParent::PCSDKParent() = default;
PCSDKParent::~PCSDKParent() = default;
