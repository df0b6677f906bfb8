/*
 * Turns 8-bit RGBA pixels into PNG, JPEG or OpenEXR bytes held in memory. Each encoder first
 * checks the picture with the same size test, then feeds rows to its library and returns the
 * collected bytes, or fills the optional error text and returns nothing. libpng and libjpeg report
 * failure by jumping back to a setjmp point, so the C++ buffers are built before that point.
 * OpenEXR returns result codes instead, and those are carried in one variable through the whole
 * sequence. No state is shared between calls here.
 */
#include "update/PictureEncoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <Imath/half.h>

#include <cstring>
#include <exception>

#include "update/ExrCoreLib.h"

namespace {

// Requires exactly four bytes per pixel with no row padding: a 2 by 3 picture must hold 24 bytes.
// The encoders compute row addresses from the width alone, so they rely on this check. The signs
// are tested first because a negative width would become a huge size_t.
bool Valid(const kiln::engine::TexturePixels& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Appends each piece in the order libpng produces it. The io pointer is the output vector
// registered with png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Deliberately empty, but it must be supplied: given a null flush function, libpng falls back to
// one that treats the io pointer as a FILE, and here it is a vector.
void PngFlush(png_structp) {}

// The manager has to stay the first member, because JpegFail casts the jpeg_error_mgr pointer it
// gets from libjpeg back to this struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error exit, which would end the process. The text is formatted before
// the jump, while the failing call's details are still in the error manager. It must not return to
// libjpeg.
void JpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// An OpenEXR file gathered in memory: the core library writes each piece at its offset (the
// chunk offset table last, over the place it kept for it).
struct ExrMemory {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

int64_t ExrWrite(exr_const_context_t, void* user, const void* buffer, uint64_t size,
                 uint64_t offset, exr_stream_error_func_ptr_t) {
    auto* out = static_cast<ExrMemory*>(user);
    // Grows the buffer only when a write passes its end: with 100 bytes held, 20 bytes at offset
    // 90 make it 110, while a later write at offset 40 overwrites in place and keeps the size.
    if (offset + size > out->bytes.size()) out->bytes.resize(offset + size);
    std::memcpy(out->bytes.data() + offset, buffer, size);
    return static_cast<int64_t>(size);
}

// The library would print its messages; the result code alone is reported.
void ExrError(exr_const_context_t, exr_result_t, const char*) {}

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
    // Both vectors exist before setjmp, so a jump out of libpng does not skip their construction
    // or destruction.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    // Reached with a non-zero value when a later libpng call fails, since the default error
    // handler jumps here. The same branch handles a failed info struct, which is then passed as
    // null.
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
        // The cast is needed because libpng's row type is not const; writing with the identity
        // transform leaves the pixels unchanged.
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
    // Steps four bytes in and three out, so the second pixel is read from offset 4 and stored at
    // offset 3.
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
    // libjpeg allocates this buffer with malloc, hence the std::free later. The pointer and size
    // are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Must follow the input colour space, from which the defaults are derived, and come before the
    // quality, which it would otherwise reset.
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
    const Core::ExrCoreLib* exr = Core::ExrCoreLib::Load();
    if (exr == nullptr) {
        SetError(error, std::string("OpenEXR: ") + Core::ExrCoreLib::LoadError());
        return std::nullopt;
    }
    // Half-precision RGBA, interleaved; each channel is read from its place in a pixel.
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    // Values are scaled linearly with no gamma conversion: 255 becomes 1.0 and 51 becomes 0.2,
    // rounded to half precision.
    std::vector<imath_half_bits_t> halves(count * 4);
    for (std::size_t i = 0; i < count * 4; ++i)
        halves[i] = imath_float_to_half(picture.rgba[i] / 255.0f);

    ExrMemory memory;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = &memory;
    init.write_fn = &ExrWrite;
    init.error_handler_fn = &ExrError;
    exr_context_t ctxt = nullptr;
    // Because write_fn is set, the name opens no file on disk; the bytes go to the memory object.
    exr_result_t rv = exr->start_write(&ctxt, "picture.exr", EXR_WRITE_FILE_DIRECTLY, &init);
    int part = 0;
    // From here each step runs only if all earlier ones succeeded, so the first failing code is
    // the one reported.
    if (rv == EXR_ERR_SUCCESS) rv = exr->add_part(ctxt, "main", EXR_STORAGE_SCANLINE, &part);
    if (rv == EXR_ERR_SUCCESS)
        rv = exr->initialize_required_attr_simple(ctxt, part, picture.width, picture.height,
                                                  EXR_COMPRESSION_NONE);
    for (const char* name : {"R", "G", "B", "A"}) {
        if (rv == EXR_ERR_SUCCESS)
            rv = exr->add_channel(ctxt, part, name, EXR_PIXEL_HALF, EXR_PERCEPTUALLY_LOGARITHMIC, 1,
                                  1);
    }
    if (rv == EXR_ERR_SUCCESS) rv = exr->write_header(ctxt);
    // One scan line per chunk without compression.
    exr_encode_pipeline_t encoder = {};
    bool encoderMade = false;
    const int32_t lineBytes = picture.width * 4 * static_cast<int32_t>(sizeof(imath_half_bits_t));
    for (int y = 0; rv == EXR_ERR_SUCCESS && y < picture.height; ++y) {
        exr_chunk_info_t chunk = {};
        rv = exr->write_scanline_chunk_info(ctxt, part, y, &chunk);
        if (rv != EXR_ERR_SUCCESS) break;
        rv = encoderMade ? exr->encoding_update(ctxt, part, &chunk, &encoder)
                         : exr->encoding_initialize(ctxt, part, &chunk, &encoder);
        if (rv != EXR_ERR_SUCCESS) break;
        const auto* line = reinterpret_cast<const std::uint8_t*>(halves.data()) +
                           static_cast<std::size_t>(y) * lineBytes;
        for (int c = 0; c < encoder.channel_count; ++c) {
            exr_coding_channel_info_t& channel = encoder.channels[c];
            const char* order = "RGBA";
            // OpenEXR keeps channels sorted by name, not in the order they were added, so each is
            // matched by its letter: B is index 2 and starts 4 bytes into the pixel.
            const char* at = std::strchr(order, channel.channel_name[0]);
            const int index = at != nullptr ? static_cast<int>(at - order) : 0;
            channel.encode_from_ptr = line + index * sizeof(imath_half_bits_t);
            channel.user_pixel_stride = 4 * static_cast<int32_t>(sizeof(imath_half_bits_t));
            channel.user_line_stride = lineBytes;
            channel.user_data_type = EXR_PIXEL_HALF;
            channel.user_bytes_per_element = sizeof(imath_half_bits_t);
        }
        // The routines are chosen once, after the channel layout is filled in, because the choice
        // depends on it. The flag is set first so that a failure here still destroys the pipeline.
        if (!encoderMade) {
            encoderMade = true;
            rv = exr->encoding_choose_default_routines(ctxt, part, &encoder);
            if (rv != EXR_ERR_SUCCESS) break;
        }
        rv = exr->encoding_run(ctxt, part, &encoder);
    }
    if (encoderMade) exr->encoding_destroy(ctxt, &encoder);
    // Finishing completes the file and frees the context, so it runs after failures too; its own
    // result counts only if nothing failed before.
    const exr_result_t finished = ctxt != nullptr ? exr->finish(&ctxt) : EXR_ERR_SUCCESS;
    if (rv == EXR_ERR_SUCCESS) rv = finished;
    if (rv != EXR_ERR_SUCCESS) {
        SetError(error, std::string("OpenEXR: ") + exr->get_default_error_message(rv));
        return std::nullopt;
    }
    // The explicit move avoids a copy, since a member of a local object is not moved implicitly.
    return std::move(memory.bytes);
}
