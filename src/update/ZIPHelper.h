#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// Zip archives (deflate) through libarchive: single-entry compression of streams, files and byte
// arrays (the entry is named "___"), and zipping and unzipping of whole folders. Errors throw
// std::runtime_error after every file and stream the call opened has been closed. Stateless.
class ZIPHelper {
public:
    static constexpr int BufferSize = 4096;
    static constexpr int CompressionLevel = 9;

    // One entry "___" holding the whole input.
    static void Compress(std::istream& inputFS, std::ostream& outputFS);
    // The first entry of the archive; an archive without entries is an error.
    static void DeCompress(std::istream& inputFS, std::ostream& outputFS);
    // Returns the input file's length.
    static std::int64_t Compress(const std::string& inpath, const std::string& outpath);
    static void DeCompress(const std::string& inpath, const std::string& outpath);
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> inData);
    static std::vector<std::uint8_t> Compress(const std::string& inpath);
    // Exactly `sourcesSize` bytes: a larger first entry is an error, a smaller one leaves zeros.
    static std::vector<std::uint8_t> DeCompress(std::span<const std::uint8_t> inData,
                                                std::int32_t sourcesSize);
    static void DeCompress(std::span<const std::uint8_t> inData, const std::string& outpath);

    // Zips every file below `dir` (recursively, in name order) whose file name matches
    // `searchPattern` ('*' any run, '?' one character; "*" or empty for all).
    static void ZipCompress(const std::string& dir, const std::string& toFileName,
                            const std::string& searchPattern, int compressionLevel);
    // Zips the given files. Entry name: the file's path with every occurrence of `dir` removed
    // and leading separators dropped (zip entry names are relative). Entry time: the earlier of
    // the file's creation and last-write times.
    static void ZipCompress(const std::string& dir, const std::vector<std::string>& files,
                            const std::string& toFileName, int compressionLevel);

    // Unzips every entry below `targetPath`, all or nothing: entries are unpacked into a
    // staging folder and moved into place only when every entry succeeded, so a damaged
    // archive leaves the target as it was. Entries whose path would leave the target ('..',
    // absolute paths, drive letters, in '/' or '\' form) and links or special files are
    // refused with an error naming the entry.
    static void ZipDecompress(const std::string& zipFile, const std::string& targetPath);
};
