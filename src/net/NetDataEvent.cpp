/*
 * Turns received frames into pooled events and MessagePack values into JSON. Init and Clear carry
 * an event through one use, with TypeOf giving the name that listeners match. Convert walks a
 * value recursively and shares the work with KeyText, which in turn calls Convert for keys that
 * are neither strings nor binary.
 */
#include "net/NetDataEvent.h"

#include <cstdio>

namespace Tovi::Events {

NetDataEvent& NetDataEvent::Init(int cmd, int stamp, Body body) {
    type = TypeOf(cmd);
    _cmd = cmd;
    _stamp = stamp;
    body_str = std::move(body);
    if (!body_str) _body = nullptr;
    return *this;
}

void NetDataEvent::Clear() {
    // The command and stamp keep their old numbers here; Init overwrites both at the next use.
    Event::Clear();
    body_str.reset();
    _body = nullptr;
}

std::string NetDataEvent::TypeOf(int cmd) {
    // Eight digits and the terminator are the most a 32-bit command needs: -1 gives "FFFFFFFF".
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(cmd));
    return text;
}

namespace {

std::string KeyText(const msgpack::object& key) {
    switch (key.type) {
        case msgpack::type::STR:
            return std::string(key.via.str.ptr, key.via.str.size);
        case msgpack::type::BIN:
            return std::string(key.via.bin.ptr, key.via.bin.size);
        // Other keys become their JSON text, so 7 gives "7" and nil gives "null". The keys 7 and
        // "7" therefore meet in one entry, and the later one wins.
        default: {
            const nlohmann::json plain = NetDataEvent::Convert(key);
            return plain.is_string() ? plain.get<std::string>() : plain.dump();
        }
    }
}

}  // namespace

nlohmann::json NetDataEvent::Convert(const msgpack::object& value) {
    switch (value.type) {
        case msgpack::type::NIL:
            return nullptr;
        case msgpack::type::BOOLEAN:
            return value.via.boolean;
        case msgpack::type::POSITIVE_INTEGER:
            return value.via.u64;
        case msgpack::type::NEGATIVE_INTEGER:
            return value.via.i64;
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return value.via.f64;
        case msgpack::type::STR:
            return std::string(value.via.str.ptr, value.via.str.size);
        case msgpack::type::BIN: {
            const auto* p = reinterpret_cast<const uint8_t*>(value.via.bin.ptr);
            return nlohmann::json::binary(std::vector<uint8_t>(p, p + value.via.bin.size));
        }
        case msgpack::type::ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            for (uint32_t i = 0; i < value.via.array.size; ++i)
                array.push_back(Convert(value.via.array.ptr[i]));
            return array;
        }
        case msgpack::type::MAP: {
            nlohmann::json map = nlohmann::json::object();
            for (uint32_t i = 0; i < value.via.map.size; ++i) {
                const msgpack::object_kv& kv = value.via.map.ptr[i];
                map[KeyText(kv.key)] = Convert(kv.val);
            }
            return map;
        }
        case msgpack::type::EXT: {
            const auto* p = reinterpret_cast<const uint8_t*>(value.via.ext.data());
            // The extension type is kept as the binary subtype; as an unsigned byte, type -1
            // becomes 255.
            return nlohmann::json::binary(std::vector<uint8_t>(p, p + value.via.ext.size),
                                          static_cast<uint8_t>(value.via.ext.type()));
        }
    }
    return nullptr;
}

}  // namespace Tovi::Events
