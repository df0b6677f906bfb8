// Lua registration of FileTool (class "Core.FileTool").
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreLua.h"
#include "core/FileTool.h"
#include "core/Logger.h"
#include "luavm/Lua.h"

namespace {

using Core::FileTool;

// A text argument; nil (or any other kind) reads as the empty text, which the file operations
// answer with their argument error.
std::string PathArg(lua_State* L, int i) {
    size_t len = 0;
    const char* s = lua_type(L, i) == LUA_TSTRING ? lua_tolstring(L, i, &len) : nullptr;
    return s ? std::string(s, len) : std::string();
}

template <class T>
int PushOrNil(lua_State* L, const std::optional<T>& value) {
    if (value)
        kiln::lua::Stack<T>::Push(L, *value);
    else
        lua_pushnil(L);
    return 1;
}

// ReadBytesFromFile(path): the bytes as a Lua string, nil when missing or unreadable.
int ReadBytesLua(lua_State* L) {
    return PushOrNil(L, FileTool::ReadBytesFromFile(PathArg(L, 1)));
}

// ReadAllText(path): the text, nil when missing or unreadable.
int ReadAllTextLua(lua_State* L) {
    return PushOrNil(L, FileTool::ReadAllText(PathArg(L, 1)));
}

// CreateDirectory(filePath): the created folder, nil when nothing was created.
int CreateDirectoryLua(lua_State* L) {
    return PushOrNil(L, FileTool::CreateDirectory(PathArg(L, 1)));
}

// GetFileInfo(path): {exists = bool, length = bytes}; nil (error logged) for an invalid path.
int GetFileInfoLua(lua_State* L) {
    auto info = FileTool::GetFileInfo(PathArg(L, 1));
    if (!info) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 2);
    lua_pushboolean(L, info->exists);
    lua_setfield(L, -2, "exists");
    lua_pushnumber(L, static_cast<lua_Number>(info->length));
    lua_setfield(L, -2, "length");
    return 1;
}

// A text argument that may be absent: a string (or a number, in its text form) is present;
// nil, a missing argument or any other kind is absent.
std::optional<std::string> OptionalText(lua_State* L, int i) {
    const int type = lua_type(L, i);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return std::nullopt;
    size_t len = 0;
    const char* s = lua_tolstring(L, i, &len);
    return std::string(s, len);
}

// WriteAllText(path, contents[, encoding][, append]): the encoding is FileTool.utf8 (the only
// one); a boolean third argument is the append switch of the short form.
int WriteAllTextLua(lua_State* L) {
    const auto path = OptionalText(L, 1);
    const auto contents = OptionalText(L, 2);
    bool append = false;
    if (lua_type(L, 3) == LUA_TBOOLEAN) {
        append = lua_toboolean(L, 3) != 0;
    } else {
        if (!lua_isnoneornil(L, 3) &&
            (lua_type(L, 3) != LUA_TNUMBER ||
             lua_tointeger(L, 3) != static_cast<lua_Integer>(FileTool::utf8)))
            throw std::invalid_argument("WriteAllText: argument 3 must be FileTool.utf8");
        if (!lua_isnoneornil(L, 4)) {
            if (lua_type(L, 4) != LUA_TBOOLEAN)
                throw std::invalid_argument("WriteAllText: argument 4 (append) must be a boolean");
            append = lua_toboolean(L, 4) != 0;
        }
    }
    lua_pushboolean(L,
                    FileTool::WriteAllText(path ? &*path : nullptr, contents ? &*contents : nullptr,
                                           FileTool::utf8, append));
    return 1;
}

// WriteBytesToFile(path, data, append): absent data is the argument error (logged) and false.
int WriteBytesToFileLua(lua_State* L) {
    const auto path = OptionalText(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING || !path) {
        Logger::LogError("FileTool.writeBytesToFile(),args Error");
        lua_pushboolean(L, 0);
        return 1;
    }
    size_t len = 0;
    const char* bytes = lua_tolstring(L, 2, &len);
    const bool append = lua_toboolean(L, 3) != 0;
    lua_pushboolean(
        L, FileTool::WriteBytesToFile(*path, std::vector<uint8_t>(bytes, bytes + len), append));
    return 1;
}

}  // namespace

namespace Core {

void CoreLua::RegisterFileToolLua(kiln::lua::Registry& registry) {
    using S = const std::string&;
    using F = FileTool;
    kiln::lua::Class<FileTool>(registry, "Core.FileTool")
        .ctor<>()
        .func("IsExistDirectory", &F::IsExistDirectory)
        .func("IsExistFile", static_cast<bool (*)(S)>(&F::IsExistFile))
        .func("IsExistFile", static_cast<bool (*)(S, S)>(&F::IsExistFile))
        .func("DeleteFile", &F::DeleteFile)
        .func("DeleteDirectory", &F::DeleteDirectory)
        .func("IsAbsolutePath", &F::IsAbsolutePath)
        .func("GetAllFilePaths",
              static_cast<std::vector<std::string> (*)(S, S, int)>(&F::GetAllFilePaths))
        .func("GetAllFilePaths",
              static_cast<std::vector<std::string> (*)(const std::vector<std::string>&, S, int)>(
                  &F::GetAllFilePaths))
        .func("GetFileInfo", &CoreLua::Guarded<&GetFileInfoLua>)
        .func("GetFileSize", &F::GetFileSize)
        .func("WriteBytesToFile", &CoreLua::Guarded<&WriteBytesToFileLua>)
        .func("CreateDirectory", &CoreLua::Guarded<&CreateDirectoryLua>)
        .func("ReadBytesFromFile", &CoreLua::Guarded<&ReadBytesLua>)
        .func("WriteAllText", &CoreLua::Guarded<&WriteAllTextLua>)
        .func("ReadAllText", &CoreLua::Guarded<&ReadAllTextLua>)
        .func("GetFileContent", &F::GetFileContent)
        .func("CopyFullPath", &F::CopyFullPath)
        .func("Copy", &F::Copy)
        .func("Move", &F::Move)
        .func("ReplaceExt", &F::ReplaceExt)
        .func("MoveFolderTo", &F::MoveFolderTo)
        .func(
            "Compress", +[](S in, S out) { F::Compress(in, out, nullptr); })
        .func(
            "DeCompressedBytesAndSave",
            +[](S in, S out) { F::DeCompressedBytesAndSave(in, out, nullptr); })
        .prop(
            "utf8", +[] { return static_cast<int>(F::utf8); });
}

}  // namespace Core
