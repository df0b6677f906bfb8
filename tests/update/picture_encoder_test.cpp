/*
 * Checks the picture encoders by reading their output back: EXR through the OpenEXR library, PNG
 * and JPEG through the engine's texture codec. A small gradient with known values serves as input,
 * and incomplete pictures must be refused. The last test covers the whole way of a download: nginx
 * serves a PNG, HttpLoader fetches it while the player is stepped, and the first bytes of the
 * saved file show which format was chosen.
 */
#include <gtest/gtest.h>

#include <ImfCompression.h>
#include <ImfHeader.h>
#include <ImfRgbaFile.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/bundle/TextureCodec.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/HttpLoader.h"
#include "update/PictureEncoder.h"

namespace {

using kiln::engine::TexturePixels;

// A 5 x 3 picture whose every channel varies, with alpha from transparent to opaque.
TexturePixels Gradient() {
    TexturePixels p;
    p.width = 5;
    p.height = 3;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // No value wraps in the cast: the last pixel (4, 2) is 240, 240, 153, 155.
            p.rgba.push_back(static_cast<std::uint8_t>(60 * x));
            p.rgba.push_back(static_cast<std::uint8_t>(120 * y));
            p.rgba.push_back(static_cast<std::uint8_t>(255 - 17 * (x + y)));
            // The first column is transparent but keeps its colour, as in (0, 1) with 0, 120, 238,
            // 0. An encoder that multiplied colour by alpha would lose the 120 and be noticed.
            p.rgba.push_back(static_cast<std::uint8_t>(x == 0 ? 0 : 255 - 50 * y));
        }
    }
    return p;
}

std::string Text(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Reads an OpenEXR file with the library: size, compression and the RGBA halves as floats.
struct ExrPicture {
    int width = 0;
    int height = 0;
    // The count of methods is no real method, so a field left unset cannot pass for
    // NO_COMPRESSION.
    Imf::Compression compression = Imf::NUM_COMPRESSION_METHODS;
    std::vector<float> rgba;
};

ExrPicture ReadExr(const std::filesystem::path& path) {
    // The library throws on a file it cannot read, which fails the test without a check here.
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    ExrPicture out;
    // Both ends of the data window belong to it, so columns 0 to 4 make a width of 5.
    out.width = window.max.x - window.min.x + 1;
    out.height = window.max.y - window.min.y + 1;
    out.compression = file.header().compression();
    std::vector<Imf::Rgba> pixels(static_cast<std::size_t>(out.width) * out.height);
    // OpenEXR finds pixel (x, y) at base + x * xStride + y * yStride, counted in pixels. The base
    // is moved back by the window's origin so that its first pixel lands on element 0.
    file.setFrameBuffer(pixels.data() - window.min.x - window.min.y * out.width, 1,
                        static_cast<std::size_t>(out.width));
    file.readPixels(window.min.y, window.max.y);
    for (const Imf::Rgba& p : pixels) out.rgba.insert(out.rgba.end(), {p.r, p.g, p.b, p.a});
    return out;
}

TEST(PictureEncoder, ExrReadsBackWithTheLibraryAtHalfPrecision) {
    const TexturePixels picture = Gradient();
    const auto bytes = PictureEncoder::EncodeExr(picture);
    ASSERT_TRUE(bytes);
    kiln::test::TempDir dir;
    const auto path = dir.Write("p.exr", Text(*bytes));
    const ExrPicture exr = ReadExr(path);
    EXPECT_EQ(exr.width, 5);
    EXPECT_EQ(exr.height, 3);
    EXPECT_EQ(exr.compression, Imf::NO_COMPRESSION);
    ASSERT_EQ(exr.rgba.size(), picture.rgba.size());
    for (std::size_t i = 0; i < exr.rgba.size(); ++i) {
        // Bytes map linearly to 0..1 with no gamma curve, alpha included: 60 becomes about 0.2353
        // and may be off by about 0.000115. The added 1e-7 leaves some room where the expected
        // value is 0.
        const float expected = picture.rgba[i] / 255.0f;
        // A half keeps 11 significant bits: relative error at most 2^-11.
        EXPECT_NEAR(exr.rgba[i], expected, expected / 2048.0f + 1e-7f) << "channel value " << i;
    }
}

TEST(PictureEncoder, PngKeepsEveryValueAndJpegAtQuality75StaysClose) {
    const TexturePixels picture = Gradient();
    const auto png = PictureEncoder::EncodePng(picture);
    ASSERT_TRUE(png);
    auto decoded = kiln::engine::TextureCodec::Decode(png->data(), png->size());
    ASSERT_TRUE(decoded) << decoded.Error();
    // The comparison includes the colours of fully transparent pixels, which PNG can keep.
    EXPECT_EQ(decoded->rgba, picture.rgba);

    // A flat colour survives JPEG almost exactly; quality 75 is smaller than quality 100.
    TexturePixels flat;
    flat.width = 16;
    flat.height = 16;
    for (int i = 0; i < 256; ++i) flat.rgba.insert(flat.rgba.end(), {200, 100, 50, 255});
    const auto jpeg75 = PictureEncoder::EncodeJpeg(flat, 75);
    const auto jpeg100 = PictureEncoder::EncodeJpeg(flat, 100);
    ASSERT_TRUE(jpeg75 && jpeg100);
    EXPECT_LT(jpeg75->size(), jpeg100->size());
    auto jpeg = kiln::engine::TextureCodec::Decode(jpeg75->data(), jpeg75->size());
    ASSERT_TRUE(jpeg) << jpeg.Error();
    ASSERT_EQ(jpeg->width, 16);
    ASSERT_EQ(jpeg->height, 16);
    // Steps over whole pixels and leaves the fourth value out, since JPEG stores no alpha.
    for (std::size_t i = 0; i < jpeg->rgba.size(); i += 4) {
        EXPECT_NEAR(jpeg->rgba[i], 200, 4);
        EXPECT_NEAR(jpeg->rgba[i + 1], 100, 4);
        EXPECT_NEAR(jpeg->rgba[i + 2], 50, 4);
    }
}

TEST(PictureEncoder, EmptyOrInconsistentPicturesAreRefused) {
    TexturePixels empty;
    TexturePixels shortRows = Gradient();
    // A 5 x 3 picture needs 60 bytes and now has 59, so an encoder has to compare the byte count
    // with the size before it reads the rows.
    shortRows.rgba.pop_back();
    for (const TexturePixels* p : {&empty, &shortRows}) {
        std::string error;
        EXPECT_FALSE(PictureEncoder::EncodeExr(*p, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(PictureEncoder::EncodePng(*p));
        EXPECT_FALSE(PictureEncoder::EncodeJpeg(*p, 75));
    }
}

// Adds no behaviour of its own; it gives the loader a component on a scene object to work with.
class Host : public kiln::engine::Component {};

// The loader's picture download picks the file format by the exact type text.
TEST(PictureDownload, ExrTypeSavesAnOpenExrFileOtherSpellingsAJpeg) {
    kiln::engine::Player player;
    kiln::test::NginxServer nginx;
    kiln::test::TempDir dir;
    auto* object = kiln::engine::SceneObject::Create("loader");
    auto* host = object->AddComponent<Host>();
    const TexturePixels picture = Gradient();
    nginx.WriteFile("pic.png", Text(*PictureEncoder::EncodePng(picture)));
    HttpLoader loader(host);
    // The type is compared with case and blanks intact, so "EXR" and "exr " both fall through to
    // JPEG.
    struct Case {
        const char* type;
        bool exr;
    } cases[] = {{"exr", true}, {"EXR", false}, {"exr ", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh name for each case keeps an earlier result from passing for a later one.
        const auto path = dir.File("out" + std::to_string(n++));
        bool called = false;
        loader.downloadPicture(host, nginx.Url("/pic.png"), c.type, path.string(),
                               [&](kiln::engine::WebRequest&) { called = true; });
        // Each turn advances the engine by 0.02 s and then sleeps 2 ms so the server can answer;
        // 2000 turns limit the wait to roughly 4 s plus the steps.
        for (int i = 0; i < 2000 && !called; ++i) {
            player.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(called);
        const std::string saved = kiln::test::TempDir::ReadFile(path);
        ASSERT_GE(saved.size(), 4u);
        if (c.exr) {
            // These are the four bytes every OpenEXR file starts with; the length is passed so
            // that exactly four are compared.
            EXPECT_EQ(saved.substr(0, 4), std::string("\x76\x2f\x31\x01", 4));
            const ExrPicture exr = ReadExr(path);
            EXPECT_EQ(exr.width, 5);
            EXPECT_EQ(exr.height, 3);
            EXPECT_NEAR(exr.rgba[4], 60 / 255.0f, 1e-3f);  // red of the second pixel
        } else {
            // JPEG data starts with FF D8. Without the cast a signed char would hold FF as -1 and
            // never equal 0xFF.
            EXPECT_EQ(static_cast<unsigned char>(saved[0]), 0xFF);
            EXPECT_EQ(static_cast<unsigned char>(saved[1]), 0xD8);
        }
    }
}

}  // namespace
