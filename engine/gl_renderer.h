#pragma once
// The one renderer of the game, for the window and for captures alike, with OpenGL's
// fixed pipeline (2.1 compatibility): the room as the main camera sees it and, over
// it, what any other active camera sees (an item's close-up), every active mesh
// renderer as its primitive in its material colour under one light; then the UI in
// draw order: sprites and pictures as textured quads, texts through the font
// library's glyph atlas, flat boxes for graphics without a picture, each clipped by
// the scroll views and masks above it. Needs its GL context current for its whole life.
//
// A screen capture is the same frame drawn at the screen's own size into a
// framebuffer of the renderer's and read back. Where there is no window the capture
// service makes a context of its own without a display on first use, so programs
// and tests that never capture never start GL.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/image.h"
#include "engine/text.h"

namespace engine {

class World;
class Framebuffer;
class OffscreenContext;
class Text;
class Camera;

// A rectangle of target pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Renderer {
public:
    Renderer(std::string resourcesRoot, Log* log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The whole frame into the bound target of `target` pixels: black, then the game's
    // screen drawn into `view` (inside the target).
    void Draw(World& world, glm::ivec2 target, const PixelRect& view);
    // The frame at the screen's size, read back; nullopt with the reason when the
    // framebuffer cannot be made.
    std::optional<Picture> Capture(World& world, std::string& error);

    FontLibrary& fonts() { return fonts_; }

private:
    struct Mesh {
        std::vector<float> positions;  // x, y, z per vertex, three vertices a triangle
        std::vector<float> normals;
        std::vector<float> texCoords;  // u, v per vertex; empty where no picture is laid on
    };
    struct RawTexture {
        std::weak_ptr<const Picture> picture;
        unsigned id = 0;
    };
    struct CachedText {
        TextBlock block;
        std::uint64_t generation = 0;
    };
    void DrawRoom(World& world);
    // headLight: the light comes from over the viewer's shoulder instead of being fixed
    // in the world, so that what a close-up camera looks at is lit from its side.
    void DrawView(World& world, const Camera& camera, bool headLight);
    void DrawUi(World& world, glm::ivec2 target, const PixelRect& view);
    unsigned SpriteTexture(World& world, const std::string& name);
    unsigned RawTextureOf(const std::shared_ptr<const Picture>& picture);
    void DrawText(const Text& text, const UiRect& rect, float pixelScale, float alpha);
    void SyncAtlas();

    std::string root_;
    Log* log_;
    std::vector<Mesh> meshes_;  // by PrimitiveType
    std::unordered_map<std::string, unsigned> sprites_;  // 0: no picture
    std::map<const Picture*, RawTexture> raw_;
    FontLibrary fonts_;
    std::unordered_map<std::string, CachedText> texts_;
    unsigned atlasTexture_ = 0;
    std::uint64_t atlasVersion_ = ~0ull;
    std::unique_ptr<Framebuffer> capture_;
};

// What the photo note and the driver's snapshot take pictures with.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The screen as the player sees it, or nullopt with the reason.
    virtual std::optional<Picture> Capture(World& world, std::string& error) = 0;
};

// Captures through a renderer that lives elsewhere (the window's).
class RendererCapture : public ScreenCapture {
public:
    explicit RendererCapture(Renderer& renderer) : renderer_(renderer) {}
    std::optional<Picture> Capture(World& world, std::string& error) override {
        return renderer_.Capture(world, error);
    }

private:
    Renderer& renderer_;
};

// Captures with a context of its own, made on the first capture. When no context can
// be had, every capture says why (the same reason each time, tried once).
class OffscreenCapture : public ScreenCapture {
public:
    OffscreenCapture();
    ~OffscreenCapture() override;
    std::optional<Picture> Capture(World& world, std::string& error) override;

private:
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::string failure_;
    bool tried_ = false;
};

}  // namespace engine
