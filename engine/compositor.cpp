/*
 * Draws the world's UI into a picture in memory and can write a picture out as PNG. Compose fills
 * the background, then walks the draw list in order, so later items blend over earlier ones. Each
 * item is cut to its visible area and goes to the text, picture or plain box routine, and all
 * three end in Blend. Cover keeps their loops within the picture, because Blend does no bounds
 * check. Sprites are loaded on demand and kept, including the failed ones.
 */
#include "engine/compositor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace font {
namespace {
// ASCII 32..126; lowercase letters reuse the capitals.
constexpr unsigned char kGlyphs[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // space
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // a..m: see Glyph
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // n..z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
};
// A hollow box, drawn for characters outside the table, including the replacement character that
// DecodeUtf8 emits.
constexpr unsigned char kMissing[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};
}  // namespace

// Returns seven rows from top to bottom, with bit 0x10 as the leftmost column. Folding to capitals
// comes before the table lookup, so the empty a..z entries are never returned.
const unsigned char* Glyph(char32_t c) {
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if (c >= 32 && c <= 126) return kGlyphs[c - 32];
    return kMissing;
}
}  // namespace font

namespace {

// A half-open pixel range: x1 and y1 are the first column and row not drawn.
struct Span {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Pixels whose centres lie inside the rect, within the picture.
Span Cover(const UiRect& r, int w, int h) {
    // Pixel i has its centre at i + 0.5, so the first one at or past v is ceil(v - 0.5). A rect
    // from 1.5 to 3.5 gives 1 and 3, which covers pixels 1 and 2. Rects that share an edge
    // therefore never draw the same pixel twice.
    auto edge = [](float v, int limit) {
        // Converting a non-finite float to int is undefined, so positive infinity becomes the far
        // limit, and negative infinity and NaN become 0.
        if (!std::isfinite(v)) return v > 0 ? limit : 0;
        return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.0f, static_cast<float>(limit)));
    };
    return {edge(r.x, w), edge(r.y, h), edge(r.x + r.width, w), edge(r.y + r.height, h)};
}

// Clamps before scaling, so tints above 1 cannot wrap around; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Source-over blending with a colour not yet multiplied by its alpha. The caller must keep x and y
// inside the picture. Red at alpha 0.5 over opaque black gives 128, 0, 0 and leaves alpha at 255.
void Blend(Picture& pic, int x, int y, float r, float g, float b, float a) {
    if (a <= 0.0f) return;
    std::uint8_t* p = &pic.rgba[(static_cast<std::size_t>(y) * pic.width + x) * 4];
    // Full cover needs nothing from the old pixel, so the reads and the mixing are skipped.
    if (a >= 1.0f) {
        p[0] = ToByte(r);
        p[1] = ToByte(g);
        p[2] = ToByte(b);
        p[3] = 255;
        return;
    }
    const float k = 1.0f - a;
    p[0] = ToByte(r * a + p[0] / 255.0f * k);
    p[1] = ToByte(g * a + p[1] / 255.0f * k);
    p[2] = ToByte(b * a + p[2] / 255.0f * k);
    p[3] = ToByte(a + p[3] / 255.0f * k);
}

void FillBox(Picture& pic, const UiRect& area, const Color& c, float alpha) {
    const Span s = Cover(area, pic.width, pic.height);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) Blend(pic, x, y, c.r, c.g, c.b, c.a * alpha);
    }
}

// The texture stretched over `rect`, drawn where `visible` allows.
void DrawPicture(Picture& pic, const Picture& tex, const UiRect& rect, const UiRect& visible, const Color& tint,
                 float alpha) {
    // Rejecting an empty rect here also keeps its width and height from being used as zero
    // divisors below.
    if (tex.Empty() || !tex.IsValid() || rect.Empty()) return;
    const Span s = Cover(visible, pic.width, pic.height);
    for (int y = s.y0; y < s.y1; ++y) {
        // Samples at the pixel centre and measures from the full rect, not the visible part, so
        // clipping crops the texture instead of squeezing it. With a texture 2 wide over x = 10,
        // width 4, pixel 12 gives u = 2.5 / 4 = 0.625, which is texel 1.
        const float v = (static_cast<float>(y) + 0.5f - rect.y) / rect.height;
        // The clamp keeps rounding at the far edge from stepping one texel past the texture.
        const int ty = std::clamp(static_cast<int>(v * static_cast<float>(tex.height)), 0, tex.height - 1);
        for (int x = s.x0; x < s.x1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - rect.x) / rect.width;
            const int tx = std::clamp(static_cast<int>(u * static_cast<float>(tex.width)), 0, tex.width - 1);
            const std::uint8_t* t = &tex.rgba[(static_cast<std::size_t>(ty) * tex.width + tx) * 4];
            Blend(pic, x, y, t[0] / 255.0f * tint.r, t[1] / 255.0f * tint.g, t[2] / 255.0f * tint.b,
                  t[3] / 255.0f * tint.a * alpha);
        }
    }
}

// Turns malformed input into U+FFFD instead of failing, so the text around it is still drawn. The
// bytes E2 82 AC build up 0x2, 0x82 and then 0x20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte costs one replacement character,
            // and decoding resumes at the next byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < s.size() && j <= i + static_cast<std::size_t>(extra); ++j) {
            const unsigned char cc = static_cast<unsigned char>(s[j]);
            if ((cc & 0xC0) != 0x80) break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // A sequence cut short gives one replacement character. Decoding resumes at the byte that
        // broke it, so C3 followed by 'A' yields U+FFFD and then 'A'.
        out.push_back(j == i + 1 + static_cast<std::size_t>(extra) ? cp : 0xFFFD);
        i = j;
    }
    return out;
}

// Greedy wrap: break at the last space that fits, else inside the word.
std::vector<std::u32string> WrapLines(const std::u32string& text, std::size_t columns) {
    // columns must be at least 1, since with 0 the inner loop would remove nothing and never end.
    // Newlines always start a new line, and a trailing one adds an empty line.
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        while (para.size() > columns) {
            // The search includes the position just past the limit, so a line of exactly full
            // width may end at a space. With 5 columns, "ab cd ef" splits at index 5 into "ab cd"
            // and "ef".
            std::size_t cut = para.rfind(U' ', columns);
            // A space at position 0 is treated like no space, since cutting there would produce an
            // empty line; the text is split at full width instead.
            if (cut == std::u32string::npos || cut == 0) {
                lines.push_back(para.substr(0, columns));
                para.erase(0, columns);
            } else {
                lines.push_back(para.substr(0, cut));
                // Drops the space at the break, so the next line does not start indented by it.
                para.erase(0, cut + 1);
            }
        }
        lines.push_back(para);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void DrawText(Picture& pic, const Text& text, const UiRect& rect, const UiRect& visible, float pixelScale,
              float alpha) {
    const std::u32string chars = DecodeUtf8(text.text());
    if (chars.empty() || rect.Empty()) return;
    const float px = static_cast<float>(std::max(text.fontSize(), 1)) * pixelScale;
    // The font scales by whole pixels only: each glyph dot becomes a square of unit by unit
    // pixels, and small sizes stop at 1.
    const int unit = std::max(1, static_cast<int>(std::lround(px / font::kLineHeight)));
    const int advance = font::kAdvance * unit;
    // The gap after the last glyph need not fit. A line of n glyphs is n * advance - unit wide, so
    // one unit is added to the width before dividing. The minimum of 1 is what WrapLines needs to
    // finish.
    const std::size_t columns =
        std::max<std::size_t>(1, static_cast<std::size_t>((rect.width + static_cast<float>(unit)) / advance));
    const std::vector<std::u32string> lines = WrapLines(chars, columns);

    const int lineHeight = font::kLineHeight * unit;
    const float total = static_cast<float>(static_cast<int>(lines.size()) * lineHeight - unit);
    // The alignment value counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1,
    // which is right and middle.
    const int anchor = static_cast<int>(text.alignment());
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    float y = rect.y;
    // Text taller than the rect makes this offset negative, so it overflows equally above and
    // below and is then cut by the visible area.
    if (row == 1) y = rect.y + (rect.height - total) * 0.5f;
    if (row == 2) y = rect.y + rect.height - total;

    const Color& c = text.color();
    const Span area = Cover(visible, pic.width, pic.height);
    for (const std::u32string& line : lines) {
        const float width = static_cast<float>(static_cast<int>(line.size()) * advance - unit);
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - width) * 0.5f;
        if (column == 2) x = rect.x + rect.width - width;
        const int ox = static_cast<int>(std::lround(x));
        // Rounded once per line, so all glyphs of a line share whole pixel positions and keep even
        // dots.
        const int oy = static_cast<int>(std::lround(y));
        for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned char* g = font::Glyph(line[i]);
            const int gx = ox + static_cast<int>(i) * advance;
            for (int gr = 0; gr < font::kGlyphHeight; ++gr) {
                for (int gc = 0; gc < font::kGlyphWidth; ++gc) {
                    if (!(g[gr] & (0x10 >> gc))) continue;
                    const int bx = gx + gc * unit;
                    const int by = oy + gr * unit;
                    // Intersecting each dot with the area does the clipping and also keeps Blend
                    // inside the picture.
                    for (int yy = std::max(by, area.y0); yy < std::min(by + unit, area.y1); ++yy) {
                        for (int xx = std::max(bx, area.x0); xx < std::min(bx + unit, area.x1); ++xx) {
                            Blend(pic, xx, yy, c.r, c.g, c.b, c.a * alpha);
                        }
                    }
                }
            }
        }
        y += static_cast<float>(lineHeight);
    }
}

// Accepts names that stay a relative path under the sprite folder, so "ui/icon" passes. Two dots
// are refused anywhere, even in "a..b".
bool SafeSpriteName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
           name.find('\\') == std::string::npos;
}

}  // namespace

Compositor::Compositor(std::string resourcesRoot) : root_(std::move(resourcesRoot)) {}

// Returns null when there is no usable image, which Compose draws as a plain box. The cache owns
// the picture, so the caller must not delete it.
const Picture* Compositor::Sprite(World& world, const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    std::shared_ptr<const Picture> loaded;
    if (SafeSpriteName(name)) {
        const std::string path = root_ + "/Sprites/" + name + ".png";
        std::error_code ec;
        // The error_code form reports a file system failure as false instead of throwing. A
        // missing file is passed over silently, while one that exists but cannot be decoded is
        // logged.
        if (std::filesystem::is_regular_file(path, ec)) {
            PictureResult r = LoadPictureFile(path);
            if (r) {
                loaded = std::make_shared<const Picture>(std::move(*r.picture));
            } else {
                world.log().Error("sprite \"" + name + "\" unreadable: " + r.error + " (" + path + ")");
            }
        }
    }
    // A null result is stored too, so a bad name is neither looked up on disk nor logged again in
    // each later frame.
    return sprites_.emplace(name, std::move(loaded)).first->second.get();
}

Picture Compositor::Compose(World& world, const CompositeOptions& options) {
    const ScreenSize& screen = world.services().screen;
    Color bg = Color::Black();
    // An explicit background wins over the main camera's colour, and black is used when there is
    // neither.
    if (options.background) {
        bg = *options.background;
    } else if (const Camera* cam = Camera::Main(world)) {
        bg = cam->backgroundColor();
    }
    Picture pic = Picture::Filled(std::max(screen.width, 0), std::max(screen.height, 0), ToByte(bg.r), ToByte(bg.g),
                                  ToByte(bg.b), ToByte(bg.a));
    if (pic.Empty()) return pic;

    for (const ui::DrawItem& item : ui::DrawList(world)) {
        // Both rects are needed further on: item.rect sets the layout and scale, while visible
        // limits which pixels change.
        const UiRect visible = item.rect.Intersect(item.clip);
        if (visible.Empty()) continue;
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            DrawText(pic, *text, item.rect, visible, item.pixelScale, item.alpha);
        } else if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            const Picture* sprite = image->sprite().empty() ? nullptr : Sprite(world, image->sprite());
            if (sprite) {
                DrawPicture(pic, *sprite, item.rect, visible, image->color(), item.alpha);
            } else {
                // An image without a sprite, or whose sprite failed to load, still shows as a box
                // in its own colour.
                FillBox(pic, visible, image->color(), item.alpha);
            }
        } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
            if (raw->texture()) {
                DrawPicture(pic, *raw->texture(), item.rect, visible, raw->color(), item.alpha);
            } else {
                FillBox(pic, visible, raw->color(), item.alpha);
            }
        } else {
            FillBox(pic, visible, item.graphic->color(), item.alpha);
        }
    }
    return pic;
}

bool SavePng(const Picture& picture, const std::string& path, std::string& error) {
    // Encodes before opening the file, so a picture that cannot be encoded leaves an existing file
    // untouched.
    PngResult png = EncodePng(picture);
    if (!png) {
        error = png.error;
        return false;
    }
    // Binary mode matters on Windows, where text mode would alter newline bytes inside the PNG
    // data.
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
