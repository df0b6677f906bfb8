/*
 * Checks order and role texts as JSON before the activity call, and holds the last event's fields.
 */
#include "platform/android/RySDKHelper.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

RySDKHelper::RySDKHelper() : AndroidChannelBridge("RySDKHelper") {}
RySDKHelper::~RySDKHelper() = default;

void RySDKHelper::Mmai(const std::string& mmaiData) {
    MmaiWithPause(mmaiData);
}

void RySDKHelper::SubmitExtraData(const std::string& data, int32_t type) {
    RequireJson(data);
    CallVoid("SubmitExtraData", {data, type});
}

void RySDKHelper::SubmitEvent(const std::string& /*type*/, const std::string& data) {
    const auto json = nlohmann::json::parse(data);
    if (!json.is_object()) throw std::runtime_error("RySDKHelper.SubmitEvent: no JSON object");
    // Cleared after both checks, so a bad text leaves the earlier entries.
    event_dic.clear();
    event_list.clear();
    // dump keeps a string's quotes: "a" is stored with them.
    for (const auto& [key, value] : json.items()) event_dic[key] = value.dump();
}
