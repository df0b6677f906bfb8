/*
 * Fills the status-name fields inherited from TcpGameClient with the scene events, in one place
 * that the constructor calls.
 */
#include "net/TcpSceneGameClient.h"

#include "core/Logger.h"

namespace Tovi::Net {

using Tovi::Events::NetStatusEvent;

// A virtual call made inside the base constructor would not reach this override, so InitEvent runs
// here, once the base part exists.
TcpSceneGameClient::TcpSceneGameClient() : TcpGameClient(DeferInitEvent{}) {
    InitEvent();
}

void TcpSceneGameClient::InitEvent() {
    Logger::Log("TcpSceneGameClient.InitEvent() start");
    envMsgSuc = NetStatusEvent::EVENT_SCENE_CONNECTION_SUCCEED;
    envMsgRecSuc = NetStatusEvent::EVENT_SCENE_RECONNECTION_SUCCEED;
    envMsgFail = NetStatusEvent::EVENT_SCENE_CONNECTION_FAIL;
    envMsgTimeOut = NetStatusEvent::EVENT_SCENE_CONNECTION_TIMEOUT;
    envMsgDisCon = NetStatusEvent::EVENT_SCENE_DISCONNECT;
    envMsgSendFail = NetStatusEvent::EVENT_SCENE_SEND_FAIL;
    _className = "TcpSceneGameClient";
    Logger::Log("TcpSceneGameClient.InitEvent() end");
}

}  // namespace Tovi::Net
