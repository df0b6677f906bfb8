#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kiln::lua {

// The single process-wide file-loader slot. Every script run by name and every `require`
// asks it for the bytes of a file ("Common/Global.lua", "Config/Item.lua"); no search paths
// are used. A loader returns std::nullopt for a missing file.
class FileLoader {
public:
    using ReadFn = std::function<std::optional<std::string>(const std::string& fileName)>;

    // Installs the loader (an empty function removes it).
    static void Set(ReadFn loader);
    static bool IsSet();
    // The bytes of the file, or std::nullopt when it is missing or no loader is installed.
    static std::optional<std::string> Read(const std::string& fileName);

private:
    static ReadFn& Slot();
};

}  // namespace kiln::lua
