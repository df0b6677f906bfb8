// "Tovi.Net.TcpGameClient" in the reflection metadata only: the game link has no Lua table (the
// scripts drive it through TcpGameClientForLua); the reflection gateway reaches it by name.
// The time-outs are static properties over the link's atomics; the heartbeat bookkeeping that
// the link runs itself is non-public.
#include "net/TcpGameClient.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"

namespace {

using Tovi::Net::TcpGameClient;

template <std::atomic<int>* Value>
int Get() {
    return Value->load();
}
template <std::atomic<int>* Value>
void Set(int v) {
    Value->store(v);
}

}  // namespace

void ShellLua::RegisterTcpGameClientReflection(kiln::lua::Registry& registry) {
    using C = TcpGameClient;
    kiln::lua::Class<C>(registry, "Tovi.Net.TcpGameClient")
        .reflectOnly()
        .func("GetIns", &C::GetIns)
        .prop("mConnectTimeout", &Get<&C::mConnectTimeout>, &Set<&C::mConnectTimeout>)
        .prop("mHeartbeatDelay", &Get<&C::mHeartbeatDelay>, &Set<&C::mHeartbeatDelay>)
        .prop("mHeartbeatTimeout", &Get<&C::mHeartbeatTimeout>, &Set<&C::mHeartbeatTimeout>)
        .prop("mMaxReconnect", &Get<&C::mMaxReconnect>, &Set<&C::mMaxReconnect>)
        .func("Connect", &C::Connect)
        .func("Close", &C::Close)
        .func("Clear", static_cast<void (C::*)()>(&C::Clear))
        .func("isConnected", &C::isConnected)
        .func("netDelay", &C::netDelay)
        .func("SendString", &C::SendString)
        .func("forceReconnect", &C::forceReconnect)
        .func("GetReconnectedNum", &C::GetReconnectedNum)
        .func("SetReconnectedNum", &C::SetReconnectedNum)
        .nonPublic()
        .func("SynLastHeartBeatTime", &C::SynLastHeartBeatTime);
}
