/*
 * Defines the shell's default constructor and destructor, with no added behaviour.
 */
#include "platform/ios/PimoIOSHelper.h"

PimoIOSHelper::PimoIOSHelper() = default;
PimoIOSHelper::~PimoIOSHelper() = default;
