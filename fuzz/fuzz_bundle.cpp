// The bundle reader: header, dependencies and asset table, then every payload decoded.
#include "engine/bundle/BundleReader.h"

// Hands the raw input to OpenMemory and stops if no reader comes back. Otherwise it reads each
// entry's payload directly, then looks every asset up again by name; results are dropped, so a
// finding is a crash, a sanitizer report or an escaping exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kiln::engine::BundleReader;
    auto reader = BundleReader::OpenMemory(data, size);
    if (!reader) return 0;
    (void)reader->Verify();
    (void)reader->AssetNames();
    for (const auto& entry : reader->Entries()) (void)reader->ReadPayload(entry);
    // Each name goes through all the typed readers, whatever its kind, so every reader also meets
    // payloads meant for another.
    for (const std::string& name : reader->AssetNames()) {
        (void)reader->FindAsset(name);
        (void)reader->ReadText(name);
        (void)reader->ReadTexture(name);
        (void)reader->ReadMaterial(name);
        (void)reader->ReadTemplate(name);
        (void)reader->ReadAnimationClip(name);
        (void)reader->ReadAnimatorController(name);
        (void)reader->ReadOverrideController(name);
        (void)reader->ReadFont(name);
        (void)reader->ReadAudioClip(name);
        (void)reader->ReadVideoClip(name);
        (void)reader->ReadScene(name);
    }
    return 0;
}
