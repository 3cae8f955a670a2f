/*
 * Turns PNG bytes into 8-bit RGBA pictures and back through libpng, working on memory buffers.
 * DecodePng and EncodePng check sizes, create the libpng structs and own the vectors; the helpers
 * in the unnamed namespace make the calls that may fail by longjmp and turn a failure into false.
 * The callbacks share one PngContext per operation, which carries the input position or output
 * vector and the error message back to the caller. The file functions add only disk reading and
 * writing around these two.
 */
#include "engine/image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

namespace engine {

Picture Picture::Filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // With a side of zero or less the sizes are kept as given and rgba stays empty, so IsValid is
    // false for the result.
    if (width > 0 && height > 0) {
        picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels);
        for (std::size_t i = 0; i < picture.rgba.size(); i += kChannels) {
            picture.rgba[i] = r;
            picture.rgba[i + 1] = g;
            picture.rgba[i + 2] = b;
            picture.rgba[i + 3] = a;
        }
    }
    return picture;
}

// The sign tests come first because a negative side cast to size_t would become a huge number. A 2
// by 3 picture needs exactly 24 bytes.
bool Picture::IsValid() const {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
}

// libpng reports errors by calling our error function, which must not return;
// it longjmps back to the setjmp in the function that called into libpng.
// Those functions (ReadHeader, ReadRows, WriteAll) hold only trivially
// destructible locals and never touch a C++ object that a longjmp could skip,
// and the C++ side (vectors, strings) lives in their callers.
namespace {

// Registered with libpng as both the error pointer and the I/O pointer, so it has to outlive the
// png struct. Decoding sets data and size, encoding sets out.
struct PngContext {
    // Reading
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    // Writing
    std::vector<std::uint8_t>* out = nullptr;
    char error[256] = {};
};

// The message is copied, cut to 255 characters, before the jump, because the caller reads it from
// the context afterwards. A fixed buffer needs no allocation here.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    if (context != nullptr) std::snprintf(context->error, sizeof context->error, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Position never passes size, so the subtraction cannot wrap. With size 100 and position 90, a
// request for 20 bytes exceeds the 10 left and fails before anything is copied.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (count > context->size - context->position) png_error(png, "truncated file");
    std::memcpy(out, context->data + context->position, count);
    context->position += count;
}

// A C++ exception must not travel through libpng's C frames, so a failed allocation becomes a flag
// and then a libpng error.
void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        context->out->insert(context->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // Outside the try block: nothing with a destructor is live when it longjmps.
    if (failed) png_error(png, "out of memory");
}

// The bytes are already in the vector. The function still has to exist: given a null flush
// callback, libpng falls back to its own, which treats the I/O pointer as a FILE.
void FlushMemory(png_structp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_size_t rowBytes = 0;
};

// The setjmp belongs to this call's frame and is valid only until it returns, so each function
// that calls into libpng sets its own. The picture sizes are read here, but judged by DecodePng.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Everything becomes 8-bit RGBA.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // A palette or RGB picture with a tRNS chunk has no alpha bit in its colour type yet already
    // gains alpha above, so both are tested. Otherwise an opaque fourth byte is added: an RGB row
    // of 10 pixels grows from 30 to 40 bytes.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Has to be requested before the update below, so that png_read_image merges the passes of an
    // interlaced file into full rows.
    png_set_interlace_handling(png);
    // Applies the transformations to info; only after this does png_get_rowbytes give the size of
    // the converted row.
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Each row pointer needs room for Header::rowBytes bytes. On failure some rows may already be
// filled, and the caller drops the picture. Reading to the end means that a file cut off after its
// pixels fails too.
bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// The rows hold four bytes per pixel in both modes. With Drop, a row of 10 pixels is read as 40
// bytes and goes to the compressor as 30.
bool WriteAll(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_bytepp rows,
              PngAlpha alpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int type = alpha == PngAlpha::Drop ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, width, height, 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows stay RGBA in memory; the fourth byte of each pixel is left out.
    if (alpha == PngAlpha::Drop) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

PictureResult DecodeError(std::string text) { return {std::nullopt, "PNG: " + text}; }

}  // namespace

PictureResult DecodePng(std::string_view bytes) {
    return DecodePng(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

PictureResult DecodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxPictureInputBytes) return DecodeError("input larger than 16 MiB");
    // The length test guards the signature test, which reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return DecodeError("not a PNG file");

    PngContext context;
    context.data = bytes.data();
    context.size = bytes.size();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
    if (png == nullptr) return DecodeError("cannot start the decoder");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return DecodeError("cannot start the decoder");
    }
    png_set_read_fn(png, &context, ReadFromMemory);
    // libpng refuses a larger header itself, before allocating for it.
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    // Bounds the memory that one chunk can claim, since a small compressed chunk may expand to far
    // more than its size in the file.
    png_set_chunk_malloc_max(png, kMaxPictureInputBytes);

    PictureResult result;
    Header header;
    if (ReadHeader(png, info, &header)) {
        const std::size_t width = header.width, height = header.height;
        // These bounds keep the casts to int and the product below in range: at most 4096 * 4096 *
        // 4 bytes, which is 64 MiB.
        if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
            result = DecodeError("picture size out of range");
        } else if (header.rowBytes != width * Picture::kChannels) {
            // The buffer is sized for four bytes per pixel while the row pointers step by
            // rowBytes; if the two differed, libpng could write past the end of the vector.
            result = DecodeError("unexpected pixel layout");
        } else {
            Picture picture;
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            picture.rgba.resize(width * height * Picture::kChannels);
            std::vector<png_bytep> rows(height);
            for (std::size_t y = 0; y < height; ++y) rows[y] = picture.rgba.data() + y * header.rowBytes;
            if (ReadRows(png, rows.data())) {
                // The picture reaches the result only after all rows and the end of the file were
                // read, so a partly decoded one is never returned.
                result.picture = std::move(picture);
            } else {
                result = DecodeError(context.error);
            }
        }
    } else {
        result = DecodeError(context.error);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// The size checks run before libpng is started. IsValid matters for memory as well: the row
// pointers below are computed from width and height alone.
PngResult EncodePng(const Picture& picture, PngAlpha alpha) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide) {
        return {{}, "PNG: picture size out of range"};
    }
    if (!picture.IsValid()) return {{}, "PNG: pixel data does not match the picture size"};

    PngResult result;
    PngContext context;
    // WriteToMemory appends straight into the result, which is why a failure further down has to
    // clear the bytes already written.
    context.out = &result.bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
    if (png == nullptr) return {{}, "PNG: cannot start the encoder"};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {{}, "PNG: cannot start the encoder"};
    }
    png_set_write_fn(png, &context, WriteToMemory, FlushMemory);

    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * Picture::kChannels;
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    // libpng takes non-const row pointers but only reads them when writing.
    auto* pixels = const_cast<std::uint8_t*>(picture.rgba.data());
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * rowBytes;
    if (!WriteAll(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                  rows.data(), alpha)) {
        result.bytes.clear();
        result.error = std::string("PNG: ") + context.error;
    }
    png_destroy_write_struct(&png, &info);
    return result;
}

PictureResult LoadPictureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "PNG: cannot open " + path};
    // Reads one byte past the limit to tell "exactly the limit" from "more".
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    // The last read usually comes up short and sets the fail state, yet gcount still reports its
    // bytes. A file of 70000 bytes arrives as 65536 and then 4464, and the next read returns 0 and
    // ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxPictureInputBytes) return {std::nullopt, "PNG: " + path + " is larger than 16 MiB"};
    }
    auto result = DecodePng(bytes);
    if (!result) result.error += " (" + path + ")";
    return result;
}

bool SavePng(const Picture& picture, const std::string& path, std::string& error) {
    PngResult png = EncodePng(picture);
    if (!png) {
        error = png.error;
        return false;
    }
    // Opened, and so truncated, only after encoding succeeded: a picture that cannot be encoded
    // leaves an existing file as it was.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    if (!out.good()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
