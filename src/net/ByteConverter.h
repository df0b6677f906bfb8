#pragma once

#include <cstdint>

namespace Core::Net {

// Byte-order helpers: swapByteOrder reverses the bytes of a value; GetBigEndian and
// GetLittleEndian give a value's big- or little-endian form (reversed only where the machine's
// own order differs). The value keeps its type: read its bytes in memory order.
class ByteConverter {
public:
    static std::int32_t swapByteOrder(std::int32_t v);
    static std::uint16_t swapByteOrder(std::uint16_t v);
    static std::uint32_t swapByteOrder(std::uint32_t v);
    static std::int64_t swapByteOrder(std::int64_t v);
    static double swapByteOrder(double v);

    static std::int32_t GetBigEndian(std::int32_t v);
    static std::uint16_t GetBigEndian(std::uint16_t v);
    static std::uint32_t GetBigEndian(std::uint32_t v);
    static std::int64_t GetBigEndian(std::int64_t v);
    static double GetBigEndian(double v);
    static float GetBigEndian(float v);

    static std::int32_t GetLittleEndian(std::int32_t v);
    static std::uint32_t GetLittleEndian(std::uint32_t v);
    static std::uint16_t GetLittleEndian(std::uint16_t v);
    static double GetLittleEndian(double v);
};

}  // namespace Core::Net
