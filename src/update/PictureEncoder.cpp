#include "update/PictureEncoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <exception>

namespace {

bool Valid(const kiln::engine::TexturePixels& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// An OpenEXR output stream that gathers the file in memory.
class MemoryStream final : public Imf::OStream {
public:
    MemoryStream() : Imf::OStream("memory") {}
    void write(const char c[], int n) override {
        const std::size_t end = _pos + static_cast<std::size_t>(n);
        if (end > _bytes.size()) _bytes.resize(end);
        std::copy(c, c + n, _bytes.begin() + static_cast<std::ptrdiff_t>(_pos));
        _pos = end;
    }
    uint64_t tellp() override { return _pos; }
    void seekp(uint64_t pos) override { _pos = static_cast<std::size_t>(pos); }
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> PictureEncoder::EncodePng(
    const kiln::engine::TexturePixels& picture, std::string* error) {
    if (!Valid(picture)) {
        SetError(error, "empty or inconsistent picture");
        return std::nullopt;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        SetError(error, "png_create_write_struct failed");
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> out;
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        SetError(error, "libpng failed to encode the picture");
        return std::nullopt;
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < picture.height; ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<std::vector<std::uint8_t>> PictureEncoder::EncodeJpeg(
    const kiln::engine::TexturePixels& picture, int quality, std::string* error) {
    if (!Valid(picture)) {
        SetError(error, "empty or inconsistent picture");
        return std::nullopt;
    }
    // Converted before libjpeg runs, so no C++ object needs cleaning after a longjmp.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (std::size_t i = 0, j = 0; i < picture.rgba.size(); i += 4, j += 3) {
        rgb[j] = picture.rgba[i];
        rgb[j + 1] = picture.rgba[i + 1];
        rgb[j + 2] = picture.rgba[i + 2];
    }
    jpeg_compress_struct info;
    JpegError jerr;
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = JpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        SetError(error, std::string("libjpeg: ") + jerr.message);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            rgb.data() + static_cast<std::size_t>(info.next_scanline) * picture.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::optional<std::vector<std::uint8_t>> PictureEncoder::EncodeExr(
    const kiln::engine::TexturePixels& picture, std::string* error) {
    if (!Valid(picture)) {
        SetError(error, "empty or inconsistent picture");
        return std::nullopt;
    }
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<Imf::Rgba> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = picture.rgba.data() + i * 4;
        pixels[i] = Imf::Rgba(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    try {
        MemoryStream stream;
        Imf::Header header(picture.width, picture.height);
        header.compression() = Imf::NO_COMPRESSION;
        {
            // The file is complete once the writer is closed, at the end of this scope.
            Imf::RgbaOutputFile file(stream, header, Imf::WRITE_RGBA);
            file.setFrameBuffer(pixels.data(), 1, static_cast<std::size_t>(picture.width));
            file.writePixels(picture.height);
        }
        return stream.Take();
    } catch (const std::exception& e) {
        SetError(error, std::string("OpenEXR: ") + e.what());
        return std::nullopt;
    }
}
