#pragma once

#include <cstdint>
#include <vector>

#include <msgpack.hpp>

// MessagePack encoding of values through the codec's serializer for their type. A failure of
// the codec (bytes that do not decode, or decode to another type) reaches the caller as the
// codec's exception.
class MsgPackSerializeHelp {
public:
    template <class T>
    static std::vector<std::uint8_t> Serialize(const T& value) {
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, value);
        const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
        return std::vector<std::uint8_t>(data, data + buffer.size());
    }

    template <class T>
    static T Deserialize(const std::vector<std::uint8_t>& bytes) {
        const msgpack::object_handle handle =
            msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return handle.get().as<T>();
    }
};
