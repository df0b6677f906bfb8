#include "luavm/FileLoader.h"

namespace kiln::lua {

FileLoader::ReadFn& FileLoader::Slot() {
    static ReadFn slot;
    return slot;
}

void FileLoader::Set(ReadFn loader) {
    Slot() = std::move(loader);
}

bool FileLoader::IsSet() {
    return static_cast<bool>(Slot());
}

std::optional<std::string> FileLoader::Read(const std::string& fileName) {
    ReadFn& slot = Slot();
    if (!slot) return std::nullopt;
    return slot(fileName);
}

}  // namespace kiln::lua
