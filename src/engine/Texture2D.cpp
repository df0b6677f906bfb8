#include "engine/Texture2D.h"

#include "engine/Log.h"
#include "engine/bundle/TextureCodec.h"

namespace kiln::engine {

Texture2D::Texture2D(TextureRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

const TexturePixels* Texture2D::GetPixels() {
    if (!m_pixels) {
        auto decoded = DecodeTexture(m_record);
        if (!decoded) {
            Log::Error("Texture2D:GetPixels() " + ToString() + ": " + decoded.Error());
            return nullptr;
        }
        m_pixels = std::move(decoded.Value());
    }
    return &*m_pixels;
}

std::unique_ptr<Asset> Texture2D::MakeCopy() const {
    return std::make_unique<Texture2D>(m_record);
}

}  // namespace kiln::engine
