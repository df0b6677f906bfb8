#pragma once

#include <string>

#include "net/Event.h"

namespace Tovi::Events {

// One status change of a game connection; its type is the status name. The game connection
// uses the first six names, the scene connection the six scene twins, pair by pair in the same
// roles (succeed + reconnection succeed, fail + timeout, disconnect + send fail).
class NetStatusEvent : public Event {
public:
    static inline const std::string EVENT_CONNECTION_SUCCEED = "event_connection_succeed";
    static inline const std::string EVENT_RECONNECTION_SUCCEED = "event_reconnection_succeed";
    static inline const std::string EVENT_CONNECTION_FAIL = "event_connection_fail";
    static inline const std::string EVENT_CONNECTION_TIMEOUT = "event_connection_timeout";
    static inline const std::string EVENT_DISCONNECT = "event_disconnect";
    static inline const std::string EVENT_SEND_FAIL = "event_send_fail";
    static inline const std::string EVENT_SCENE_CONNECTION_SUCCEED =
        "event_scene_connection_succeed";
    static inline const std::string EVENT_SCENE_RECONNECTION_SUCCEED =
        "event_scene_reconnection_succeed";
    static inline const std::string EVENT_SCENE_CONNECTION_FAIL = "event_scene_connection_fail";
    static inline const std::string EVENT_SCENE_CONNECTION_TIMEOUT =
        "event_scene_connection_timeout";
    static inline const std::string EVENT_SCENE_DISCONNECT = "event_scene_disconnect";
    static inline const std::string EVENT_SCENE_SEND_FAIL = "event_scene_send_fail";

    NetStatusEvent& Init(std::string statusType);
    NetStatusEvent& Init(std::string statusType, std::string msg);
    void Clear() override;

    // Extra text; the connections never fill it.
    std::string message;
};

}  // namespace Tovi::Events
