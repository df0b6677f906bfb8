#pragma once

#include "gameserver/GameServer.h"

namespace kiln::test {

// A game server of our own on a free 127.0.0.1 port for the network tests: the project's
// server core with no request handler, so it echoes each request with the same command and
// stamp (zlib-compressed when asked), answers heartbeats with a heartbeat, and misbehaves on
// demand through the core's fault switches.
class GameTestServer : public kiln::gameserver::GameServer {
public:
    GameTestServer() : GameServer(0) {}
};

}  // namespace kiln::test
