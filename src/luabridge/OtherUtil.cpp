/*
 * Forwards script calls to the channel bridge, the platform configuration, the version manager,
 * the game link and the preferences. Forwarded calls fetch their target through Bridge, Row or
 * Update at the moment of the call, and these throw when it is absent. The time-out setters write
 * statics of TcpGameClient instead. GetValueByKeyFromJsonData works directly on the Lua stack and
 * restores it on leaving, while GetSDKValueByKey and SetSDKValueByKey meet through one key prefix.
 */
#include "luabridge/OtherUtil.h"

#include <lua.hpp>

#include <stdexcept>

#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Util.h"
#include "engine/Log.h"
#include "luavm/LuaFunction.h"
#include "net/TcpGameClient.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "update/VersionMgr.h"

namespace Assets::Scripts::Basic {
namespace {

// Both the helper and its bridge can be absent, so both are tested before the reference is made.
// `operation` only serves the message: "GetX" gives "OtherUtil:GetX() no channel bridge".
SDKParent& Bridge(const char* operation) {
    SDKHelper* helper = SDKHelper::instance();
    if (helper == nullptr || helper->sdkParent == nullptr)
        throw std::runtime_error(std::string("OtherUtil:") + operation + "() no channel bridge");
    return *helper->sdkParent;
}

PlatformData& Row(const char* operation) {
    GameConfig* config = GameConfig::instance();
    if (config == nullptr)
        throw std::runtime_error(std::string("OtherUtil:") + operation + "() no GameConfig");
    return config->platformData();
}

::Core::VersionMgr& Update(const char* operation) {
    ::Core::VersionMgr* mgr = ::Core::VersionMgr::instance();
    if (mgr == nullptr)
        throw std::runtime_error(std::string("OtherUtil:") + operation + "() no VersionMgr");
    return *mgr;
}

// Reader and writer must use the same prefix: the key "uid" is kept as "sdk_key_uid". Changing it
// would leave values stored earlier out of reach.
const std::string kSdkPrefix = "sdk_key_";

}  // namespace

std::string OtherUtil::test_ret_string() {
    kiln::engine::Log::Info("OtherUtil:test_ret_string() try");
    return "try";
}

void OtherUtil::test_ret_void() {
    kiln::engine::Log::Info("OtherUtil:test_ret_void() try");
}

std::string OtherUtil::say_hello(const std::string& name) {
    kiln::engine::Log::Info("OtherUtil:say_hello() try name:" + name);
    return name;
}

std::int32_t OtherUtil::say_age(std::int32_t value) {
    kiln::engine::Log::Info("OtherUtil:say_age() try age:" + std::to_string(value));
    return value;
}

std::string OtherUtil::say_hello_all(const std::string& name, std::int32_t value) {
    kiln::engine::Log::Info("OtherUtil:say_hello_all() name:" + name +
                            ",age:" + std::to_string(value));
    return name;
}

void OtherUtil::removePackBySplitNum(std::int32_t split_num) {
    Bridge("removePackBySplitNum").removePackBySplitNum(split_num);
}

void OtherUtil::cancelAABBySplitNum(std::int32_t split_num) {
    (void)Bridge("cancelAABBySplitNum").cancelAABBySplitNum(split_num);
}

std::string OtherUtil::GetUpdateUpkCompressMode() {
    return Row("GetUpdateUpkCompressMode").upkCompressMode;
}

std::string OtherUtil::GetAppSpliteCompressMode() {
    return Row("GetAppSpliteCompressMode").appSpliteCompressMode;
}

// Sets a static of TcpGameClient, not a property of one connection, so no client object has to
// exist yet. The two heartbeat setters work the same way.
void OtherUtil::SetConnectTimeout(std::int32_t time) {
    Logger::Log("OtherUtil:SetConnectTimeout() time:" + std::to_string(time));
    Tovi::Net::TcpGameClient::mConnectTimeout = time;
}

void OtherUtil::SetHeartbeatDelay(std::int32_t time) {
    Logger::Log("OtherUtil:SetHeartbeatDelay() time:" + std::to_string(time));
    Tovi::Net::TcpGameClient::mHeartbeatDelay = time;
}

void OtherUtil::SetHeartbeatTimeout(std::int32_t time) {
    Logger::Log("OtherUtil:SetHeartbeatTimeout() time:" + std::to_string(time));
    Tovi::Net::TcpGameClient::mHeartbeatTimeout = time;
}

// The log line comes before Update, so the attempt is recorded even when the missing VersionMgr
// makes the call throw.
void OtherUtil::SetProgressPercent(std::int32_t processSize, std::int32_t fileSize) {
    Logger::Log("OtherUtil:SetProgressPercent() processSize:" + std::to_string(processSize) +
                ",fileSize:" + std::to_string(fileSize));
    Update("SetProgressPercent").SetProgressPercent(processSize, fileSize);
}

void OtherUtil::startAppSplitDecode() {
    Logger::Log("OtherUtil:startAppSplitDecode()");
    Update("startAppSplitDecode").startAppSplitDecode();
}

void OtherUtil::AppSplitError(const std::string& status_name) {
    Logger::Log("OtherUtil:AppSplitError() status_name:" + status_name);
    Update("AppSplitError").AppSplitError(status_name);
}

// The number is read before logging because the log line contains it; without a VersionMgr the
// call throws and logs nothing.
std::int32_t OtherUtil::GetCurSplit() {
    const std::int32_t n = Update("GetCurSplit").curSplit;
    Logger::Log("OtherUtil:GetCurSplit() curSplit:" + std::to_string(n));
    return n;
}

std::string OtherUtil::GetValueByKeyFromJsonData(const kiln::lua::LuaTable& json,
                                                 const std::string& key,
                                                 const std::string& default_value) {
    lua_State* L = json.State();
    // Tested before the first stack operation, since a table that is no longer alive cannot be
    // pushed.
    if (L == nullptr || !json.IsAlive())
        throw std::invalid_argument("OtherUtil:GetValueByKeyFromJsonData() no JSON object");
    const int top = lua_gettop(L);
    // The destructor resets the stack height on a normal return and also when a C++ exception
    // leaves the function, so the branches below may leave values behind.
    struct Restore {
        lua_State* L;
        int top;
        ~Restore() { lua_settop(L, top); }
    } restore{L, top};
    json.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    // The raw read runs no metamethod of the table. It replaces the key by the member's value, so
    // the value is now on top and the table right below it.
    lua_rawget(L, -2);
    std::string text = default_value;
    switch (lua_type(L, -1)) {
        case LUA_TSTRING:
        case LUA_TNUMBER: {
            size_t size = 0;
            lua_pushvalue(L, -1);  // lua_tolstring turns a number into text in place
            const char* s = lua_tolstring(L, -1, &size);
            // The text is copied before the pop, because Lua guarantees the pointer only while the
            // string is on the stack. The explicit size keeps embedded zero bytes.
            text.assign(s, size);
            lua_pop(L, 1);
            break;
        }
        case LUA_TBOOLEAN:
            text = lua_toboolean(L, -1) ? "true" : "false";
            break;
        case LUA_TTABLE: {
            // Nested objects and arrays as JSON, through the scripts' own JSON module.
            lua_getglobal(L, "require");
            lua_pushliteral(L, "cjson");
            kiln::lua::ProtectedCall(L, 1, 1);
            lua_getfield(L, -1, "encode");
            // From the top the stack holds encode, the module and the member's value, so -3 is the
            // nested table to encode.
            lua_pushvalue(L, -3);
            kiln::lua::ProtectedCall(L, 1, 1);
            size_t size = 0;
            const char* s = lua_tolstring(L, -1, &size);
            // A result without a text form leaves default_value in place.
            if (s != nullptr) text.assign(s, size);
            break;
        }
        // An absent key arrives as nil, and cjson represents JSON null as a light userdata;
        // neither type has a case above.
        default:  // no member, or JSON null
            break;
    }
    return text;
}

std::string OtherUtil::GetSDKValueByKey(const std::string& key, const std::string& default_value) {
    Logger::Log("OtherUtil:GetSDKValueByKey() key:" + key);
    std::string value = Util::GetString(kSdkPrefix + key);
    // Storing an empty text therefore acts as a reset: the next read returns the caller's default.
    const bool found = !value.empty();
    if (!found) value = default_value;
    Logger::Log("OtherUtil:GetSDKValueByKey() key:" + key +
                (found ? ",value stored" : ",default used"));
    return value;
}

void OtherUtil::SetSDKValueByKey(const std::string& key, const std::string& val) {
    Logger::Log("OtherUtil:SetSDKValueByKey() key:" + key);
    Util::SetString(kSdkPrefix + key, val);
}

}  // namespace Assets::Scripts::Basic
