#pragma once

#include <filesystem>

namespace kiln::fuzz {

// Writes a starting corpus for every fuzz target into folder/<target>/ (the target's name
// without "fuzz_"), made by the project's own writers: packs by PackFolder, records by the
// codec helpers, archives by the zip and RAR writers, bundles by BundleWriter, version texts by
// VersionData. A target with no seeds here starts from an empty corpus.
void WriteSeeds(const std::filesystem::path& folder);

}  // namespace kiln::fuzz
