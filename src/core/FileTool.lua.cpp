// Lua registration of FileTool (class "Core.FileTool").
#include "core/FileTool.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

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
        .func(
            "GetFileInfo",
            +[](S path) {
                // The scripts get the file's length, or -1 when it does not exist.
                auto info = F::GetFileInfo(path);
                return info && info->exists ? info->length : int64_t(-1);
            })
        .func("GetFileSize", &F::GetFileSize)
        .func("WriteBytesToFile", &F::WriteBytesToFile)
        .func(
            "CreateDirectory",
            +[](S path) { return F::CreateDirectory(path).value_or(std::string()); })
        .func(
            "ReadBytesFromFile",
            +[](S path) { return F::ReadBytesFromFile(path).value_or(std::vector<uint8_t>()); })
        .func(
            "WriteAllText", +[](S path, S text) { return F::WriteAllText(path, text); })
        .func(
            "WriteAllText",
            +[](S path, S text, bool append) {
                return F::WriteAllText(path, text, F::utf8, append);
            })
        .func(
            "ReadAllText", +[](S path) { return F::ReadAllText(path).value_or(std::string()); })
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
