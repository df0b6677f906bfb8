// Lua table "Core.Net.ByteBuffer". "New" with a Lua string reads it; "New" with nothing or nil
// writes. Byte arrays are Lua strings; ReadBuffer gives an opaque LuaStringBuffer for WriteBuffer.
#include <memory>
#include <optional>

#include "luabridge/LuaStringBuffer.h"
#include "luavm/Lua.h"
#include "net/ByteBuffer.h"

namespace Core::Net {

// Both "New" entries share one name: the first takes no argument, the second takes any single
// value and picks the form from its type at run time. The other entries bind the C++ methods
// directly, so their checks apply to script calls too.
void ByteBuffer::RegisterLua(kiln::lua::Registry& registry) {
    using B = ByteBuffer;
    kiln::lua::Class<B>(registry, "Core.Net.ByteBuffer")
        .func(
            "New", +[]() { return std::make_shared<B>(); })
        .func(
            "New",
            +[](const kiln::lua::Value& data) {
                // The bytes are copied by length, so zero bytes inside the string survive, and an
                // empty string still gives a reader.
                if (const auto* bytes = std::get_if<std::string>(&data))
                    return std::make_shared<B>(
                        std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
                // A number or a table, for example, is refused here rather than silently producing
                // an empty writer.
                if (!std::holds_alternative<kiln::lua::Nil>(data))
                    throw std::invalid_argument(
                        "invalid arguments to ctor method: Core.Net.ByteBuffer.New");
                // An explicit nil ends up here and gives the same writer as calling with no
                // argument.
                return std::make_shared<B>(std::nullopt);
            })
        .func("Close", &B::Close)
        .func("WriteByte", &B::WriteByte)
        .func("WriteInt", &B::WriteInt)
        .func("WriteShort", &B::WriteShort)
        .func("WriteLong", &B::WriteLong)
        .func("WriteFloat", &B::WriteFloat)
        .func("WriteDouble", &B::WriteDouble)
        .func("WriteString", &B::WriteString)
        .func("WriteBytes", &B::WriteBytes)
        .func("WriteBuffer", &B::WriteBuffer)
        .func("ReadByte", &B::ReadByte)
        .func("ReadInt", &B::ReadInt)
        .func("ReadShort", &B::ReadShort)
        .func("ReadLong", &B::ReadLong)
        .func("ReadFloat", &B::ReadFloat)
        .func("ReadDouble", &B::ReadDouble)
        .func("ReadString", &B::ReadString)
        .func("ReadBytes", &B::ReadBytes)
        .func("ReadBuffer", &B::ReadBuffer)
        .func("ToBytes", &B::ToBytes)
        .func("Flush", &B::Flush);
}

}  // namespace Core::Net
