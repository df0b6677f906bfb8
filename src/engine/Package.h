#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln::engine {

/// An installed package folder, described by its "package.json":
///     { "name": "<plain name>", "scenes": ["<first scene>", ...],
///       "layers": { "<index 0..31>": "<layer name>", ... } }   ("layers" optional)
/// Next to it: "scenes/" (scene descriptions), "resources/" (built-in resources) and
/// "streaming/" (streaming assets: installed files).
struct Package {
    std::string path;                 ///< the package folder
    std::string name;                 ///< letters, digits, '.', '_' and '-' only
    std::vector<std::string> scenes;  ///< the built-in scene list, by build index
    std::vector<std::pair<int, std::string>> layers;

    /// Reads "<folder>/package.json". On failure returns nothing and sets `error`.
    static std::optional<Package> Load(const std::string& folder, std::string& error);
    /// The default data folder of a package: "$XDG_DATA_HOME/kiln-shell/<name>", or
    /// "$HOME/.local/share/kiln-shell/<name>" when XDG_DATA_HOME is unset or not absolute
    /// ("./.kiln-shell-data/<name>" when HOME is unset too).
    static std::string DefaultDataFolder(const std::string& name);
    /// Makes the data folder and its "cache/" folder when they are missing and checks that a
    /// file can be written in it. On failure returns false and sets `error` to what failed and
    /// the system's reason ("cannot make the data folder /x: Permission denied").
    static bool PrepareDataFolder(const std::string& folder, std::string& error);
    /// Names the package's layers and sets the built-in scene list.
    void Apply() const;
};

}  // namespace kiln::engine
