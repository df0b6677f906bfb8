#pragma once

#include <filesystem>
#include <string>

#include "engine/bundle/BundleResult.h"
#include "engine/bundle/BundleWriter.h"

// The JSON manifest that `kiln-bundle build` reads (docs/bundle-format.md). Files named in it
// are resolved relative to the manifest's folder.
class BundleManifest {
public:
    // Reads the manifest and every file it names into a writer ready to write.
    static kiln::engine::BundleResult<kiln::engine::BundleWriter> Load(
        const std::filesystem::path& manifestPath);
};
