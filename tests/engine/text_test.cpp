// Text layout: wrapping, alignment, best fit, right-to-left order and font coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "engine/text.h"

namespace {

using engine::FontLibrary;
using engine::TextAnchor;
using engine::TextBlock;
using engine::TextStyle;
using engine::UiRect;

// One library for the whole suite: finding and opening the fonts is the slow part.
FontLibrary& Fonts() {
    // Function statics are destroyed in reverse order, so declaring the log first lets it outlive
    // the library that holds its address. The selected language is shared state too: a test that
    // switches it sets it back to "en" at its end.
    static engine::Log log;
    static FontLibrary fonts(&log);
    return fonts;
}

// Smallest x over the glyphs, in the same coordinates as the rect. A block without glyphs gives
// 1e9 here and -1e9 from Right.
float Left(const TextBlock& b) {
    float v = 1e9f;
    for (const auto& g : b.glyphs) v = std::min(v, g.x);
    return v;
}
// Measures to the edge of each glyph's bitmap and not to where the next glyph would start, so the
// result can fall a little short of the line's full advance.
float Right(const TextBlock& b) {
    float v = -1e9f;
    for (const auto& g : b.glyphs) v = std::max(v, g.x + static_cast<float>(g.slot.width));
    return v;
}

// The minimum of 8 matters only with best fit on; it is the size at which shrinking has to stop.
TextStyle Style(float px, TextAnchor a = TextAnchor::UpperLeft, bool bestFit = false) {
    TextStyle s;
    s.pixelSize = px;
    s.alignment = a;
    s.bestFit = bestFit;
    s.minPixelSize = 8;
    return s;
}

TEST(TextLayout, WrapsBetweenWordsWithinTheRectWidth) {
    ASSERT_TRUE(Fonts().HasFonts());
    // The origin is not zero, so a layout that ignored the offset would fail: glyphs must lie
    // between x = 10 and 10 + 120, with one pixel of tolerance on the right.
    const UiRect rect{10, 20, 120, 200};
    const TextBlock one = Fonts().Layout("one", rect, Style(20));
    const TextBlock many = Fonts().Layout("one two three four five six", rect, Style(20));
    EXPECT_EQ(one.lines, 1);
    EXPECT_GT(many.lines, 1);
    EXPECT_LE(Right(many), rect.x + rect.width + 1);
    EXPECT_GE(Left(many), rect.x);
    EXPECT_EQ(Fonts().Layout("a\nb\n\nc", rect, Style(20)).lines, 4) << "line breaks kept, empty lines too";
    EXPECT_EQ(many.missing, 0);
}

TEST(TextLayout, AlignsInTheRect) {
    ASSERT_TRUE(Fonts().HasFonts());
    const UiRect rect{0, 0, 300, 100};
    const TextBlock left = Fonts().Layout("Hello", rect, Style(20, TextAnchor::UpperLeft));
    const TextBlock centre = Fonts().Layout("Hello", rect, Style(20, TextAnchor::MiddleCenter));
    const TextBlock right = Fonts().Layout("Hello", rect, Style(20, TextAnchor::LowerRight));
    EXPECT_LT(Left(left), 5);
    // The middle of the ink should be at 300 / 2 = 150. The four pixels of tolerance allow for the
    // blank margin on either side of a letter.
    EXPECT_NEAR((Left(centre) + Right(centre)) / 2, 150, 4);
    EXPECT_NEAR(Right(right), 300, 4);
    // The same first letter is compared each time, so its own height cancels out and just the
    // vertical anchor makes the difference.
    EXPECT_LT(left.glyphs[0].y, centre.glyphs[0].y);
    EXPECT_LT(centre.glyphs[0].y, right.glyphs[0].y);
}

TEST(TextLayout, BestFitShrinksUntilTheTextFitsAndStopsAtTheMinimum) {
    ASSERT_TRUE(Fonts().HasFonts());
    const UiRect box{0, 0, 100, 40};
    const TextBlock fits = Fonts().Layout("Languages", box, Style(30, TextAnchor::MiddleCenter, true));
    EXPECT_LT(fits.pixelSize, 30);
    EXPECT_LE(fits.height, box.height);
    EXPECT_LE(Right(fits), box.width + 1);
    const TextBlock roomy = Fonts().Layout("OK", box, Style(20, TextAnchor::MiddleCenter, true));
    EXPECT_EQ(roomy.pixelSize, 20) << "a text that fits keeps its size";
    // 400 letters without a space cannot fit into 100 by 40 even at the smallest size, so the
    // search must end at 8 and still return a layout.
    const TextBlock floor = Fonts().Layout(std::string(400, 'x'), box, Style(30, TextAnchor::UpperLeft, true));
    EXPECT_EQ(floor.pixelSize, 8);
    // The text that had to shrink above keeps its 30 pixels when best fit is off, even though it
    // does not fit.
    const TextBlock off = Fonts().Layout("Languages", box, Style(30, TextAnchor::MiddleCenter, false));
    EXPECT_EQ(off.pixelSize, 30);
}

TEST(TextLayout, ScriptsWithoutSpacesBreakBetweenCharacters) {
    ASSERT_TRUE(Fonts().HasFonts());
    Fonts().SetLanguage("ja");
    // Fifteen characters about 20 pixels wide need some 300 pixels, so a width of 100 takes at
    // least three lines. Best fit is on to show that breaking between these characters does not
    // count as splitting a word, which would call for a smaller size.
    const TextBlock b = Fonts().Layout("脱出ゲームの遊び方を説明します", UiRect{0, 0, 100, 400}, Style(20, TextAnchor::UpperLeft, true));
    EXPECT_EQ(b.pixelSize, 20) << "no word was broken, so no need to shrink";
    EXPECT_GT(b.lines, 2);
    EXPECT_EQ(b.missing, 0);
    Fonts().SetLanguage("en");
}

// Swept over many widths, every break a layout makes follows its script's rules.
TEST(TextLayout, LineBreaksKeepEachScriptsRules) {
    ASSERT_TRUE(Fonts().HasFonts());
    struct Case {
        const char* language;
        const char* text;
        // What a line may not start with; with `onlyAfterSpaces`, a line starts only after a space.
        std::u32string noStart;
        bool onlyAfterSpaces;
    };
    const Case cases[] = {
        {"ja", "「鍵」を使ってください。次は、ボタンを押しっぱなしにします！", U"。、」！ッっ", false},
        {"zh-CN", "请点击按钮，然后按“确定”。完成了！", U"，。”！", false},
        {"zh-TW", "請點擊按鈕，然後按「確定」。", U"，。」", false},
        {"ko", "힌트 버튼을 누르면 다음 단계가 보입니다.", U".", true},
        {"fr", "Bravo\u00a0! Vous avez fini\u00a0? Oui\u00a0!", U"!?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Fonts().SetLanguage(c.language);
        const std::u32string chars = engine::DecodeUtf8(c.text);
        for (float width = 30; width < 400; width += 7) {
            const TextBlock b = Fonts().Layout(c.text, UiRect{0, 0, width, 1000}, Style(20));
            ASSERT_EQ(b.lineStarts.size(), static_cast<std::size_t>(b.lines));
            EXPECT_EQ(b.missing, 0);
            if (!b.fits) continue;  // a word wider than the line is cut where it must be
            for (std::size_t start : b.lineStarts) {
                if (start == 0) continue;
                ASSERT_LT(start, chars.size());
                EXPECT_EQ(c.noStart.find(chars[start]), std::u32string::npos) << "width " << width << " at " << start;
                EXPECT_EQ(std::u32string(U"「“（").find(chars[start - 1]), std::u32string::npos) << "width " << width;
                if (c.onlyAfterSpaces) {
                    EXPECT_EQ(chars[start - 1], U' ') << "width " << width << " at " << start;
                }
            }
        }
    }
    Fonts().SetLanguage("en");
}

// A Text widget's best fit stops at the legible size, or at its own size when set smaller.
TEST(TextLayout, BestFitOfAWidgetStopsAtTheLegibleSize) {
    struct Case {
        int fontSize, minSize;
        float floor;  // in canvas units
    };
    const Case cases[] = {
        {30, 10, engine::kLegibleTextSize},  // a lower minimum is raised
        {30, 24, 24},                        // a higher one stays
        {12, 10, 12},                        // a text set small does not shrink at all
    };
    for (const Case& c : cases) {
        engine::Text text;
        text.SetFontSize(c.fontSize);
        text.SetMinSize(c.minSize);
        const TextStyle style = engine::StyleOf(text, 1.5f);
        EXPECT_FLOAT_EQ(style.pixelSize, c.fontSize * 1.5f);
        EXPECT_FLOAT_EQ(style.minPixelSize, c.floor * 1.5f) << c.fontSize << "/" << c.minSize;
    }
    // Too long for its box even at the floor: it keeps the floor and wraps, and says it does not fit.
    ASSERT_TRUE(Fonts().HasFonts());
    engine::Text big;
    big.SetFontSize(30);
    const TextBlock b = Fonts().Layout(std::string(200, 'x') + " end", UiRect{0, 0, 100, 30}, engine::StyleOf(big, 1.0f));
    EXPECT_EQ(b.pixelSize, engine::kLegibleTextSize);
    EXPECT_FALSE(b.fits);
}

TEST(TextLayout, ArabicIsShapedAndStartsAtTheRight) {
    ASSERT_TRUE(Fonts().HasFonts());
    const UiRect rect{0, 0, 400, 50};
    // Lam and alef join into one glyph.
    EXPECT_EQ(Fonts().Layout("لا", rect, Style(20)).glyphs.size(), 1u);
    // The left anchor is requested on purpose: for a right-to-left paragraph it means the side
    // where reading begins, so the ink must reach the right edge at 400.
    const TextBlock ar = Fonts().Layout("اللغة", rect, Style(20, TextAnchor::UpperLeft));
    EXPECT_NEAR(Right(ar), 400, 4) << "a right-to-left paragraph begins at the right";
    EXPECT_EQ(ar.missing, 0);
}

TEST(GlyphAtlas, PacksInRowsAndStartsAgainWhenFull) {
    engine::GlyphAtlas atlas;
    engine::GlyphAtlas::Slot slot;
    // An oversized glyph is refused even by an empty atlas, so clearing and trying again would not
    // help a caller.
    EXPECT_FALSE(atlas.Place(engine::GlyphAtlas::kSide + 1, 4, slot)) << "never fits";
    int placed = 0;
    while (atlas.Place(200, 200, slot)) {
        EXPECT_LE(slot.x + slot.width, engine::GlyphAtlas::kSide);
        EXPECT_LE(slot.y + slot.height, engine::GlyphAtlas::kSide);
        ++placed;
    }
    // The count depends on kSide: five cells of 201 pixels take 1005, and a sixth would need at
    // least 1200. An atlas of another size needs another number here.
    EXPECT_EQ(placed, 25);  // five rows of five, a pixel of space around each
    // The generation tells holders of slots whether their coordinates still apply; clearing must
    // raise it, since the space is handed out again from the corner.
    const auto generation = atlas.generation();
    atlas.Clear();
    EXPECT_GT(atlas.generation(), generation);
    ASSERT_TRUE(atlas.Place(200, 200, slot));
    EXPECT_EQ(slot.x, 0);
    EXPECT_EQ(slot.y, 0);
}

// Big glyphs fill the atlas; a layout that ran into a full atlas is redone, so every
// glyph it gives lies in the atlas as it is now.
TEST(TextLayout, GlyphsStayValidWhenTheAtlasFillsUp) {
    ASSERT_TRUE(Fonts().HasFonts());
    Fonts().SetLanguage("ja");
    const auto before = Fonts().atlas().generation();
    engine::TextBlock last;
    // Each pass asks for larger glyphs, from 120 up to 197 pixels, so that they need new room. The
    // loop stops at the first generation change, which leaves in last the very layout during which
    // the atlas filled up.
    for (int px = 120; px < 200 && Fonts().atlas().generation() == before; px += 7) {
        last = Fonts().Layout("脱出遊戯言語設定音楽効果説明", UiRect{0, 0, 4000, 400}, Style(static_cast<float>(px)));
    }
    EXPECT_GT(Fonts().atlas().generation(), before) << "the atlas never filled";
    const auto& alpha = Fonts().atlas().alpha();
    for (const auto& g : last.glyphs) {
        int ink = 0;
        for (int y = 0; y < g.slot.height; ++y) {
            for (int x = 0; x < g.slot.width; ++x) {
                // The alpha plane is stored row by row, kSide values to a row. For a slot at (10,
                // 5), the pixel at x = 3, y = 2 is found at 7 * kSide + 13.
                ink += alpha[static_cast<std::size_t>(g.slot.y + y) * engine::GlyphAtlas::kSide + g.slot.x + x] > 0;
            }
        }
        // The text has no spaces, so every glyph must show ink. A slot left over from before the
        // atlas was cleared could point at an empty area and count 0.
        EXPECT_GT(ink, 0) << "a glyph's slot is empty";
    }
    Fonts().SetLanguage("en");
}

// Every term shows in its own language with no character missing from the fonts.
TEST(TextLayout, EveryTermHasItsGlyphs) {
    ASSERT_TRUE(Fonts().HasFonts());
    std::ifstream in(std::string(ESCAPE_RESOURCES_DIR) + "/Locale/terms.json");
    ASSERT_TRUE(in);
    const nlohmann::json terms = nlohmann::json::parse(in).at("terms");
    int checked = 0;
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        const std::string& term = it.key();
        // Terms are nested objects: the outer key is the term, the inner keys are language codes
        // and the inner values the texts.
        for (auto lt = it->begin(); lt != it->end(); ++lt) {
            const std::string& code = lt.key();
            const nlohmann::json& text = *lt;
            if (!text.is_string()) continue;
            // The language is switched before each layout so that a text is tested under the
            // setting it would be shown with.
            Fonts().SetLanguage(code);
            const TextBlock b = Fonts().Layout(text.get<std::string>(), UiRect{0, 0, 400, 400}, Style(16));
            EXPECT_EQ(b.missing, 0) << term << " in " << code << ": " << text.get<std::string>();
            ++checked;
        }
    }
    Fonts().SetLanguage("en");
    // Guards against an empty pass: if the file held no texts, or held them in another shape, the
    // loops would check nothing and the test would still succeed.
    EXPECT_GT(checked, 100);
}

}  // namespace
