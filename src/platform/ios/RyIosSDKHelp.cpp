/*
 * Defines the shell's default constructor and destructor, with no added behaviour.
 */
#include "platform/ios/RyIosSDKHelp.h"

RyIosSDKHelp::RyIosSDKHelp() = default;
RyIosSDKHelp::~RyIosSDKHelp() = default;
