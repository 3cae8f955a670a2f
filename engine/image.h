#pragma once
// Pictures in memory and PNG files: the photo note's snapshots and downloaded
// pictures. Decoding treats every input as hostile: size limits are checked
// before anything big is allocated, and a bad file is an error result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 8-bit RGBA, 4 bytes per pixel, rows from the top, alpha not premultiplied.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    static constexpr int kChannels = 4;
    static Picture Filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
    bool Empty() const { return width <= 0 || height <= 0; }
    // True when rgba holds exactly width * height pixels.
    bool IsValid() const;
};

struct PictureResult {
    std::optional<Picture> picture;
    std::string error;
    explicit operator bool() const { return picture.has_value(); }
};

struct PngResult {
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

constexpr int kMaxPictureSide = 4096;
constexpr std::size_t kMaxPictureInputBytes = 16u << 20;

PictureResult DecodePng(std::span<const std::uint8_t> bytes);
PictureResult DecodePng(std::string_view bytes);
// Drop writes 24-bit colour without alpha (what is shown is opaque anyway).
enum class PngAlpha { Keep, Drop };
PngResult EncodePng(const Picture& picture, PngAlpha alpha = PngAlpha::Keep);
// Reads and decodes a PNG file, refusing files over kMaxPictureInputBytes.
PictureResult LoadPictureFile(const std::string& path);
// Writes the picture as a PNG file; false with the reason in `error`.
bool SavePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace engine
