#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/TcpGameClient.h"
#include "net/TcpSceneGameClient.h"

namespace kiln::lua {
class Registry;
}

// The facade through which the scripts drive the game connection (the TcpGameClient singleton)
// and a scene connection of its own. What each connection delivers on the main thread becomes
// a call of "SocketClientLua.DataIn" / "SocketClientLua.NetStatuHandler" (game) or
// "SocketClientLua.SceneDataIn" / "SocketClientLua.SceneNetStatuHandler" (scene); bodies
// reach Lua as strings of their bytes, frames without body as nil.
//
// The last facade made is `ins()`; the core clears both connections through it on shutdown,
// and the SDK front end holds the heartbeat time-out through `dotCutNet` while a payment is
// open. A new facade tears the scene connection of the one it replaces down (its threads, its
// socket, its drain timer); the game connection is shared. Main thread only.
class TcpGameClientForLua : public std::enable_shared_from_this<TcpGameClientForLua> {
public:
    TcpGameClientForLua();
    ~TcpGameClientForLua();
    TcpGameClientForLua(const TcpGameClientForLua&) = delete;
    TcpGameClientForLua& operator=(const TcpGameClientForLua&) = delete;

    // The scripts' "New": a facade kept alive as `ins` until another replaces it.
    static std::shared_ptr<TcpGameClientForLua> New();

    // The last facade made (or assigned), or null.
    static TcpGameClientForLua* ins();
    static void SetIns(TcpGameClientForLua* facade);
    // The scripts' `ins`: also keeps the assigned facade alive.
    static std::shared_ptr<TcpGameClientForLua> GetInsShared();
    static void SetInsShared(std::shared_ptr<TcpGameClientForLua> facade);

    // Clears both connections.
    void Clear();
    // Closes the game connection, then the scene connection.
    void Close();
    void CloseScene();
    void Connect(const std::string& ip, int port);
    void ConnectScene(const std::string& ip, int port);
    static void SetConnectTimeout(int time);
    static void SetHeartbeatDelay(int time);
    static void SetHeartbeatTimeout(int time);
    void forceReconnect(const std::string& msg);
    void forceReconnectScene(const std::string& msg);

    void SetReconnecting(bool value);
    bool GetReconnecting();
    void SetConnecting(bool value);
    bool GetConnecting();
    void SetIsConnectSuccess(bool value);
    bool GetIsConnectSuccess();
    void SetReconnectedNum(int num);
    int GetReconnectedNum();
    void SetReconnectingScene(bool value);
    bool GetReconnectingScene();
    void SetConnectingScene(bool value);
    bool GetConnectingScene();
    void SetIsConnectSuccessScene(bool value);
    bool GetIsConnectSuccessScene();
    void SetReconnectedNumScene(int num);
    int GetReconnectedNumScene();

    // A missing body sends the empty map; the stamp stays with the shell.
    void SendMessage(int cmd, std::optional<std::vector<uint8_t>> data);
    void SendSceneMessage(int cmd, std::optional<std::vector<uint8_t>> data);
    void SendStrMessage(int cmd, const std::string& data);
    void SendSceneStrMessage(int cmd, const std::string& data);

    // The game connection's hold on the heartbeat time-out. Switching it off first refreshes
    // the heartbeat time of both connections, so no time-out fires at once.
    bool dotCutNet() const;
    void SetDotCutNet(bool value);
    // The game connection's send-to-receive delay, ms.
    int netDelay() const;

    Tovi::Net::TcpGameClient* tcp = nullptr;
    std::shared_ptr<Tovi::Net::TcpSceneGameClient> sceneTcp;

    // How often Clear() ran (diagnostics, tests).
    int ClearCount() const { return _clearCount; }

private:
    void _DataIn(int cmd, const Tovi::Net::TcpGameClient::Body& body);
    void _NetStatuHandler(const std::string& statu, const std::string& err);
    void _SceneDataIn(int cmd, const Tovi::Net::TcpGameClient::Body& body);
    void _SceneNetStatuHandler(const std::string& statu, const std::string& err);

    int _clearCount = 0;
};

namespace Tovi::Net {
// The core refers to the facade by this name too.
using ::TcpGameClientForLua;
}  // namespace Tovi::Net

// Registers `TcpGameClientForLua` for the scripts as the global class "TcpGameClientForLua".
void RegisterTcpGameClientForLua(kiln::lua::Registry& registry);
