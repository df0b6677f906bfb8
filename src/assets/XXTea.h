#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The byte mask of disguised bundles: each byte i of the data is XORed with key byte
// i mod key length. It hides the bundle format from a casual look at the installed files and
// nothing more: it is obfuscation, not protection. The key ships with every package, so it
// gives no confidentiality and no integrity.
class XXTea {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Masks `data` in place and returns it; none for empty data. An empty key throws
    // std::invalid_argument. Masking twice with the same key gives the data back.
    static std::optional<Bytes> EncryptXor(Bytes data, const Bytes& key);
    static std::optional<Bytes> DecryptXor(Bytes data, const Bytes& key);
    // The same operation on a buffer the caller owns (empty data is left as it is).
    static void XorInPlace(std::uint8_t* data, std::size_t size, const Bytes& key);
};
