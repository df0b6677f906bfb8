/*
 * Binds the facade to the script class of the same name. Most entries point straight at facade
 * methods; the two byte-array sends pass through free functions here, which check the object, turn
 * the Lua value into an optional byte vector and then call the method. Bad arguments leave these
 * helpers as std::invalid_argument.
 */
#include <stdexcept>

#include "luavm/Lua.h"
#include "net/TcpGameClientForLua.h"

namespace {

using Facade = TcpGameClientForLua;

// A byte-array argument: a Lua string gives its bytes, nil the missing body (the empty map).
std::optional<std::vector<uint8_t>> BodyOf(const kiln::lua::Value& data, const char* method) {
    // Nil and "" differ: nil gives no vector at all, "" gives a present vector of length 0, and
    // "ab" gives the bytes 97 and 98.
    if (std::holds_alternative<kiln::lua::Nil>(data)) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&data))
        return std::vector<uint8_t>(text->begin(), text->end());
    // Numbers, booleans and tables end up here. A number is not converted to text, so 12 is
    // refused rather than sent as "12".
    throw std::invalid_argument(std::string("invalid arguments to method: TcpGameClientForLua.") +
                                method);
}

Facade& Self(Facade* facade, const char* method) {
    if (!facade)
        throw std::invalid_argument(std::string("attempt to index ") + method + " on a nil value");
    return *facade;
}

void SendMessage(Facade* facade, int cmd, const kiln::lua::Value& data) {
    // Self runs before BodyOf, as C++17 evaluates the object expression before the arguments. With
    // both a nil object and a bad body, the error is therefore the one about the nil value.
    Self(facade, "SendMessage").SendMessage(cmd, BodyOf(data, "SendMessage"));
}

void SendSceneMessage(Facade* facade, int cmd, const kiln::lua::Value& data) {
    Self(facade, "SendSceneMessage").SendSceneMessage(cmd, BodyOf(data, "SendSceneMessage"));
}

}  // namespace

void RegisterTcpGameClientForLua(kiln::lua::Registry& registry) {
    // The quoted names are what scripts call, so renaming one breaks them even if the C++ still
    // builds. `ins` is bound to the shared-pointer pair because a script's assignment must keep
    // the facade alive, which the plain SetIns does not do. `netDelay` is given a getter only.
    kiln::lua::Class<Facade>(registry, "TcpGameClientForLua")
        .func("New", &Facade::New)
        .func("Clear", &Facade::Clear)
        .func("Close", &Facade::Close)
        .func("CloseScene", &Facade::CloseScene)
        .func("Connect", &Facade::Connect)
        .func("ConnectScene", &Facade::ConnectScene)
        .func("SetConnectTimeout", &Facade::SetConnectTimeout)
        .func("SetHeartbeatDelay", &Facade::SetHeartbeatDelay)
        .func("SetHeartbeatTimeout", &Facade::SetHeartbeatTimeout)
        .func("forceReconnect", &Facade::forceReconnect)
        .func("forceReconnectScene", &Facade::forceReconnectScene)
        .func("SetReconnecting", &Facade::SetReconnecting)
        .func("GetReconnecting", &Facade::GetReconnecting)
        .func("SetConnecting", &Facade::SetConnecting)
        .func("GetConnecting", &Facade::GetConnecting)
        .func("SetIsConnectSuccess", &Facade::SetIsConnectSuccess)
        .func("GetIsConnectSuccess", &Facade::GetIsConnectSuccess)
        .func("SetReconnectedNum", &Facade::SetReconnectedNum)
        .func("GetReconnectedNum", &Facade::GetReconnectedNum)
        .func("SetReconnectingScene", &Facade::SetReconnectingScene)
        .func("GetReconnectingScene", &Facade::GetReconnectingScene)
        .func("SetConnectingScene", &Facade::SetConnectingScene)
        .func("GetConnectingScene", &Facade::GetConnectingScene)
        .func("SetIsConnectSuccessScene", &Facade::SetIsConnectSuccessScene)
        .func("GetIsConnectSuccessScene", &Facade::GetIsConnectSuccessScene)
        .func("SetReconnectedNumScene", &Facade::SetReconnectedNumScene)
        .func("GetReconnectedNumScene", &Facade::GetReconnectedNumScene)
        .func("SendMessage", &SendMessage)
        .func("SendSceneMessage", &SendSceneMessage)
        .func("SendStrMessage", &Facade::SendStrMessage)
        .func("SendSceneStrMessage", &Facade::SendSceneStrMessage)
        .prop("ins", &Facade::GetInsShared, &Facade::SetInsShared)
        .prop("dotCutNet", &Facade::dotCutNet, &Facade::SetDotCutNet)
        .prop("netDelay", &Facade::netDelay);
}
