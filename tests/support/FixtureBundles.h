#pragma once

// Paths of the fixture bundles the build makes with kiln-bundle from tests/fixtures/bundles/
// (see the README there for what each one holds), and a way to put one where a test needs it.

#include <filesystem>
#include <string>

namespace kiln::test {

struct FixtureBundles {
    // "ui/panel": text "Readme" ("made by the tool") and animation clip "Walk" (1.5 s).
    static std::filesystem::path Text() { return Path("text"); }
    // "effect/fire": template "fire", an object named "fire".
    static std::filesystem::path Template() { return Path("template"); }
    // "scenes/map01_a", a scene bundle: scene "map01_a" holding one object "Scene".
    static std::filesystem::path Scene() { return Path("scene"); }

    // Copies a fixture bundle to `to` (folders made as needed); returns `to` as text.
    static std::string CopyTo(const std::filesystem::path& bundle,
                              const std::filesystem::path& to) {
        if (to.has_parent_path()) std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(bundle, to, std::filesystem::copy_options::overwrite_existing);
        return to.string();
    }

private:
    static std::filesystem::path Path(const char* name) {
        return std::filesystem::path(KILN_FIXTURE_BUNDLE_DIR) / (std::string(name) + ".kiln3d");
    }
};

}  // namespace kiln::test
