/*
 * Turns typed values into a byte stream and back. The write methods all end in Append, which adds
 * to the end of m_stream, and the read methods all end in Take, which copies from m_position and
 * moves it on. Those two hold the closed, direction and bounds checks for the typed methods. The
 * stream carries no field tags, so reads must come in the same order and types as the writes.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "luabridge/LuaStringBuffer.h"

namespace Core::Net {

static_assert(std::endian::native == std::endian::little,
              "the buffer's integer fields are copied in native (little-endian) order");

ByteBuffer::ByteBuffer() = default;

// Present but empty data still makes a reader, one with nothing to read; only nullopt leaves a
// writer.
ByteBuffer::ByteBuffer(std::optional<std::vector<std::uint8_t>> data) {
    if (!data) return;
    m_stream = std::move(*data);
    m_reader = true;
}

// The position goes back to 0 with the emptied stream, otherwise the unsigned subtraction in
// Remaining would wrap to a huge number.
void ByteBuffer::Close() {
    m_closed = true;
    m_stream.clear();
    m_stream.shrink_to_fit();
    m_position = 0;
}

void ByteBuffer::CheckOpen() const {
    if (m_closed) throw std::runtime_error("ByteBuffer: the buffer is closed");
}

void ByteBuffer::Append(const void* bytes, std::size_t count) {
    CheckOpen();
    if (m_reader) throw std::runtime_error("ByteBuffer: the buffer is read-only");
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    m_stream.insert(m_stream.end(), p, p + count);
}

// The scratch array limits count to 8, the size of a double. On the way out 1.0f, held in memory
// as 00 00 80 3F, becomes 3F 80 00 00.
void ByteBuffer::AppendReversed(const void* bytes, std::size_t count) {
    std::uint8_t reversed[8];
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::reverse_copy(p, p + count, reversed);
    Append(reversed, count);
}

void ByteBuffer::Take(void* out, std::size_t count) {
    CheckOpen();
    if (!m_reader) throw std::runtime_error("ByteBuffer: the buffer is write-only");
    // Checked before anything is copied, so a failed read leaves the position where it was.
    if (count > Remaining()) throw std::runtime_error("ByteBuffer: read past the end of the data");
    // An empty read may come with no place to put it (the data of an empty text or array).
    if (count == 0) return;
    std::memcpy(out, m_stream.data() + m_position, count);
    m_position += count;
}

void ByteBuffer::TakeReversed(void* out, std::size_t count) {
    std::uint8_t bytes[8];
    Take(bytes, count);
    std::reverse_copy(bytes, bytes + count, static_cast<std::uint8_t*>(out));
}

void ByteBuffer::WriteByte(std::uint8_t v) {
    Append(&v, 1);
}
void ByteBuffer::WriteShort(std::uint16_t v) {
    Append(&v, 2);
}
void ByteBuffer::WriteInt(std::int32_t v) {
    Append(&v, 4);
}
void ByteBuffer::WriteLong(std::int64_t v) {
    Append(&v, 8);
}
void ByteBuffer::WriteFloat(float v) {
    AppendReversed(&v, 4);
}
void ByteBuffer::WriteDouble(double v) {
    AppendReversed(&v, 8);
}

void ByteBuffer::WriteString(const std::string& v) {
    // The count field holds 16 bits: a longer text would be written with a cut count and
    // break every field after it, so it is refused.
    if (v.size() > MAX_STRING_BYTES)
        throw std::runtime_error("ByteBuffer.WriteString: the text is " + std::to_string(v.size()) +
                                 " bytes, more than 65535");
    CheckOpen();
    // "abc" becomes 03 00 61 62 63; an empty text is just 00 00.
    WriteShort(static_cast<std::uint16_t>(v.size()));
    Append(v.data(), v.size());
}

void ByteBuffer::WriteBytes(const std::vector<std::uint8_t>& v) {
    WriteInt(static_cast<std::int32_t>(v.size()));
    Append(v.data(), v.size());
}

void ByteBuffer::WriteBuffer(const LuaStringBuffer& v) {
    WriteBytes(v.buffer);
}

std::uint8_t ByteBuffer::ReadByte() {
    std::uint8_t v = 0;
    Take(&v, 1);
    return v;
}
std::uint16_t ByteBuffer::ReadShort() {
    std::uint16_t v = 0;
    Take(&v, 2);
    return v;
}
std::int32_t ByteBuffer::ReadInt() {
    std::int32_t v = 0;
    Take(&v, 4);
    return v;
}
std::int64_t ByteBuffer::ReadLong() {
    std::int64_t v = 0;
    Take(&v, 8);
    return v;
}
float ByteBuffer::ReadFloat() {
    float v = 0;
    TakeReversed(&v, 4);
    return v;
}
double ByteBuffer::ReadDouble() {
    double v = 0;
    TakeReversed(&v, 8);
    return v;
}

// The count is at most 65,535, so the string can be allocated before Take checks that its bytes
// are there.
std::string ByteBuffer::ReadString() {
    const std::size_t count = ReadShort();
    std::string v(count, '\0');
    Take(v.data(), count);
    return v;
}

std::vector<std::uint8_t> ByteBuffer::ReadBytes() {
    const std::int32_t count = ReadInt();
    if (count < 0) throw std::runtime_error("ByteBuffer.ReadBytes: negative count");
    // Tested before the allocation, so a count of 2,000,000,000 with ten bytes left throws instead
    // of reserving that memory.
    if (static_cast<std::size_t>(count) > Remaining())
        throw std::runtime_error("ByteBuffer: read past the end of the data");
    std::vector<std::uint8_t> v(static_cast<std::size_t>(count));
    Take(v.data(), v.size());
    return v;
}

std::shared_ptr<LuaStringBuffer> ByteBuffer::ReadBuffer() {
    return std::make_shared<LuaStringBuffer>(ReadBytes());
}

// Ignores the read position: a reader gets its whole data back, including the part already read.
std::vector<std::uint8_t> ByteBuffer::ToBytes() {
    CheckOpen();
    return m_stream;
}

// Writes go straight into m_stream, so nothing is pending here; the call only raises on a closed
// buffer.
void ByteBuffer::Flush() {
    CheckOpen();
}

}  // namespace Core::Net
