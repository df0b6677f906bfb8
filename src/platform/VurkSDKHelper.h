#pragma once

#include <string>

#include "platform/SDKParent.h"

// The default bridge: chosen off Android and iPhone for the rows without a channel of their
// own. It answers the privacy questions and the sub-channel id and keeps every other default.
class VurkSDKHelper : public SDKParent {
public:
    VurkSDKHelper();
    ~VurkSDKHelper() override;

    // "PrivacyDefault" gives "yes"; "PrivacyURL" the address of the privacy text on the
    // configured host (GameConfig::privacyHost); any other key (keys are case-sensitive) "".
    std::string GetMeta(const std::string& key) override;
    int32_t GetSubChannelId() override { return 99999; }
};
