/*
 * Holds a texture as an encoded record plus an optional cache of decoded pixels. Create leaves the
 * record without bytes, which marks a blank texture; LoadImage fills record and cache together;
 * GetPixels fills the cache when it is empty.
 */
#include "engine/Texture2D.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/bundle/TextureCodec.h"
#include "engine/render/TextureFormat.h"

namespace kiln::engine {

Texture2D::Texture2D(TextureRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

Texture2D* Texture2D::Create(int width, int height, const std::string& format, bool mipChain) {
    if (!TextureFormat::IsName(format))
        throw std::invalid_argument("Texture2D: \"" + format + "\" is not a texture format");
    // The product is taken in 64 bits, as two large sides could overflow an int.
    if (width <= 0 || height <= 0 || width > TextureCodec::kMaxSide ||
        height > TextureCodec::kMaxSide ||
        static_cast<std::int64_t>(width) * height > TextureCodec::kMaxPixels)
        throw std::invalid_argument("Texture2D: the size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is out of range");
    TextureRecord record;
    record.width = width;
    record.height = height;
    record.format = format;
    auto texture = std::make_unique<Texture2D>(std::move(record));
    texture->m_mipChain = mipChain;
    return Asset::Adopt(std::move(texture));
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error) {
    // The header supplies the encoding for the record. Header and pixels must both succeed before
    // any member changes, which is what leaves the texture intact on failure.
    auto header = TextureCodec::ReadHeader(bytes);
    if (!header) {
        if (error) *error = header.Error();
        return false;
    }
    auto decoded = TextureCodec::Decode(bytes.data(), bytes.size());
    if (!decoded) {
        if (error) *error = decoded.Error();
        return false;
    }
    m_record.width = decoded.Value().width;
    m_record.height = decoded.Value().height;
    m_record.encoding = header.Value().encoding;
    m_record.bytes = bytes;
    m_pixels = std::move(decoded.Value());
    return true;
}

const TexturePixels* Texture2D::GetPixels() {
    // A blank texture has nothing to decode, so zeroed RGBA is made at four bytes a pixel: 2x2
    // gives 16 bytes.
    if (!m_pixels && m_record.bytes.empty()) {
        m_pixels = TexturePixels{m_record.width, m_record.height,
                                 std::vector<std::uint8_t>(
                                     static_cast<size_t>(m_record.width) * m_record.height * 4, 0)};
    }
    if (!m_pixels) {
        auto decoded = DecodeTexture(m_record);
        if (!decoded) {
            Log::Error("Texture2D:GetPixels() " + ToString() + ": " + decoded.Error());
            return nullptr;
        }
        m_pixels = std::move(decoded.Value());
    }
    // Points into the cache, so it must not be used after ReleasePixels.
    return &*m_pixels;
}

// Decoded pixels are not carried over; the copy makes its own when asked.
std::unique_ptr<Asset> Texture2D::MakeCopy() const {
    auto copy = std::make_unique<Texture2D>(m_record);
    copy->m_mipChain = m_mipChain;
    return copy;
}

}  // namespace kiln::engine
