// Lua registration of FileTool (class "Core.FileTool").
#include <optional>
#include <stdexcept>
#include <string>

#include "core/CoreLua.h"
#include "core/FileTool.h"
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
        .func("WriteBytesToFile", &F::WriteBytesToFile)
        .func("CreateDirectory", &CoreLua::Guarded<&CreateDirectoryLua>)
        .func("ReadBytesFromFile", &CoreLua::Guarded<&ReadBytesLua>)
        .func(
            "WriteAllText", +[](S path, S text) { return F::WriteAllText(path, text); })
        .func(
            "WriteAllText",
            +[](S path, S text, bool append) {
                return F::WriteAllText(path, text, F::utf8, append);
            })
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
