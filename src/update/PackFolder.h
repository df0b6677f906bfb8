#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// The upk content pack: a flat little-endian sequence read front to back, no magic or index.
//   header: compressed (1 byte, non-zero = 1), count (int32)
//   entry : path (7-bit varint byte count + UTF-8), length (int32), data (length bytes),
//           decompressedSize (int32, only when compressed)
// Entry paths are the packed file's path with the folder's path removed (so they normally
// begin with a separator). The pack carries no codec: writers take a compress function and
// readers the matching decompress function.
//
// Readers are all-or-nothing: entries are unpacked into a staging folder beside `outputpath`
// and moved into place only after the whole pack was read; a truncated or corrupt pack, a
// failing decompressor or a refused entry path throws std::runtime_error and leaves
// `outputpath` (and `filepaths`) as they were. Entry paths that would leave the output folder
// are refused. Stateless; safe to run on a background thread.
class PackFolder {
public:
    using Progress = std::function<void(std::int32_t done, std::int32_t total)>;
    using CompressFunc = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>;
    using CompressFileFunc = std::function<std::vector<std::uint8_t>(const std::string& path)>;
    // (stored bytes, decompressed size, output buffer of at least that size)
    using DeCompressFunc =
        std::function<void(std::span<const std::uint8_t>, std::int32_t, std::span<std::uint8_t>)>;
    // (stored bytes, output file path): writes the file itself.
    using DeCompressFileFunc =
        std::function<void(std::span<const std::uint8_t>, const std::string& outpath)>;

    static constexpr std::int32_t ScratchBufferSize = 5242880;
    static constexpr std::int32_t ScratchBufferExtra = 512000;
    static constexpr std::int32_t LargeEntrySize = 5242880;
    // Largest decompressed size an entry may claim before a buffer is allocated for it. Unpack's
    // decompressor decodes LZ4 blocks ("lz4" packs), so a claim beyond
    // LZ4Helper::MaxDecompressedSize of the stored bytes is refused as corrupt too.
    static constexpr std::int32_t MaxEntrySize = 1 << 30;

    // Packs every file under `folderpath` (minus `excludes` extensions) into `upkfilepath`.
    // Returns the pack's length; 0, and no pack file, when no file was packed.
    static std::int32_t Pack(const std::string& folderpath, const std::string& upkfilepath,
                             const std::vector<std::string>* excludes,
                             const CompressFunc& compressFunc);
    static std::int32_t Pack2(const std::string& folderpath, const std::string& upkfilepath,
                              const std::vector<std::string>* excludes,
                              const CompressFileFunc& compressFunc);
    // No RAR archiver is configured in this build: logs a warning and returns 0.
    static std::int32_t PackRAR(const std::string& folderpath, const std::string& upkfilepath,
                                const std::vector<std::string>* excludes);

    static void Unpack(const std::string& upkfilepath, const std::string& outputpath,
                       const Progress& progress, const DeCompressFunc& deCompressFunc,
                       std::vector<std::string>* filepaths, bool isOver, bool sleep);
    static void Unpack2(const std::string& upkfilepath, const std::string& outputpath,
                        const Progress& progress, const DeCompressFileFunc& deCompressFunc,
                        std::vector<std::string>* filepaths, bool isOver);
    static void UnpackRAR(const std::string& upkfilepath, const std::string& outputpath,
                          const Progress& progress, std::vector<std::string>* filepaths,
                          bool isOver, bool sleep);

    // Logs the format text with its "{0}"-style placeholders replaced.
    static void Print(const std::string& format, std::initializer_list<std::string> args);
};
