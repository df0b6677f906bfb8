/*
 * Answers two privacy keys from fixed text and the configured host, falling back to the loopback
 * address when there is no configuration.
 */
#include "platform/VurkSDKHelper.h"

#include "core/GameConfig.h"

VurkSDKHelper::VurkSDKHelper() = default;
VurkSDKHelper::~VurkSDKHelper() = default;

std::string VurkSDKHelper::GetMeta(const std::string& key) {
    if (key == "PrivacyDefault") return "yes";
    if (key == "PrivacyURL") {
        const GameConfig* config = GameConfig::instance();
        const std::string host = config ? config->privacyHost : std::string("127.0.0.1");
        return "http://" + host + "/def/privacy/privacy.txt";
    }
    return {};
}
