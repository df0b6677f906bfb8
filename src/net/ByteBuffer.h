#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LuaStringBuffer;

namespace kiln::lua {
class Registry;
}

namespace Core::Net {

// The fields of one script socket frame's body. Made empty it writes (a growing stream); made
// from bytes it reads them in order. Integers are little-endian, floats and doubles big-endian;
// a text is an unsigned 16-bit byte count and its UTF-8 bytes, a byte array a signed 32-bit
// count and its bytes. Reading past the end, writing a text of more than 65,535 bytes, writing
// to a reader and using a closed buffer raise std::runtime_error (a Lua error in a script).
class ByteBuffer {
public:
    static constexpr std::size_t MAX_STRING_BYTES = 0xFFFF;

    // The writer form.
    ByteBuffer();
    // The reader form over `data`; no data gives the writer form.
    explicit ByteBuffer(std::optional<std::vector<std::uint8_t>> data);

    void Close();

    void WriteByte(std::uint8_t v);
    void WriteShort(std::uint16_t v);
    void WriteInt(std::int32_t v);
    void WriteLong(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteString(const std::string& v);
    void WriteBytes(const std::vector<std::uint8_t>& v);
    void WriteBuffer(const LuaStringBuffer& v);

    std::uint8_t ReadByte();
    std::uint16_t ReadShort();
    std::int32_t ReadInt();
    std::int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    std::vector<std::uint8_t> ReadBytes();
    std::shared_ptr<LuaStringBuffer> ReadBuffer();

    // A copy of everything in the stream (what was written, for the writer form).
    std::vector<std::uint8_t> ToBytes();
    void Flush();

    bool IsReader() const { return m_reader; }
    bool IsClosed() const { return m_closed; }
    // Bytes not read yet (reader form).
    std::size_t Remaining() const { return m_stream.size() - m_position; }

    static void RegisterLua(kiln::lua::Registry& registry);

private:
    void Append(const void* bytes, std::size_t count);
    void AppendReversed(const void* bytes, std::size_t count);
    void Take(void* out, std::size_t count);
    void TakeReversed(void* out, std::size_t count);
    void CheckOpen() const;

    std::vector<std::uint8_t> m_stream;
    std::size_t m_position = 0;
    bool m_reader = false;
    bool m_closed = false;
};

}  // namespace Core::Net
