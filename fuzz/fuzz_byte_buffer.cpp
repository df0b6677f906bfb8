// Reads of the scripts' byte buffer over a peer's frame body. Input: a byte of read codes per
// step (its low 4 bits choose the field), then the body; reading stops at the first error.
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "luabridge/LuaStringBuffer.h"
#include "net/ByteBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t steps = std::min<std::size_t>(data[0], size - 1);
    Core::Net::ByteBuffer buffer(std::vector<std::uint8_t>(data + 1 + steps, data + size));
    try {
        for (std::size_t i = 0; i < steps; ++i) {
            switch (data[1 + i] & 0x0F) {
                case 0:
                    buffer.ReadByte();
                    break;
                case 1:
                    buffer.ReadShort();
                    break;
                case 2:
                    buffer.ReadInt();
                    break;
                case 3:
                    buffer.ReadLong();
                    break;
                case 4:
                    buffer.ReadFloat();
                    break;
                case 5:
                    buffer.ReadDouble();
                    break;
                case 6:
                    buffer.ReadString();
                    break;
                case 7:
                    buffer.ReadBytes();
                    break;
                case 8:
                    buffer.ReadBuffer();
                    break;
                default:
                    buffer.ToBytes();
                    break;
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
