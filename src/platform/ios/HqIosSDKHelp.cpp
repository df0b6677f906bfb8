/*
 * Defines the shell's default constructor and destructor, with no added behaviour.
 */
#include "platform/ios/HqIosSDKHelp.h"

HqIosSDKHelp::HqIosSDKHelp() = default;
HqIosSDKHelp::~HqIosSDKHelp() = default;
