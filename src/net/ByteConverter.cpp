/*
 * Reverses the bytes of numbers, either unconditionally or only when the machine's order differs
 * from the wanted one. The public overloads just forward to three templates, with Big and Little
 * choosing at compile-time-known byte order whether to call Reversed.
 */
#include "net/ByteConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Core::Net {
namespace {

// Goes through a byte array with memcpy, which is valid for floating-point types as well as
// integers. 0x01020304 becomes 0x04030201, and a second call restores it.
template <class T>
T Reversed(T v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

// On a little-endian machine the 16-bit value 0x1234 becomes 0x3412, whose bytes in memory are 12
// 34.
template <class T>
T Big(T v) {
    return std::endian::native == std::endian::little ? Reversed(v) : v;
}

// Returns the value untouched on a little-endian machine.
template <class T>
T Little(T v) {
    return std::endian::native == std::endian::big ? Reversed(v) : v;
}

}  // namespace

std::int32_t ByteConverter::swapByteOrder(std::int32_t v) {
    return Reversed(v);
}
std::uint16_t ByteConverter::swapByteOrder(std::uint16_t v) {
    return Reversed(v);
}
std::uint32_t ByteConverter::swapByteOrder(std::uint32_t v) {
    return Reversed(v);
}
std::int64_t ByteConverter::swapByteOrder(std::int64_t v) {
    return Reversed(v);
}
double ByteConverter::swapByteOrder(double v) {
    return Reversed(v);
}

std::int32_t ByteConverter::GetBigEndian(std::int32_t v) {
    return Big(v);
}
std::uint16_t ByteConverter::GetBigEndian(std::uint16_t v) {
    return Big(v);
}
std::uint32_t ByteConverter::GetBigEndian(std::uint32_t v) {
    return Big(v);
}
std::int64_t ByteConverter::GetBigEndian(std::int64_t v) {
    return Big(v);
}
double ByteConverter::GetBigEndian(double v) {
    return Big(v);
}
float ByteConverter::GetBigEndian(float v) {
    return Big(v);
}

std::int32_t ByteConverter::GetLittleEndian(std::int32_t v) {
    return Little(v);
}
std::uint32_t ByteConverter::GetLittleEndian(std::uint32_t v) {
    return Little(v);
}
std::uint16_t ByteConverter::GetLittleEndian(std::uint16_t v) {
    return Little(v);
}
double ByteConverter::GetLittleEndian(double v) {
    return Little(v);
}

}  // namespace Core::Net
