#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <msgpack.hpp>
#include <nlohmann/json.hpp>

#include "net/Event.h"

namespace Tovi::Events {

// One received frame of a game connection: command, stamp and body bytes (none for a frame
// without body). Its type is the command in upper-case hexadecimal, at least four digits
// (266 gives "010A"). Data events are taken from and returned to the object pool.
class NetDataEvent : public Event {
public:
    using Body = std::optional<std::vector<uint8_t>>;

    // Fills the event and returns it.
    NetDataEvent& Init(int cmd, int stamp, Body body);
    // Forgets type, body and the decoded body.
    void Clear() override;

    int cmd() const { return _cmd; }
    int stamp() const { return _stamp; }

    // The command as the event type: upper-case hexadecimal, at least four digits.
    static std::string TypeOf(int cmd);

    // A decoded MessagePack value as plain values: an array becomes an array of converted
    // elements, a map an object keyed by each key's text form, anything else its plain value.
    static nlohmann::json Convert(const msgpack::object& value);

    Body body_str;
    // Never filled by the connections; cleared with the rest.
    nlohmann::json _body;

private:
    int _cmd = 0;
    int _stamp = 0;
};

}  // namespace Tovi::Events
