#pragma once

#include <cstdint>
#include <string>

#include "luavm/LuaTable.h"

namespace kiln::lua {
class Registry;
}

namespace Assets::Scripts::Basic {

// Short typed entry points for the scripts: echo calls that test the bridge, the game link's
// time-outs, the split-pack controls of the update, the platform row's compression modes, a JSON
// member lookup and the channel SDK's values kept in the preferences (logged by key only: the
// values may be tokens or user ids). An error of what a call forwards to (no channel bridge, no
// configuration) reaches the calling script as a Lua error.
class OtherUtil {
public:
    static inline std::int32_t age = 100;
    static std::int32_t GetAge() { return age; }
    static void SetAge(std::int32_t value) { age = value; }

    static std::string test_ret_string();
    static void test_ret_void();
    static std::string say_hello(const std::string& name);
    static std::int32_t say_age(std::int32_t age);
    static std::string say_hello_all(const std::string& name, std::int32_t age);

    static void removePackBySplitNum(std::int32_t split_num);
    static void cancelAABBySplitNum(std::int32_t split_num);
    static std::string GetUpdateUpkCompressMode();
    static std::string GetAppSpliteCompressMode();

    static void SetConnectTimeout(std::int32_t time);
    static void SetHeartbeatDelay(std::int32_t time);
    static void SetHeartbeatTimeout(std::int32_t time);

    static void SetProgressPercent(std::int32_t processSize, std::int32_t fileSize);
    static void startAppSplitDecode();
    static void AppSplitError(const std::string& status_name);
    static std::int32_t GetCurSplit();

    // The member `key` of a JSON object as the scripts' JSON module decodes it (a Lua table) as
    // text: a string as it stands, a number or boolean in Lua's text form, an object or array
    // as JSON; default_value when there is no such member or it is JSON null.
    static std::string GetValueByKeyFromJsonData(const kiln::lua::LuaTable& json,
                                                 const std::string& key,
                                                 const std::string& default_value);

    // The preference "sdk_key_" + key, or default_value when it is missing or empty.
    static std::string GetSDKValueByKey(const std::string& key, const std::string& default_value);
    static void SetSDKValueByKey(const std::string& key, const std::string& val);

    static void RegisterLua(kiln::lua::Registry& registry);
};

}  // namespace Assets::Scripts::Basic
