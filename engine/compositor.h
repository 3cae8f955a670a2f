#pragma once
// A software compositor for captures: draws what the UI shows now at the screen size,
// over a flat background, into a picture. It is meant for tests, tools and the photo
// note's snapshots, not for looks:
// - an Image draws "<resources>/Sprites/<name>.png" stretched to its rect (nearest
//   texel) when that file exists, else a flat box; tinted by its colour either way;
// - a RawImage draws its texture the same way (a box without one);
// - a Text draws with a built-in 5x7 bitmap font (letters in capitals; any character
//   the font lacks, such as CJK, as a hollow box), wrapped at its rect's width,
//   aligned in it and clipped to it;
// - canvas group alpha multiplies, scroll views and rect masks clip.
// The 3D view is not drawn: the background is the main camera's background colour,
// black without a main camera, or the colour the caller names. A named colour with
// alpha 0 leaves the picture transparent where nothing is drawn, its colours then
// premultiplied by their alpha, to lay the UI over a 3D view drawn elsewhere.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/color.h"
#include "engine/image.h"

namespace engine {

class World;

struct CompositeOptions {
    std::optional<Color> background;
};

class Compositor {
public:
    explicit Compositor(std::string resourcesRoot);

    Picture Compose(World& world, const CompositeOptions& options = {});
    // A sprite's picture, or nullptr when it has no file or the file is broken (then one
    // error line). Each name is read once.
    const Picture* Sprite(World& world, const std::string& name);
    void ClearCache() { sprites_.clear(); }

private:
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<const Picture>> sprites_;
};

// Writes the picture as a PNG file; false with the reason in `error`.
bool SavePng(const Picture& picture, const std::string& path, std::string& error);

namespace font {
// The 5x7 glyph for a character: seven rows, bit 4 the leftmost column.
const unsigned char* Glyph(char32_t c);
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = 6;     // glyph plus a column of space
constexpr int kLineHeight = 8;  // glyph plus a row of space
}  // namespace font

}  // namespace engine
