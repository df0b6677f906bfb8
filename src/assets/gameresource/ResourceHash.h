#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace GameResource {

// The 64-bit path hash that addresses every resource: FNV-1 (multiply, then XOR) over the path's
// UTF-16 code units, each lower-cased by the culture-independent one-unit mapping and with '\'
// taken as '/'. Paths that differ only in letter case or separators hash alike; for code units
// below 256 the hash equals FNV-1 64 over those bytes. UTF-8 texts are decoded on the fly (an
// invalid byte counts as U+FFFD).
class ResourceHash {
public:
    static constexpr std::uint64_t FNV_offset_basis = 0xcbf29ce484222325ULL;
    static constexpr std::uint64_t FNV_prime = 0x100000001b3ULL;

    // A null path gives 0; the empty path gives the offset basis.
    static std::uint64_t FNVHashForPath(const char* path);
    static std::uint64_t FNVHashForPath(std::string_view path);
    static std::uint64_t FNVHashForPath(std::u16string_view units);

    // The path in the form that is hashed (lower case, '/' separators), as one shared text per
    // distinct value. Uses one shared builder: main thread only.
    static const std::string& GetUniquePath(std::string_view path);

    // The unit as it is hashed.
    static char16_t NormalizeUnit(char16_t unit);
};

}  // namespace GameResource
