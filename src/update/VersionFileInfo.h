#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

// A packaged list of file paths with their MD5 texts, kept as two parallel lists. The update
// itself never reads it; build tools fill it and the game may ship it as data.
//
// The engine has no scriptable-asset kind of its own, so the list is a plain engine object that
// its creator owns (std::unique_ptr); it is never stored in the engine's asset store.
class VersionFileInfo final : public kiln::engine::Object {
public:
    std::vector<std::string> _paths;
    std::vector<std::string> _md5s;

    VersionFileInfo();

    // Appends (path, md5). A path already listed logs "path exist:" + path as an error and
    // changes nothing.
    void AddItem(const std::string& path, const std::string& md5);

    // The MD5 text listed for `path` (its first entry), or none.
    std::optional<std::string> GetVersionSize(const std::string& path) const;

    // A new list with copies of both lists.
    std::unique_ptr<VersionFileInfo> Clone() const;

    // Path -> MD5 text. Filled from the last entry to the first, so when the lists hold a path
    // twice (only possible when they were filled directly) its first entry wins. Entries past
    // the end of the shorter list are left out.
    std::unordered_map<std::string, std::string> ToDic() const;

protected:
    void DoDestroy() override {}
};
