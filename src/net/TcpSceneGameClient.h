#pragma once

#include "net/TcpGameClient.h"

namespace Tovi::Net {

// The scene connection: a game connection that reports the scene status names
// ("event_scene_..."). Settings are shared with the game connection; stamps, stamp filter,
// queue, threads and flags are its own.
class TcpSceneGameClient : public TcpGameClient {
public:
    TcpSceneGameClient();
    void InitEvent() override;
};

}  // namespace Tovi::Net
