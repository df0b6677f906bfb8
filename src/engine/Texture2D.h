#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Asset.h"
#include "engine/bundle/TexturePixels.h"
#include "engine/bundle/TextureRecord.h"

namespace kiln::engine {

/// A 2D texture. It keeps the encoded PNG or JPEG bytes and decodes them to RGBA pixels the
/// first time the pixels are asked for; `ReleasePixels` (and the engine's sweep of unused
/// assets) drops the decoded copy, which is made again on the next request.
class Texture2D final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Texture2D;

    explicit Texture2D(TextureRecord record);
    /// A new blank texture (transparent black) owned by the asset store; `format` must be a
    /// texture format's name (engine/render/TextureFormat.h), else std::invalid_argument.
    static Texture2D* Create(int width, int height, const std::string& format, bool mipChain);

    /// Replaces the image with the PNG or JPEG `bytes`; the texture takes the image's size.
    /// False (the texture unchanged, the reason in `error`) when the bytes do not decode.
    bool LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    bool HasMipmaps() const { return m_mipChain; }

    const TextureRecord& Record() const { return m_record; }
    int Width() const { return m_record.width; }
    int Height() const { return m_record.height; }
    const std::string& Format() const { return m_record.format; }
    /// The encoded image file (PNG or JPEG).
    const std::vector<std::uint8_t>& EncodedBytes() const { return m_record.bytes; }

    /// The decoded pixels (transparent black for a blank texture); nullptr (error logged) when
    /// the image cannot be decoded.
    const TexturePixels* GetPixels();
    bool HasDecodedPixels() const { return m_pixels.has_value(); }
    void ReleasePixels() { m_pixels.reset(); }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    TextureRecord m_record;
    std::optional<TexturePixels> m_pixels;
    bool m_mipChain = true;
};

}  // namespace kiln::engine
