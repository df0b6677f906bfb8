// Lua table "Core.Manager.SocketManager". `client` is true while there is a connection, false
// otherwise (the connection itself stays in the shell); `instance` is the shared manager.
// `_Connect` and `_PrintBytes` are non-public: reached through the reflection gateway only.
#include "net/SocketManager.h"
#include "luavm/Lua.h"
#include "net/ByteBuffer.h"

namespace Core::Manager {

namespace {
const std::string kConnect = SocketManager::SOCKET_CONNECT;
const std::string kData = SocketManager::SOCKET_DATA;
const std::string kClose = SocketManager::SOCKET_CLOSE;
const std::string kError = SocketManager::SOCKET_ERROR;
}  // namespace

void SocketManager::RegisterLua(kiln::lua::Registry& registry) {
    using S = SocketManager;
    kiln::lua::Class<S>(registry, "Core.Manager.SocketManager")
        .func("New", &S::New)
        .func("Init", &S::Init)
        .func("Despose", &S::Despose)
        .func("Connect", &S::Connect)
        .func("Reconnect", &S::Reconnect)
        .func("Close", &S::Close)
        .func("SendMessage", &S::SendMessage)
        .var("SOCKET_CONNECT", &kConnect)
        .var("SOCKET_DATA", &kData)
        .var("SOCKET_CLOSE", &kClose)
        .var("SOCKET_ERROR", &kError)
        .prop("instance", &S::instance)
        .prop("client", &S::HasClient)
        .prop("isLogin", &S::GetIsLogin, &S::SetIsLogin)
        .nonPublic()
        .func("_Connect", &S::_Connect)
        .func("_PrintBytes", &S::_PrintBytes);
}

}  // namespace Core::Manager
