// PNG encoding and decoding, including inputs made to hurt.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds PNG files by hand, so a test can say exactly what the header claims.
class PngBuilder {
public:
    // Writes the 8-byte PNG signature and the IHDR chunk at once, so chunks added later follow in
    // call order. The three zeros after the colour type are the compression, filter and interlace
    // fields. The sizes go in unchecked, which lets a test claim dimensions that its pixel data
    // does not match.
    PngBuilder(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType) {
        bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> ihdr;
        Put32(ihdr, width);
        Put32(ihdr, height);
        ihdr.insert(ihdr.end(), {bitDepth, colorType, 0, 0, 0});
        Chunk("IHDR", ihdr);
    }
    // Reads exactly four bytes of type, so the name must be at least that long. The length field
    // counts the data alone while the CRC covers type and data together, hence the joined copy.
    // Returns the builder so that calls can be chained.
    PngBuilder& Chunk(const char* type, const std::vector<std::uint8_t>& data) {
        Put32(bytes_, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        bytes_.insert(bytes_.end(), typed.begin(), typed.end());
        Put32(bytes_, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
        return *this;
    }
    // Scanlines without their filter byte; filter 0 is added to each.
    PngBuilder& Pixels(const std::vector<std::vector<std::uint8_t>>& rows) {
        std::vector<std::uint8_t> raw;
        for (const auto& row : rows) {
            raw.push_back(0);
            raw.insert(raw.end(), row.begin(), row.end());
        }
        // compressBound gives the worst-case size, and compress then overwrites size with the real
        // one. Without the resize below, the chunk would carry unused zero bytes after the zlib
        // stream.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        std::vector<std::uint8_t> packed(size);
        compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
        packed.resize(size);
        return Chunk("IDAT", packed);
    }
    // Appends IEND to the builder's own bytes, so it belongs once, at the end of the chain. The
    // result is a copy.
    std::vector<std::uint8_t> Finish() {
        Chunk("IEND", {});
        return bytes_;
    }

private:
    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        // PNG integers are big-endian: 258 comes out as 0, 0, 1, 2.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    std::vector<std::uint8_t> bytes_;
};

// Fills colour and alpha with values that wrap modulo 256. Because 37 is odd, no value repeats
// within 256 consecutive bytes, so swapped channels or shifted pixels show up. The first pixel is
// 11, 48, 85, 122.
Picture Gradient(int width, int height) {
    Picture picture = Picture::Filled(width, height, 0, 0, 0, 0);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return picture;
}

TEST(PngTest, RoundTripKeepsEveryPixelAndAlpha) {
    // Covers a single pixel, a small non-square picture that would expose swapped sides, the
    // widest picture allowed, and one much taller than wide.
    for (auto [width, height] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{kMaxPictureSide, 1}, std::pair{1, 300}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Picture original = Gradient(width, height);
        const PngResult encoded = EncodePng(original);
        ASSERT_TRUE(encoded.ok()) << encoded.error;
        const PictureResult decoded = DecodePng(encoded.bytes);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.picture->width, width);
        EXPECT_EQ(decoded.picture->height, height);
        // Comparing the raw bytes also proves that colours under partial alpha survive, which
        // multiplying by alpha and dividing again could not guarantee.
        EXPECT_EQ(decoded.picture->rgba, original.rgba);
    }
}

TEST(PngTest, EncodeRefusesPicturesItCannotWrite) {
    Picture wrongSize = Picture::Filled(2, 2, 1, 2, 3);
    // A 2 x 2 picture needs 16 bytes. With 15 left, the buffer contradicts the stated size, and an
    // encoder trusting width and height would read past its end.
    wrongSize.rgba.pop_back();
    const Picture cases[] = {Picture{}, Picture::Filled(kMaxPictureSide + 1, 1, 0, 0, 0), wrongSize,
                             Picture{-1, 5, {}}};
    for (const Picture& picture : cases) {
        const PngResult result = EncodePng(picture);
        EXPECT_FALSE(result.ok());
        // A refusal must not hand out a half-written file.
        EXPECT_TRUE(result.bytes.empty());
    }
}

TEST(PngTest, OtherPixelFormatsBecomeRgba) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        std::vector<std::uint8_t> rgba;
    };
    // The 1-bit row packs pixels from the high bit down, so 101 gives white, black, white and the
    // five low bits are padding. The tRNS chunk has one entry, so palette colour 0 gets alpha 128
    // and colour 1 stays opaque. 16-bit samples keep their high byte: 0x1234 becomes 0x12.
    const Case cases[] = {
        {"gray", PngBuilder(2, 1, 8, 0).Pixels({{0, 200}}).Finish(), {0, 0, 0, 255, 200, 200, 200, 255}},
        {"gray with alpha", PngBuilder(1, 1, 8, 4).Pixels({{90, 40}}).Finish(), {90, 90, 90, 40}},
        {"1-bit gray", PngBuilder(3, 1, 1, 0).Pixels({{0b10100000}}).Finish(),
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"palette with transparency",
         PngBuilder(2, 1, 8, 3).Chunk("PLTE", {10, 20, 30, 40, 50, 60}).Chunk("tRNS", {128}).Pixels({{1, 0}}).Finish(),
         {40, 50, 60, 255, 10, 20, 30, 128}},
        {"16-bit rgb", PngBuilder(1, 1, 16, 2).Pixels({{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}).Finish(),
         {0x12, 0x56, 0x9A, 255}},
    };
    for (const auto& c : cases) {
        const PictureResult result = DecodePng(c.png);
        ASSERT_TRUE(result) << c.name << ": " << result.error;
        EXPECT_EQ(result.picture->rgba, c.rgba) << c.name;
    }
}

TEST(PngTest, HostileInputsAreErrorsNotCrashes) {
    const std::vector<std::uint8_t> valid = EncodePng(Gradient(16, 16)).bytes;
    // The fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    auto noise = [&](std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    std::vector<std::uint8_t> signatureThenNoise = noise(4000);
    // Copies the 8 signature bytes, so the input starts like a PNG and has noise where the IHDR
    // chunk belongs.
    std::copy(valid.begin(), valid.begin() + 8, signatureThenNoise.begin());
    std::vector<std::uint8_t> badCrc = valid;
    // In a file ending with IDAT and IEND, the last 12 bytes are IEND and the 4 before them are
    // the IDAT checksum. Offset size - 20 therefore falls on the fourth-last byte of the
    // compressed data, and the flip makes the stored CRC wrong.
    badCrc[valid.size() - 20] ^= 0xFF;  // inside the image data

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The oversized headers come with a few bytes of pixels, so they must be refused for what they
    // claim: 100000 x 100000 in RGBA would take 40 GB. In the 64 x 64 case the header calls for 64
    // * (1 + 256) = 16448 unpacked bytes and the file supplies 5.
    const Case cases[] = {
        {"empty", {}},
        {"random bytes", noise(4000)},
        {"signature then noise", signatureThenNoise},
        {"damaged image data", badCrc},
        {"header claims 100000 x 100000", PngBuilder(100'000, 100'000, 8, 6).Pixels({{1, 2, 3, 4}}).Finish()},
        {"header claims 4097 x 1", PngBuilder(kMaxPictureSide + 1, 1, 8, 6).Pixels({{1, 2, 3, 4}}).Finish()},
        {"header claims zero width", PngBuilder(0, 1, 8, 6).Pixels({{}}).Finish()},
        {"too little image data", PngBuilder(64, 64, 8, 6).Pixels({{1, 2, 3, 4}}).Finish()},
        {"over 16 MiB", std::vector<std::uint8_t>(kMaxPictureInputBytes + 1, 0)},
    };
    for (const auto& c : cases) {
        const PictureResult result = DecodePng(c.bytes);
        EXPECT_FALSE(result) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
    }
    // Every truncation of a valid file.
    for (std::size_t cut = 0; cut < valid.size(); ++cut) {
        // The longest cut lacks just the last byte, so a file whose pixels are all there but whose
        // end chunk is incomplete must be refused too.
        EXPECT_FALSE(DecodePng(std::span(valid).first(cut))) << "cut at " << cut;
    }
}

TEST(PngTest, LoadsFilesAndRefusesMissingOrHugeOnes) {
    // mkdtemp replaces the six X characters in place, so it needs a writable string instead of a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "png-test-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const Picture original = Gradient(5, 4);
    {
        const auto bytes = EncodePng(original).bytes;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is loaded below.
        std::ofstream(folder + "/ok.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(folder + "/huge.png").close();
    // Growing the file by resizing avoids writing 16 MiB. It ends one byte over the limit.
    fs::resize_file(folder + "/huge.png", kMaxPictureInputBytes + 1);

    const PictureResult ok = LoadPictureFile(folder + "/ok.png");
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_EQ(ok.picture->rgba, original.rgba);
    EXPECT_FALSE(LoadPictureFile(folder + "/missing.png"));
    const PictureResult huge = LoadPictureFile(folder + "/huge.png");
    EXPECT_FALSE(huge);
    // A file of zeros is no PNG either, so the test checks that the error names the size limit and
    // not the content.
    EXPECT_NE(huge.error.find("16 MiB"), std::string::npos) << huge.error;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
