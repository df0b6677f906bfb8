/*
 * Carries script calls to the game and scene connections and turns what those connections deliver
 * into calls of named script functions. The constructor hangs lambdas on both connections; a
 * delivery runs through one of them to a private handler, which packs its arguments as Lua values
 * for CallLua. Three pointers track lifetime separately: g_ins is the current facade, Held() owns
 * one, and g_gameOwner is the one wired to the shared game connection. They can name different
 * facades.
 */
#include "net/TcpGameClientForLua.h"

#include "core/Logger.h"
#include "engine/Log.h"
#include "luabridge/LuaClientTovi.h"
#include "luavm/LuaError.h"
#include "luavm/Value.h"

using Tovi::Net::TcpGameClient;
using Tovi::Net::TcpSceneGameClient;

namespace {

TcpGameClientForLua* g_ins = nullptr;
// The facade the scripts made or assigned last; kept alive while it is `ins`.
std::shared_ptr<TcpGameClientForLua>& Held() {
    // Allocated and never deleted, so this holder releases no facade during static destruction at
    // exit, when things its destructor uses may already be gone.
    static auto* held = new std::shared_ptr<TcpGameClientForLua>();
    return *held;
}
// The facade whose methods the game connection's callbacks call.
TcpGameClientForLua* g_gameOwner = nullptr;

// A script error in a handler goes to the engine log as an exception; the drain goes on.
void CallLua(const std::string& name, const std::vector<kiln::lua::Value>& args) {
    try {
        LuaClientTovi::CallLuaFunction(name, args);
    } catch (const kiln::lua::LuaError& e) {
        kiln::engine::Log::Exception(e.Message(), e.Traceback());
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), name);
    }
}

kiln::lua::Value BodyValue(const TcpGameClient::Body& body) {
    // Lua can tell a missing body from an empty one: nil against "". The string is built from the
    // byte range, so zero bytes inside it survive.
    if (!body) return kiln::lua::Nil{};
    return std::string(body->begin(), body->end());
}

}  // namespace

TcpGameClientForLua::TcpGameClientForLua() {
    tcp = TcpGameClient::GetIns();
    // The scene connection of the facade this one replaces stops with its threads.
    if (g_ins && g_ins->sceneTcp) g_ins->sceneTcp->Finalize();
    sceneTcp = std::make_shared<TcpSceneGameClient>();
    g_ins = this;
    // The lambdas hold a plain `this`, so the destructor has to unhook them. The game connection
    // has one slot per callback: assigning here takes its deliveries away from the facade wired
    // before.
    tcp->dataInCallBack = [this](int cmd, const TcpGameClient::Body& body) { _DataIn(cmd, body); };
    tcp->netStatuCallBack = [this](const std::string& statu, const std::string& err) {
        _NetStatuHandler(statu, err);
    };
    // Kept apart from g_ins because SetIns and SetInsShared move that pointer without rewiring
    // these callbacks.
    g_gameOwner = this;
    sceneTcp->dataInCallBack = [this](int cmd, const TcpGameClient::Body& body) {
        _SceneDataIn(cmd, body);
    };
    sceneTcp->netStatuCallBack = [this](const std::string& statu, const std::string& err) {
        _SceneNetStatuHandler(statu, err);
    };
}

TcpGameClientForLua::~TcpGameClientForLua() {
    if (g_ins == this) g_ins = nullptr;
    // A replaced facade can die after its successor is built. g_gameOwner then names the
    // successor, and without this test its callbacks would be wiped.
    if (g_gameOwner == this) {
        tcp->dataInCallBack = nullptr;
        tcp->netStatuCallBack = nullptr;
        g_gameOwner = nullptr;
    }
    if (sceneTcp) {
        // Unhooked before Finalize, so nothing delivered from here on reaches the dying object,
        // even if someone else still holds the scene connection.
        sceneTcp->dataInCallBack = nullptr;
        sceneTcp->netStatuCallBack = nullptr;
        sceneTcp->Finalize();
    }
}

std::shared_ptr<TcpGameClientForLua> TcpGameClientForLua::New() {
    auto facade = std::make_shared<TcpGameClientForLua>();
    // This may destroy the previous facade. Its destructor finds g_ins and g_gameOwner already
    // naming the new one and leaves both alone. If it was still g_ins, the new constructor has
    // finalized its scene connection, and the second Finalize does nothing.
    Held() = facade;
    return facade;
}

TcpGameClientForLua* TcpGameClientForLua::ins() {
    return g_ins;
}

void TcpGameClientForLua::SetIns(TcpGameClientForLua* facade) {
    g_ins = facade;
}

std::shared_ptr<TcpGameClientForLua> TcpGameClientForLua::GetInsShared() {
    if (!g_ins) return nullptr;
    // The lock comes back empty for a facade that no shared pointer manages, such as one on the
    // stack. The pointer returned below then does not extend its life.
    if (auto shared = g_ins->weak_from_this().lock()) return shared;
    // A facade not owned by a shared pointer is lent, not owned.
    return std::shared_ptr<TcpGameClientForLua>(std::shared_ptr<void>(), g_ins);
}

void TcpGameClientForLua::SetInsShared(std::shared_ptr<TcpGameClientForLua> facade) {
    // Read first, since the move below leaves `facade` empty. A null argument clears both the
    // pointer and the holder.
    g_ins = facade.get();
    Held() = std::move(facade);
}

void TcpGameClientForLua::Clear() {
    ++_clearCount;
    tcp->Clear();
    if (sceneTcp) sceneTcp->Clear();
}

void TcpGameClientForLua::Close() {
    tcp->Close();
    if (sceneTcp) sceneTcp->Close();
}

void TcpGameClientForLua::CloseScene() {
    if (sceneTcp) sceneTcp->Close();
}

void TcpGameClientForLua::Connect(const std::string& ip, int port) {
    Logger::Log("TcpGameClientForLua:Connect() ip:" + ip + ",port:" + std::to_string(port));
    tcp->Connect(ip, port);
}

void TcpGameClientForLua::ConnectScene(const std::string& ip, int port) {
    Logger::Log("TcpGameClientForLua:ConnectScene() ip:" + ip + ",port:" + std::to_string(port));
    sceneTcp->Connect(ip, port);
}

void TcpGameClientForLua::SetConnectTimeout(int time) {
    Logger::Log("TcpGameClientForLua:SetConnectTimeout() time:" + std::to_string(time));
    TcpGameClient::mConnectTimeout = time;
}

void TcpGameClientForLua::SetHeartbeatDelay(int time) {
    Logger::Log("TcpGameClientForLua:SetHeartbeatDelay() time:" + std::to_string(time));
    TcpGameClient::mHeartbeatDelay = time;
}

void TcpGameClientForLua::SetHeartbeatTimeout(int time) {
    Logger::Log("TcpGameClientForLua:SetHeartbeatTimeout() time:" + std::to_string(time));
    TcpGameClient::mHeartbeatTimeout = time;
}

void TcpGameClientForLua::forceReconnect(const std::string& msg) {
    tcp->forceReconnect(msg);
}
void TcpGameClientForLua::forceReconnectScene(const std::string& msg) {
    sceneTcp->forceReconnect(msg);
}

void TcpGameClientForLua::SetReconnecting(bool value) {
    tcp->SetReconnecting(value);
}
bool TcpGameClientForLua::GetReconnecting() {
    return tcp->GetReconnecting();
}
void TcpGameClientForLua::SetConnecting(bool value) {
    tcp->SetConnecting(value);
}
bool TcpGameClientForLua::GetConnecting() {
    return tcp->GetConnecting();
}
// Only stores the flag: with true, isConnected() reports a connection although this call opened no
// socket.
void TcpGameClientForLua::SetIsConnectSuccess(bool value) {
    tcp->SetIsConnectSuccess(value);
}
bool TcpGameClientForLua::GetIsConnectSuccess() {
    return tcp->GetIsConnectSuccess();
}
void TcpGameClientForLua::SetReconnectedNum(int num) {
    tcp->SetReconnectedNum(num);
}
int TcpGameClientForLua::GetReconnectedNum() {
    return tcp->GetReconnectedNum();
}
void TcpGameClientForLua::SetReconnectingScene(bool value) {
    sceneTcp->SetReconnecting(value);
}
bool TcpGameClientForLua::GetReconnectingScene() {
    return sceneTcp->GetReconnecting();
}
void TcpGameClientForLua::SetConnectingScene(bool value) {
    sceneTcp->SetConnecting(value);
}
bool TcpGameClientForLua::GetConnectingScene() {
    return sceneTcp->GetConnecting();
}
void TcpGameClientForLua::SetIsConnectSuccessScene(bool value) {
    sceneTcp->SetIsConnectSuccess(value);
}
bool TcpGameClientForLua::GetIsConnectSuccessScene() {
    return sceneTcp->GetIsConnectSuccess();
}
void TcpGameClientForLua::SetReconnectedNumScene(int num) {
    sceneTcp->SetReconnectedNum(num);
}
int TcpGameClientForLua::GetReconnectedNumScene() {
    return sceneTcp->GetReconnectedNum();
}

void TcpGameClientForLua::SendMessage(int cmd, std::optional<std::vector<uint8_t>> data) {
    tcp->SendBytes(cmd, std::move(data));
}
void TcpGameClientForLua::SendSceneMessage(int cmd, std::optional<std::vector<uint8_t>> data) {
    sceneTcp->SendBytes(cmd, std::move(data));
}
void TcpGameClientForLua::SendStrMessage(int cmd, const std::string& data) {
    tcp->SendString(cmd, data);
}
void TcpGameClientForLua::SendSceneStrMessage(int cmd, const std::string& data) {
    sceneTcp->SendString(cmd, data);
}

bool TcpGameClientForLua::dotCutNet() const {
    return tcp->dotCutNet.load();
}

void TcpGameClientForLua::SetDotCutNet(bool value) {
    // True only for the step from true to false. After a hold of 20000 ms with a time-out of 15000
    // ms, the next check could otherwise count the whole hold as silence. Writing false over false
    // refreshes nothing, so repeated calls cannot put off a real time-out.
    if (value != tcp->dotCutNet.load() && !value) {
        tcp->SynLastHeartBeatTime();
        if (sceneTcp) sceneTcp->SynLastHeartBeatTime();
    }
    // Stored after the refresh because the heartbeat thread tests the flag on its own; released
    // first, it could still meet the old time.
    tcp->dotCutNet = value;
    if (sceneTcp) sceneTcp->dotCutNet = value;
}

int TcpGameClientForLua::netDelay() const {
    return tcp->netDelay();
}

void TcpGameClientForLua::_DataIn(int cmd, const TcpGameClient::Body& body) {
    // The command travels as a double, which holds every 32-bit int exactly: 266 arrives as 266.
    CallLua("SocketClientLua.DataIn", {static_cast<double>(cmd), BodyValue(body)});
}

void TcpGameClientForLua::_NetStatuHandler(const std::string& statu, const std::string& err) {
    CallLua("SocketClientLua.NetStatuHandler", {statu, err});
}

void TcpGameClientForLua::_SceneDataIn(int cmd, const TcpGameClient::Body& body) {
    CallLua("SocketClientLua.SceneDataIn", {static_cast<double>(cmd), BodyValue(body)});
}

void TcpGameClientForLua::_SceneNetStatuHandler(const std::string& statu, const std::string& err) {
    CallLua("SocketClientLua.SceneNetStatuHandler", {statu, err});
}
