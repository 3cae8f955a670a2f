#pragma once
// Text laid out and rasterised: FreeType for the glyphs, HarfBuzz for shaping (joined
// Arabic letters, marks, kerning), FriBiDi for the order of right-to-left runs, and
// fontconfig to find the system's fonts. FontLibrary is the only class that talks to
// those libraries; the renderer asks it for laid-out glyphs and reads their coverage
// from its atlas.
//
// Fonts are chosen per character from a fallback chain: a Latin/Cyrillic face, an
// Arabic face, then the CJK faces, the one of the current language first (Han
// characters differ in Japanese, simplified and traditional Chinese and Korean).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"

namespace engine {

class Log;

// Coverage bitmaps of the glyphs drawn so far, packed in rows into one square of
// 8-bit alpha. When it is full it is cleared and packing starts again (the renderer
// notices by the generation).
class GlyphAtlas {
public:
    static constexpr int kSide = 1024;
    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
    };
    GlyphAtlas();
    // A place for a bitmap of that size, or false when it cannot fit even in an empty atlas.
    bool Place(int width, int height, Slot& slot);
    void Write(const Slot& slot, const std::uint8_t* rows, int pitch);
    void Clear();

    const std::vector<std::uint8_t>& alpha() const { return alpha_; }
    std::uint64_t generation() const { return generation_; }  // bumps when cleared
    std::uint64_t version() const { return version_; }        // bumps on every write

private:
    std::vector<std::uint8_t> alpha_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    std::uint64_t generation_ = 0;
    std::uint64_t version_ = 0;
};

// One glyph to draw: where on the screen (pixels, top-left origin) and where in the atlas.
struct PlacedGlyph {
    float x = 0, y = 0;  // top-left of the bitmap
    GlyphAtlas::Slot slot;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    float pixelSize = 0;   // the size used (best fit may have shrunk it)
    int lines = 0;
    float width = 0;       // widest line
    float height = 0;      // all lines
    int missing = 0;       // characters no font has (drawn as the font's empty box)
    // Every line lies inside the rect and no word had to be broken to get there.
    bool fits = true;
    // Where each line begins: an index into the text's code points ('\n' counts as one).
    std::vector<std::size_t> lineStarts;
};

struct TextStyle {
    float pixelSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bestFit = false;
    float minPixelSize = 8;
};

// The smallest size, in canvas units, that best fit shrinks a Text widget to. The UI is
// laid out on a canvas about 750 units across a phone's width, so this is about 1.5 mm
// high there: smaller, a phone's text is no longer read comfortably. A text that does
// not fit at this size wraps (inside a word if it must) instead of shrinking further.
inline constexpr int kLegibleTextSize = 16;

// The layout style of a Text widget drawn at `pixelScale` screen pixels per canvas unit:
// what the renderer uses, and what a tool measuring texts without drawing them uses.
// Best fit never goes below kLegibleTextSize (nor, for a text set smaller than that,
// below its own size).
TextStyle StyleOf(const Text& text, float pixelScale);

class FontLibrary {
public:
    // Loads nothing yet; fonts are looked up on first use. `log` gets one error line
    // when no font can be found at all.
    explicit FontLibrary(Log* log = nullptr);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The language whose CJK face leads the chain ("ja", "zh-CN", "zh-TW", "ko", ...).
    void SetLanguage(std::string_view code);
    // Whether any face was found.
    bool HasFonts();

    // `text` (UTF-8, '\n' breaks lines) laid out in `rect`: wrapped at its width
    // (between words, or between any two characters where a word is wider than the
    // rect or the script has no spaces, keeping closing punctuation off a line's start
    // and opening brackets off its end; Hangul breaks between words), aligned,
    // right-to-left paragraphs ordered and aligned as such. With best fit the size
    // shrinks (down to the style's minimum) until the text fits the rect. Glyphs lie at
    // their places whether or not they fall inside the rect; clipping is the drawer's.
    TextBlock Layout(std::string_view text, const UiRect& rect, const TextStyle& style);

    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Face;
    struct Line;
    struct Shaped;
    void LoadFaces();
    int FaceFor(char32_t c, int previous) const;
    // Lays out at one size; false when a line had to be broken inside a word.
    bool LayoutAt(const std::u32string& text, const UiRect& rect, const TextStyle& style, int pixels,
                  TextBlock& out);
    std::vector<Shaped> ShapeRun(const std::u32string& text, std::size_t begin, std::size_t end, int face, bool rtl,
                                 int pixels);
    const GlyphAtlas::Slot* Glyph(int face, unsigned glyph, int pixels, int& left, int& top);

    Log* log_ = nullptr;
    void* ft_ = nullptr;  // FT_Library
    bool loaded_ = false;
    std::string language_ = "en";
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<int> chain_;  // face indices in fallback order for the language
    GlyphAtlas atlas_;
    struct GlyphEntry {
        GlyphAtlas::Slot slot;
        int left = 0, top = 0;
        std::uint64_t generation = 0;
    };
    std::map<std::tuple<int, unsigned, int>, GlyphEntry> glyphs_;
};

// The UTF-8 text as code points; broken sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace engine
