#include "assets/XXTea.h"

#include <stdexcept>

void XXTea::XorInPlace(std::uint8_t* data, std::size_t size, const Bytes& key) {
    if (key.empty()) throw std::invalid_argument("XXTea: the bundle key is empty");
    const std::size_t n = key.size();
    for (std::size_t i = 0; i < size; ++i) data[i] ^= key[i % n];
}

std::optional<XXTea::Bytes> XXTea::EncryptXor(Bytes data, const Bytes& key) {
    if (key.empty()) throw std::invalid_argument("XXTea: the bundle key is empty");
    if (data.empty()) return std::nullopt;
    XorInPlace(data.data(), data.size(), key);
    return data;
}

std::optional<XXTea::Bytes> XXTea::DecryptXor(Bytes data, const Bytes& key) {
    return EncryptXor(std::move(data), key);
}
