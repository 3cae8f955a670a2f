/*
 * Turns a UTF-8 string into glyphs placed in a rectangle, each pointing at its picture in one
 * shared atlas. Layout decodes the text and tries pixel sizes from large to small; LayoutAt does
 * one size: it splits paragraphs, finds directions and faces, breaks lines, shapes them and aligns
 * the result. Faces are loaded once, on first need, and the order they are tried in depends on the
 * language. Rendered glyphs are cached with their atlas slots, and a full atlas is emptied
 * together with that cache. A change of the atlas generation tells Layout that slots it has
 * already copied are stale, so it lays the text out again.
 */
#include "engine/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

#include "engine/log.h"

namespace engine {

// Malformed input never stops the decoding: a stray byte or a cut-off sequence becomes U+FFFD. The
// bytes E3 81 41 give U+FFFD and then "A", because E3 wants two continuation bytes and finds only
// one.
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
        // j has reached i + 1 + extra only if every expected continuation byte was there. Decoding
        // resumes at j, the first byte not consumed, so a character right after a broken sequence
        // is kept.
        out.push_back(j == i + 1 + static_cast<std::size_t>(extra) ? cp : 0xFFFD);
        i = j;
    }
    return out;
}

// ---------------------------------------------------------------------------------
// Atlas

GlyphAtlas::GlyphAtlas() : alpha_(static_cast<std::size_t>(kSide) * kSide, 0) {}

// Fills the atlas in rows, left to right and then downward; a row is as tall as its tallest glyph.
// A 10 by 12 glyph uses up 11 by 13 pixels, while the slot records only the 10 by 12. Space is
// never given back singly, only by Clear(). A false result leaves the slot untouched.
bool GlyphAtlas::Place(int width, int height, Slot& slot) {
    // One pixel of space around each glyph keeps linear filtering from bleeding.
    const int w = width + 1, h = height + 1;
    if (w > kSide || h > kSide) return false;
    if (penX_ + w > kSide) {
        penX_ = 0;
        penY_ += rowHeight_;
        rowHeight_ = 0;
    }
    if (penY_ + h > kSide) return false;
    slot = {penX_, penY_, width, height};
    penX_ += w;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

// The atlas holds one byte per pixel, so the width is also the byte count of a row. The source
// rows lie pitch bytes apart, which may be more than the width.
void GlyphAtlas::Write(const Slot& slot, const std::uint8_t* rows, int pitch) {
    for (int y = 0; y < slot.height; ++y) {
        std::memcpy(&alpha_[static_cast<std::size_t>(slot.y + y) * kSide + slot.x], rows + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(slot.width));
    }
    ++version_;
}

// Every slot handed out before this is void afterwards. The generation changes only here, whereas
// the version also changes with each written glyph, so the two tell "places are stale" from
// "pixels differ".
void GlyphAtlas::Clear() {
    std::fill(alpha_.begin(), alpha_.end(), 0);
    penX_ = penY_ = rowHeight_ = 0;
    ++generation_;
    ++version_;
}

// ---------------------------------------------------------------------------------
// Fonts

struct FontLibrary::Face {
    // File and index together identify a face, since one font collection file can hold several;
    // LoadFaces skips a pair it already has.
    std::string file;
    int index = 0;
    std::string language;  // the language whose Han forms it draws ("" for none)
    bool generic = false;   // the catch-all face
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    // The size last set on ft. Shaping and rendering share that one FreeType face, so both go
    // through SetPixels before using it.
    int pixels = 0;

    ~Face() {
        if (hb) hb_font_destroy(hb);  // lets go of the face too
    }
    void SetPixels(int px) {
        if (pixels == px) return;
        pixels = px;
        FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(px));
        // HarfBuzz keeps its own scale taken from the FreeType face; without this call it would go
        // on giving advances for the former size.
        hb_ft_font_changed(hb);
    }
    bool Has(char32_t c) const { return FT_Get_Char_Index(ft, c) != 0; }
};

struct FontLibrary::Shaped {
    // The glyph's index within its face, not a character; 0 is the face's "missing" glyph.
    unsigned glyph = 0;
    // Index, in the whole text given to ShapeRun, of the first character this glyph stands for.
    unsigned cluster = 0;
    float advance = 0, xOffset = 0, yOffset = 0;
};

namespace {

FT_Library Ft(void* p) { return static_cast<FT_Library>(p); }

// The families asked of fontconfig, in fallback order, with the language whose Han
// forms each one draws.
struct Wanted {
    const char* family;
    const char* fcLang;
    const char* language;
    bool generic = false;
};
// The order matters twice: it is the fallback order within each group that SetLanguage forms, and
// when two entries resolve to the same font file, the earlier one decides its language and generic
// flag.
constexpr Wanted kWanted[] = {
    {"Noto Sans", "en", ""},
    {"Noto Sans Arabic", "ar", "ar"},
    {"Noto Sans CJK JP", "ja", "ja"},
    {"Noto Sans CJK SC", "zh-cn", "zh-CN"},
    {"Noto Sans CJK TC", "zh-tw", "zh-TW"},
    {"Noto Sans CJK KR", "ko", "ko"},
    {"sans-serif", "en", "", true},
};

// Spaces a line may break at. A no-break space (French puts one before "!" and "?")
// is not one: it is drawn like any character.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces: a line may break between any two of their characters.
// Hangul is not among them: Korean is written with spaces and wraps between words.
bool BreaksAnywhere(char32_t c) {
    // Hangul syllables (U+AC00 to U+D7A3) lie between the first two ranges and so stay out. CJK
    // punctuation is inside the first range; NoLineStart and NoLineEnd restrict it afterwards.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters a line must not start with: closing brackets and punctuation, the
// iteration and prolonged-sound marks and the small kana (CJK line-breaking rules),
// which also keeps a Latin "!" or ")" by its word.
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kChars =
        U")]},.:;!?%\u00BB\u2019\u201D\u2026\u2025\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
        U"\u3019\u301B\u301E\u301F\u3005\u303B\u30FC\u309D\u309E\u30FD\u30FE\u30FB\u3041\u3043\u3045"
        U"\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3"
        U"\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D"
        U"\uFF60\uFF61\uFF63\uFF64\u060C\u061B\u061F";
    return kChars.find(c) != std::u32string_view::npos;
}

// Characters a line must not end with: opening brackets and quotes.
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view kChars =
        U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B"
        U"\uFF5B\uFF5F\uFF62";
    return kChars.find(c) != std::u32string_view::npos;
}

// Whether a line may break between `before` and `after`.
bool MayBreakBetween(char32_t before, char32_t after) {
    if (IsSpace(after)) return false;  // the break comes after the spaces
    // A break needs a space before it or a character of a spaceless script on either side: "a"
    // followed by a kanji may break, "a" followed by "b" may not.
    if (!IsSpace(before) && !BreaksAnywhere(before) && !BreaksAnywhere(after)) return false;
    // This holds after a space too: in "word !" the line does not break before the "!".
    return !NoLineStart(after) && !NoLineEnd(before);
}

// Characters that take the font of what surrounds them.
bool IsNeutral(char32_t c) {
    // The test c < 0x80 must come before isalnum, which is defined only for values that fit an
    // unsigned char. Letters and digits are not neutral; ASCII punctuation and the U+2000 block,
    // with its curly quotes and ellipsis, are.
    return IsSpace(c) || c == 0xA0 || (c < 0x80 && !std::isalnum(static_cast<int>(c))) ||
           (c >= 0x2000 && c <= 0x206F);
}

}  // namespace

// Sizes are worked out in the text's own units and scaled last. With font size 40, minimum 10 and
// scale 1.5, the text starts at 60 pixels and may shrink to 15, or less far if kLegibleTextSize is
// above 10.
TextStyle StyleOf(const Text& text, float pixelScale) {
    TextStyle style;
    const int size = std::max(text.fontSize(), 1);
    style.pixelSize = static_cast<float>(size) * pixelScale;
    style.alignment = text.alignment();
    style.bestFit = text.bestFit();
    // The lower limit is raised to the legible size but never above the font size, so a text set
    // smaller than that keeps its size instead of growing.
    const int floor = std::min(std::max(text.minSize(), kLegibleTextSize), size);
    style.minPixelSize = static_cast<float>(floor) * pixelScale;
    return style;
}

FontLibrary::FontLibrary(Log* log) : log_(log) {}

FontLibrary::~FontLibrary() {
    // The faces must go first: each holds a FreeType face that belongs to the library closed on
    // the next line.
    faces_.clear();
    if (ft_) FT_Done_FreeType(Ft(ft_));
}

void FontLibrary::SetLanguage(std::string_view code) {
    if (code == language_) return;
    language_ = std::string(code);
    // Until the faces are loaded there is nothing to order, so only the code is kept.
    if (!loaded_) return;
    // The faces stay; only the order changes: Latin and Arabic, then the language's
    // own CJK face, the other CJK faces, and the generic face last.
    chain_.clear();
    auto cjk = [](const Face& f) { return !f.generic && !f.language.empty() && f.language != "ar"; };
    // One pass per group, keeping load order inside a group. With all families present, "zh-TW"
    // gives Latin, Arabic, TC, JP, SC, KR, generic; a code such as "fr" matches no CJK face and
    // leaves those in load order. The order shows on screen because the CJK faces share Han code
    // points but draw them differently, and FaceFor takes the first face that has the character.
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            const Face& f = *faces_[i];
            const int group = f.generic ? 3 : !cjk(f) ? 0 : f.language == language_ ? 1 : 2;
            if (group == pass) chain_.push_back(static_cast<int>(i));
        }
    }
}

void FontLibrary::LoadFaces() {
    if (loaded_) return;
    // Set before the work, so a failed start is not tried again and its error is logged once.
    loaded_ = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        if (log_) log_->Error("text: FreeType could not start; texts are not drawn");
        return;
    }
    ft_ = lib;
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (const Wanted& w : kWanted) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(w.family));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(w.fcLang));
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
        // Fontconfig requires both substitutions before a match; they apply the configured aliases
        // and fill in the defaults.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Fontconfig returns the nearest font, not necessarily the family asked for, so several
        // entries may yield the same file.
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) continue;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to the match pattern, which is destroyed below, so it is copied.
            const std::string path = reinterpret_cast<const char*>(file);
            const bool known = std::any_of(faces_.begin(), faces_.end(),
                                           [&](const auto& f) { return f->file == path && f->index == index; });
            FT_Face face = nullptr;
            if (!known && FT_New_Face(lib, path.c_str(), index, &face) == 0) {
                auto f = std::make_unique<Face>();
                f->file = path;
                f->index = index;
                f->language = w.language;
                f->generic = w.generic;
                f->ft = face;
                // A size is set before the HarfBuzz font is made, because that font takes its
                // scale from the face; pixels records the same value to keep SetPixels right.
                FT_Set_Pixel_Sizes(face, 0, 16);
                f->pixels = 16;
                f->hb = hb_ft_font_create_referenced(face);
                FT_Done_Face(face);  // the HarfBuzz font holds its own reference
                faces_.push_back(std::move(f));
            }
        }
        FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    if (faces_.empty()) {
        if (log_) log_->Error("text: no font found through fontconfig; texts are not drawn");
        return;
    }
    const std::string lang = language_;
    language_.clear();
    SetLanguage(lang);
}

bool FontLibrary::HasFonts() {
    LoadFaces();
    return !faces_.empty();
}

// A neutral character stays with the previous face when that face has it, so a space or comma
// between Arabic words does not split the run. Others take the first face in the chain that has
// them. If none does, the previous face is kept, or the chain's first at the start of a paragraph,
// and the character comes out as glyph 0.
int FontLibrary::FaceFor(char32_t c, int previous) const {
    if (previous >= 0 && IsNeutral(c) && faces_[static_cast<std::size_t>(previous)]->Has(c)) return previous;
    for (int i : chain_) {
        if (faces_[static_cast<std::size_t>(i)]->Has(c)) return i;
    }
    return previous >= 0 ? previous : chain_.front();
}

std::vector<FontLibrary::Shaped> FontLibrary::ShapeRun(const std::u32string& text, std::size_t begin, std::size_t end,
                                                       int face, bool rtl, int pixels) {
    Face& f = *faces_[static_cast<std::size_t>(face)];
    f.SetPixels(pixels);
    hb_buffer_t* buf = hb_buffer_create();
    // The whole text is passed with the run marked inside it. HarfBuzz can then see the
    // neighbours, which Arabic letters need to join across a run's edge, and the clusters come out
    // as indices into the whole text, which LayoutAt relies on.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(begin), static_cast<int>(end - begin));
    // Set before guessing, which fills in only what is still unset: here the script and the
    // language.
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(f.hb, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    std::vector<Shaped> out(count);
    for (unsigned i = 0; i < count; ++i) {
        // Positions come in 64ths of a pixel: an advance of 832 is 13 pixels. Glyphs of a
        // right-to-left run are already in left-to-right visual order, so the caller can always
        // move its pen to the right.
        out[i] = {info[i].codepoint, info[i].cluster, pos[i].x_advance / 64.0f, pos[i].x_offset / 64.0f,
                  pos[i].y_offset / 64.0f};
    }
    hb_buffer_destroy(buf);
    return out;
}

// Gives the glyph's atlas slot, rendering it on first use, or null if it cannot be rendered or
// placed. The pointer leads into glyphs_, which a later call may clear, so the caller copies the
// slot at once. left and top are the offsets from the pen and the baseline to the bitmap's corner.
const GlyphAtlas::Slot* FontLibrary::Glyph(int face, unsigned glyph, int pixels, int& left, int& top) {
    const auto key = std::make_tuple(face, glyph, pixels);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        left = it->second.left;
        top = it->second.top;
        return &it->second.slot;
    }
    Face& f = *faces_[static_cast<std::size_t>(face)];
    f.SetPixels(pixels);
    if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return nullptr;
    const FT_GlyphSlot g = f.ft->glyph;
    const FT_Bitmap& bm = g->bitmap;
    GlyphEntry entry;
    entry.left = g->bitmap_left;
    entry.top = g->bitmap_top;
    // A glyph without pixels, such as a space, takes no room in the atlas but is still cached.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        if (!atlas_.Place(static_cast<int>(bm.width), static_cast<int>(bm.rows), entry.slot)) {
            // Atlas and cache are emptied together, since every cached slot would otherwise point
            // at pixels about to be overwritten. Slots already copied into a block under
            // construction go stale as well; Layout sees that by the generation.
            atlas_.Clear();
            glyphs_.clear();
            // In an empty atlas this fails only for a glyph that is larger than the atlas itself.
            if (!atlas_.Place(static_cast<int>(bm.width), static_cast<int>(bm.rows), entry.slot)) return nullptr;
        }
        // Copied right away: the bitmap lives in the face's single glyph slot, which the next load
        // overwrites.
        atlas_.Write(entry.slot, bm.buffer, bm.pitch);
    }
    entry.generation = atlas_.generation();
    left = entry.left;
    top = entry.top;
    return &glyphs_.emplace(key, entry).first->second.slot;
}

struct FontLibrary::Line {
    std::size_t begin = 0, end = 0;  // logical, trailing spaces left out
};

// Lays out the whole text at one size and says whether it fits. The block is filled in either
// case, so the last size tried can be used even when it overflows.
bool FontLibrary::LayoutAt(const std::u32string& all, const UiRect& rect, const TextStyle& style, int pixels,
                           TextBlock& out) {
    out = {};
    out.pixelSize = static_cast<float>(pixels);
    // Line height and ascent follow from the size alone, not from a font's own metrics, so lines
    // that mix faces stay evenly spaced. At 20 pixels a line is 26 high with its baseline 20 below
    // the top.
    const float lineHeight = std::round(static_cast<float>(pixels) * 1.3f);
    const float ascent = std::round(static_cast<float>(pixels) * 1.02f);
    // The alignment counts through a three by three grid, row by row: 5 is row 1, column 2, the
    // middle right.
    const int anchor = static_cast<int>(style.alignment);
    bool brokeWord = false;

    struct PlacedLine {
        std::vector<PlacedGlyph> glyphs;
        float width = 0;
        bool rtl = false;
    };
    std::vector<PlacedLine> placed;

    std::size_t start = 0;
    // The comparison includes the end of the text, so a final newline yields an empty last line:
    // "a\n" makes two lines.
    while (start <= all.size()) {
        std::size_t nl = all.find(U'\n', start);
        if (nl == std::u32string::npos) nl = all.size();
        const std::u32string para = all.substr(start, nl - start);
        const std::size_t n = para.size();

        // Direction of every character.
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        std::vector<FriBidiLevel> levels(n, 0);
        // Starts as undecided; FriBidi replaces it with the direction it finds in the paragraph.
        // An empty paragraph skips that and counts as left to right.
        FriBidiParType base = FRIBIDI_PAR_ON;
        if (n > 0) {
            const auto* chars = reinterpret_cast<const FriBidiChar*>(para.data());
            fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
            fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
            if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                                    levels.data()) == 0) {
                std::fill(levels.begin(), levels.end(), 0);  // out of memory: left to right
            }
        }
        const bool rtl = FRIBIDI_IS_RTL(base);
        std::vector<int> face(n, 0);
        int prev = -1;
        for (std::size_t i = 0; i < n; ++i) prev = face[i] = FaceFor(para[i], prev);

        // Runs of one level and one face, and the advance of every character.
        auto runs = [&](std::size_t a, std::size_t b) {
            // HarfBuzz shapes one font in one direction at a time, so a change of face or of level
            // ends a run.
            std::vector<std::pair<std::size_t, std::size_t>> r;
            for (std::size_t i = a; i < b;) {
                std::size_t j = i + 1;
                while (j < b && levels[j] == levels[i] && face[j] == face[i]) ++j;
                r.emplace_back(i, j);
                i = j;
            }
            return r;
        };
        std::vector<float> advance(n, 0.0f);
        for (auto [a, b] : runs(0, n)) {
            for (const Shaped& s : ShapeRun(para, a, b, face[a], levels[a] & 1, pixels)) {
                // Several glyphs of one cluster add up on its first character. A ligature puts its
                // whole advance there and leaves its other characters at 0.
                if (s.cluster < n) advance[s.cluster] += s.advance;
            }
        }

        // Greedy breaking.
        std::vector<Line> lines;
        std::size_t lineStart = 0;
        while (true) {
            float width = 0;
            std::size_t lastBreak = lineStart;
            std::size_t j = lineStart;
            for (; j < n; ++j) {
                // Remembers the latest place where a break is allowed; a later one overwrites an
                // earlier one, so the line takes in as much as it can.
                if (j > lineStart && MayBreakBetween(para[j - 1], para[j])) lastBreak = j;
                // Spaces may run past the edge because they are trimmed from the line's end, and
                // the first character is always accepted, so each line makes progress. With every
                // character 10 wide and a width of 45, "aa bb" stops at the second "b" (50), goes
                // back to the break at index 3 and gives "aa" and "bb".
                if (!IsSpace(para[j]) && j > lineStart && width + advance[j] > rect.width + 0.01f) break;
                width += advance[j];
            }
            std::size_t cut = j;
            if (j < n) {
                if (lastBreak > lineStart) {
                    cut = lastBreak;
                } else {
                    // No allowed break on this line, so it is cut in mid-word. This makes the size
                    // count as not fitting, and best fit goes on to a smaller one.
                    brokeWord = true;
                }
            }
            std::size_t end = cut;
            while (end > lineStart && IsSpace(para[end - 1])) --end;
            lines.push_back({lineStart, end});
            // Counted in decoded characters from the start of the whole text, not in bytes.
            out.lineStarts.push_back(start + lineStart);
            if (cut >= n) break;
            lineStart = cut;
            while (lineStart < n && IsSpace(para[lineStart])) ++lineStart;
            if (lineStart >= n) break;
        }

        for (const Line& line : lines) {
            PlacedLine pl;
            pl.rtl = rtl;
            // Visual order of the line's runs: reverse every sequence at or above each
            // odd level, highest first.
            auto order = runs(line.begin, line.end);
            int top = 0, lowestOdd = 1000;
            for (auto [a, b] : order) {
                top = std::max(top, static_cast<int>(levels[a]));
                if (levels[a] & 1) lowestOdd = std::min(lowestOdd, static_cast<int>(levels[a]));
            }
            // Runs A B C D with levels 0 1 2 1: level 2 reverses C alone, level 1 reverses B C D,
            // and the result is A D C B. Without an odd level, lowestOdd stays 1000 and nothing is
            // turned round.
            for (int level = top; level >= lowestOdd && level > 0; --level) {
                for (std::size_t i = 0; i < order.size();) {
                    if (levels[order[i].first] < level) {
                        ++i;
                        continue;
                    }
                    std::size_t j = i;
                    while (j < order.size() && levels[order[j].first] >= level) ++j;
                    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
                    i = j;
                }
            }
            float pen = 0;
            for (auto [a, b] : order) {
                // Shaped again with the line's own ends, as a break may fall inside a run measured
                // whole. The width used for alignment comes from this pass.
                for (const Shaped& s : ShapeRun(para, a, b, face[a], levels[a] & 1, pixels)) {
                    int left = 0, topBearing = 0;
                    // Counts characters for which the chosen face has no glyph; the face's
                    // substitute is still drawn.
                    if (s.glyph == 0) ++out.missing;
                    if (const GlyphAtlas::Slot* slot = Glyph(face[a], s.glyph, pixels, left, topBearing)) {
                        if (slot->width > 0) {
                            // y grows downward while FreeType's bearing and HarfBuzz's offset grow
                            // upward, hence the subtractions: with ascent 20 and bearing 14 the
                            // bitmap starts 6 below the line's top. Only the drawn position is
                            // rounded; the pen keeps its fraction, so rounding errors do not add
                            // up along the line.
                            pl.glyphs.push_back({std::round(pen + s.xOffset) + static_cast<float>(left),
                                                 ascent - std::round(s.yOffset) - static_cast<float>(topBearing), *slot});
                        }
                    }
                    pen += s.advance;
                }
            }
            pl.width = pen;
            placed.push_back(std::move(pl));
        }
        if (nl >= all.size()) break;
        start = nl + 1;
    }

    out.lines = static_cast<int>(placed.size());
    out.height = lineHeight * static_cast<float>(placed.size());
    const int row = anchor / 3;
    float y = rect.y;
    // Text taller than the rectangle gives a negative offset here and sticks out equally above and
    // below.
    if (row == 1) y = rect.y + (rect.height - out.height) * 0.5f;
    if (row == 2) y = rect.y + rect.height - out.height;
    y = std::round(y);
    for (PlacedLine& pl : placed) {
        int column = anchor % 3;
        // Left and right change places while the centre stays: column 0 becomes 2.
        if (pl.rtl && column != 1) column = 2 - column;  // a right-to-left paragraph starts at the right
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - pl.width) * 0.5f;
        if (column == 2) x = rect.x + rect.width - pl.width;
        x = std::round(x);
        out.width = std::max(out.width, pl.width);
        for (PlacedGlyph& g : pl.glyphs) {
            // Until here positions were relative to the line; adding whole numbers keeps the
            // glyphs on whole pixels.
            g.x += x;
            g.y += y;
            out.glyphs.push_back(g);
        }
        y += lineHeight;
    }
    // The width is tested as well as brokeWord because a single character wider than the rectangle
    // is accepted without breaking a word.
    out.fits = !brokeWord && out.height <= rect.height + 0.5f && out.width <= rect.width + 0.5f;
    return out.fits;
}

// Returns an untouched block when there is no font or no text. Without best fit the smallest size
// equals the largest, so exactly one size is tried.
TextBlock FontLibrary::Layout(std::string_view text, const UiRect& rect, const TextStyle& style) {
    TextBlock block;
    LoadFaces();
    if (faces_.empty() || text.empty()) return block;
    const std::u32string chars = DecodeUtf8(text);
    const int largest = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, 512);
    const int smallest = style.bestFit ? std::clamp(static_cast<int>(std::lround(style.minPixelSize)), 1, largest) : largest;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read before the search because trial sizes also put glyphs into the atlas, and any of
        // them may cause it to be cleared.
        const std::uint64_t generation = atlas_.generation();
        for (int px = largest; px >= smallest; --px) {
            // Stops at the first size that fits, which is the largest one, or at the smallest even
            // if the text overflows there.
            if (LayoutAt(chars, rect, style, px, block) || px == smallest) break;
        }
        // A full atlas was cleared part-way: the earlier glyphs' places are stale.
        if (atlas_.generation() == generation) break;
    }
    return block;
}

}  // namespace engine
