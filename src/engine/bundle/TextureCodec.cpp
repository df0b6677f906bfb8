/*
 * Turns encoded PNG or JPEG bytes into checked sizes and 8-bit RGBA pixels. The leading bytes
 * choose the library: ReadHeader reads only the header and applies the size limits, and Decode
 * calls it first, so the pixel buffer is allocated only for an accepted size. JPEG work for both
 * goes through RunJpeg, which turns libjpeg's fatal errors into a false return. DecodeTexture adds
 * the record's name to errors and compares the decoded size with the recorded one.
 */
#include "engine/bundle/TextureCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace kiln::engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The length test comes first, so memcmp does not read past a short buffer; empty input is simply
// not a PNG.
bool IsPng(const std::uint8_t* data, std::size_t size) {
    return size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, 8) == 0;
}

bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Returns an empty string when the size is acceptable, otherwise the text of the error.
std::string CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) return "image has no pixels";
    // The widening cast keeps the product out of int arithmetic. 16384x4096 is exactly 67108864
    // pixels and passes; 16384x4097 has both sides within the limit but is refused for its pixel
    // count.
    if (width > TextureCodec::kMaxSide || height > TextureCodec::kMaxSide ||
        static_cast<std::int64_t>(width) * height > TextureCodec::kMaxPixels) {
        return "image of " + std::to_string(width) + "x" + std::to_string(height) +
               " is larger than the limit of " + std::to_string(TextureCodec::kMaxSide) +
               " per side and " + std::to_string(TextureCodec::kMaxPixels) + " pixels";
    }
    return {};
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the
// setjmp in the caller. The functions that use it hold no C++ objects across the jump.
struct JpegError {
    // Must stay the first member: libjpeg only knows a pointer to this manager, and JpegErrorExit
    // casts that pointer back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // The message is formatted before the jump because RunJpeg destroys the decompressor on
    // landing, while the JpegError belongs to RunJpeg's caller and outlives it.
    std::longjmp(error->jump, 1);
}

// Drops libjpeg's warnings and trace messages, which would otherwise go to stderr; decoding
// carries on after them.
void JpegSilence(j_common_ptr, int) {}

// Reads the header (and the pixels when rgba is given, sized width*height*4 by the caller after
// a first call). Returns false with error->message set on failure.
bool RunJpeg(const std::uint8_t* data, std::size_t size, int* width, int* height,
             std::uint8_t* rgba, JpegError* error) {
    jpeg_decompress_struct info;
    // jpeg_std_error fills in every handler, so the two replacements have to be set after it.
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = JpegErrorExit;
    error->manager.emit_message = JpegSilence;
    error->message[0] = '\0';
    // A fatal error in the libjpeg calls below resumes here with a nonzero value and the message
    // already filled in.
    if (setjmp(error->jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    *width = static_cast<int>(info.image_width);
    *height = static_cast<int>(info.image_height);
    if (rgba != nullptr) {
        // Asks libjpeg-turbo for four bytes per pixel with an opaque alpha, which matches the
        // layout of the PNG path and needs no conversion afterwards. It must be set between
        // reading the header and starting decompression.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        // Checked before any row is written: the caller sized the buffer as width * height * 4, so
        // wider rows, more rows or more components would run past its end.
        if (static_cast<int>(info.output_width) != *width ||
            static_cast<int>(info.output_height) != *height || info.output_components != 4) {
            std::snprintf(error->message, sizeof(error->message), "unexpected decoder output");
            jpeg_destroy_decompress(&info);
            return false;
        }
        const std::size_t stride = static_cast<std::size_t>(*width) * 4;
        // jpeg_read_scanlines advances output_scanline itself, which both moves the row pointer
        // and ends the loop. With a width of 100 the stride is 400, so row 3 starts at byte 1200.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rgba + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

// Both branches only fill in the header; the size check after them is shared, so PNG and JPEG obey
// the same limits.
BundleResult<ImageHeader> TextureCodec::ReadHeader(const std::uint8_t* data, std::size_t size) {
    ImageHeader header;
    if (IsPng(data, size)) {
        png_image image;
        // libpng's simplified API requires a zeroed structure with the version set before the
        // first call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, data, size)) {
            std::string message = image.message;
            png_image_free(&image);
            return BundleResult<ImageHeader>::Failure("bad PNG header: " + message);
        }
        header.encoding = ImageEncoding::Png;
        header.width = static_cast<int>(image.width);
        header.height = static_cast<int>(image.height);
        png_image_free(&image);
    } else if (IsJpeg(data, size)) {
        JpegError error;
        if (!RunJpeg(data, size, &header.width, &header.height, nullptr, &error)) {
            return BundleResult<ImageHeader>::Failure(std::string("bad JPEG header: ") +
                                                      error.message);
        }
        header.encoding = ImageEncoding::Jpeg;
    } else {
        return BundleResult<ImageHeader>::Failure(
            "image bytes are neither PNG nor JPEG (no PNG or JPEG signature)");
    }
    if (std::string problem = CheckSize(header.width, header.height); !problem.empty()) {
        return BundleResult<ImageHeader>::Failure(problem);
    }
    return header;
}

BundleResult<TexturePixels> TextureCodec::Decode(const std::uint8_t* data, std::size_t size) {
    // Gives the encoding and a size already within the limits, so the resize below asks for at
    // most 67108864 * 4 = 268435456 bytes.
    auto header = ReadHeader(data, size);
    if (!header) return BundleResult<TexturePixels>::Failure(header.Error());
    TexturePixels pixels;
    pixels.width = header->width;
    pixels.height = header->height;
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    if (header->encoding == ImageEncoding::Png) {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        // The header is parsed again because ReadHeader released its own png_image; the read has
        // to begin and finish on the same structure.
        if (!png_image_begin_read_from_memory(&image, data, size)) {
            std::string message = image.message;
            png_image_free(&image);
            return BundleResult<TexturePixels>::Failure("bad PNG image: " + message);
        }
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 means tightly packed rows, as TexturePixels expects. No background
        // colour is needed because the output format keeps alpha.
        if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
            std::string message = image.message;
            png_image_free(&image);
            return BundleResult<TexturePixels>::Failure("bad PNG image: " + message);
        }
        png_image_free(&image);
    } else {
        JpegError error;
        // RunJpeg always writes the size through its pointers; these receive it, while pixels
        // keeps the values from ReadHeader.
        int width = 0;
        int height = 0;
        if (!RunJpeg(data, size, &width, &height, pixels.rgba.data(), &error)) {
            return BundleResult<TexturePixels>::Failure(std::string("bad JPEG image: ") +
                                                        error.message);
        }
    }
    return pixels;
}

// The decoder is chosen from the bytes alone: the record's encoding and format are not consulted,
// only its name and size.
BundleResult<TexturePixels> DecodeTexture(const TextureRecord& texture) {
    auto pixels = TextureCodec::Decode(texture.bytes.data(), texture.bytes.size());
    if (!pixels) {
        return BundleResult<TexturePixels>::Failure("texture '" + texture.name +
                                                    "': " + pixels.Error());
    }
    if (pixels->width != texture.width || pixels->height != texture.height) {
        return BundleResult<TexturePixels>::Failure(
            "texture '" + texture.name + "': image is " + std::to_string(pixels->width) + "x" +
            std::to_string(pixels->height) + " but the record says " +
            std::to_string(texture.width) + "x" + std::to_string(texture.height));
    }
    return pixels;
}

}  // namespace kiln::engine
