// "Std.StringBuilder": reflection metadata only, one of the general-purpose classes.
#include "luabridge/StringBuilder.h"
#include "luavm/Lua.h"

namespace Std {

void StringBuilder::RegisterLua(kiln::lua::Registry& registry) {
    // Append and AppendLine return the builder itself, so calls can be chained. Length is bound
    // with a getter and no setter, so scripts can read it but have no way to assign it.
    kiln::lua::Class<StringBuilder>(registry, "Std.StringBuilder")
        .reflectOnly()
        .standardLibrary()
        .ctor<>()
        .ctor<std::string>()
        .func("Append", &StringBuilder::Append)
        .func("AppendLine", &StringBuilder::AppendLine)
        .func("Clear", &StringBuilder::Clear)
        .func("ToString", &StringBuilder::ToString)
        .prop("Length", &StringBuilder::Length);
}

}  // namespace Std
