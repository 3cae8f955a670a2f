/*
 * Turns a World into pixels with fixed-function OpenGL. Draw clears the target, sets viewport and
 * scissor, then runs DrawRoom, which calls DrawView once per camera, and DrawUi on top; Capture
 * wraps Draw in a framebuffer. Meshes are built once in the constructor and indexed by primitive,
 * while textures, text layouts and the glyph atlas are filled on demand, with texture 0 meaning
 * none. The passes share GL state, so each sets what it needs and switches off what the next must
 * not inherit. OffscreenCapture puts a lazily made context around the same Renderer.
 */
#include "engine/gl_renderer.h"

// Has to stand before the GL headers: it makes glext.h declare newer entry points such as
// glGenerateMipmap as ordinary functions.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gl_context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Steps around the Y axis for every round shape, so 15 degrees each. More steps give smoother
// outlines at a proportional cost in vertices.
constexpr int kSegments = 24;

// One point of an outline that Lathe turns about Y. The normal is stored rather than derived, so
// one position can appear twice with different normals: the cylinder's rim at (0.5, -1) faces down
// for the cap and outwards for the side, which keeps the edge sharp.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (outwards, up)
};

// Grows both arrays in step, so a normal sits at the same index as its vertex. Vertices are not
// shared between triangles, which is what lets DrawView use glDrawArrays without an index list.
void AddTriangle(std::vector<float>& pos, std::vector<float>& nor, const glm::vec3 (&p)[3], const glm::vec3 (&n)[3]) {
    for (int i = 0; i < 3; ++i) {
        pos.insert(pos.end(), {p[i].x, p[i].y, p[i].z});
        nor.insert(nor.end(), {n[i].x, n[i].y, n[i].z});
    }
}

// A surface of revolution about Y through the profile's points, bottom to top.
void Lathe(std::vector<float>& pos, std::vector<float>& nor, const std::vector<ProfilePoint>& profile) {
    auto at = [](const ProfilePoint& p, int segment) {
        const float a = 2.0f * kPi * static_cast<float>(segment) / kSegments;
        const float c = std::cos(a), s = std::sin(a);
        return std::pair{glm::vec3(p.radius * c, p.y, p.radius * s), glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * s)};
    };
    // Each pair of neighbouring points makes one band of 24 four-sided patches, two triangles
    // apiece. A profile of fewer than two points yields nothing. Where the radius is 0, at a pole
    // or a cap's centre, one triangle of each patch has no area and draws nothing.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int s = 0; s < kSegments; ++s) {
            const auto [a, na] = at(profile[i], s);
            const auto [b, nb] = at(profile[i], s + 1);
            const auto [c, nc] = at(profile[i + 1], s + 1);
            const auto [d, nd] = at(profile[i + 1], s);
            AddTriangle(pos, nor, {a, b, c}, {na, nb, nc});
            AddTriangle(pos, nor, {a, c, d}, {na, nc, nd});
        }
    }
}

// Half a sphere of radius 0.5 about (0, centreY, 0), the upper or the lower one, bottom to top.
void Hemisphere(std::vector<ProfilePoint>& out, float centreY, bool upper) {
    constexpr int kRings = 8;
    for (int i = 0; i <= kRings; ++i) {
        const float t = static_cast<float>(i) / kRings;
        // The latitude runs from -90 to 0 degrees for the lower half and from 0 to 90 for the
        // upper. For the lower half, i = 4 gives -45 degrees: radius about 0.354 and y about 0.354
        // below the centre. On a sphere the direction from the centre is also the normal, so n
        // serves both.
        const float lat = upper ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
        const glm::vec2 n(std::cos(lat), std::sin(lat));
        out.push_back({0.5f * n.x, centreY + 0.5f * n.y, n});
    }
}

// u and v are half-extents, so the sides are twice their lengths. The normal is u x v: swapping
// the two turns the face round, and that is how the callers choose which way it looks.
void Quad(std::vector<float>& pos, std::vector<float>& nor, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    const glm::vec3 a = centre - u - v, b = centre + u - v, c = centre + u + v, d = centre - u + v;
    AddTriangle(pos, nor, {a, b, c}, {n, n, n});
    AddTriangle(pos, nor, {a, c, d}, {n, n, n});
}

// Unit-sized primitives: a cube of side 1, a sphere of diameter 1, a capsule and a
// cylinder of diameter 1 and height 2 along Y, a 10 x 10 plane facing up and a 1 x 1
// quad facing -Z (towards a camera that looks along +Z), all about the origin.
std::vector<float> BuildMesh(PrimitiveType type, std::vector<float>& normals) {
    std::vector<float> pos;
    std::vector<ProfilePoint> profile;
    switch (type) {
        case PrimitiveType::None:
            break;
        case PrimitiveType::Cube: {
            const glm::vec3 axes[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
            for (int a = 0; a < 3; ++a) {
                const glm::vec3& n = axes[a];
                const glm::vec3& u = axes[(a + 1) % 3];
                const glm::vec3& v = axes[(a + 2) % 3];
                // The axes go round in cyclic order, so u x v points along +n; the opposite face
                // swaps them to point along -n. For a = 0, Y x Z gives +X and Z x Y gives -X.
                Quad(pos, normals, n, u, v);
                Quad(pos, normals, -n, v, u);
            }
            break;
        }
        case PrimitiveType::Sphere:
            Hemisphere(profile, 0.0f, false);
            // Both halves contain the ring at latitude 0. Keeping it twice would add a band of
            // zero height; without it the profile has 8 + 9 = 17 points and 16 bands.
            profile.pop_back();  // the equator once
            Hemisphere(profile, 0.0f, true);
            Lathe(pos, normals, profile);
            break;
        case PrimitiveType::Capsule:
            Hemisphere(profile, -0.5f, false);
            // Here the two equators lie apart, at y = -0.5 and y = 0.5, so both stay: the band
            // Lathe spans between them is the capsule's straight wall.
            Hemisphere(profile, 0.5f, true);
            Lathe(pos, normals, profile);
            break;
        case PrimitiveType::Cylinder:
            // Bottom cap, side and top cap are separate surfaces, so the normals are not blended
            // across the rims.
            Lathe(pos, normals, {{0.0f, -1.0f, {0, -1}}, {0.5f, -1.0f, {0, -1}}});
            Lathe(pos, normals, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}});
            Lathe(pos, normals, {{0.5f, 1.0f, {0, 1}}, {0.0f, 1.0f, {0, 1}}});
            break;
        case PrimitiveType::Plane:
            Quad(pos, normals, {0, 0, 0}, {0, 0, 5.0f}, {5.0f, 0, 0});
            break;
        case PrimitiveType::Quad:
            Quad(pos, normals, {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0});
            break;
    }
    return pos;
}

// Texture coordinates of a mesh's vertices, for the primitives a material's picture is
// laid on: the quad shows it upright and unmirrored to a camera looking along +Z (the
// picture's top row at +Y, its left column at -X). Other primitives draw flat.
std::vector<float> BuildTexCoords(PrimitiveType type, const std::vector<float>& pos) {
    std::vector<float> uv;
    if (type != PrimitiveType::Quad) return uv;
    // Positions run from -0.5 to 0.5. The corner (-0.5, 0.5) maps to (0, 0), the first texel of
    // the first row, and (0.5, -0.5) maps to (1, 1).
    for (std::size_t i = 0; i + 2 < pos.size(); i += 3) uv.insert(uv.end(), {pos[i] + 0.5f, 0.5f - pos[i + 1]});
    return uv;
}

// The constructor builds meshes_ in this order and DrawView indexes it by the enumerator's value,
// so the order here must match those values.
constexpr PrimitiveType kAllPrimitives[] = {
    PrimitiveType::None,     PrimitiveType::Cube,  PrimitiveType::Sphere,
    PrimitiveType::Capsule,  PrimitiveType::Cylinder, PrimitiveType::Plane,
    PrimitiveType::Quad,
};

// The first active, enabled sky and light settings, without making one (as
// RenderSettings::Of would) from inside a draw.
const RenderSettings* FindRenderSettings(World& world) {
    // The first match in root order wins. When there is none the result is null and DrawView falls
    // back to a grey ambient of 0.2.
    for (Object* root : world.Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* s : root->GetComponentsInChildren<RenderSettings>()) {
            if (s->enabled() && !s->IsDestroyed()) return s;
        }
    }
    return nullptr;
}

// The name becomes part of a path below the Sprites folder. Subfolders such as "ui/dial" pass; an
// empty name, a leading slash, a backslash or two dots in a row do not, so "a..b" is refused too.
bool SafeSpriteName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
           name.find('\\') == std::string::npos;
}

// Uploads RGBA pixels and returns the new texture, which stays bound and belongs to the caller.
// With `mipmaps` false the minifying filter must be plain GL_LINEAR, because GL's default filter
// expects mipmaps and a texture lacking them would not be sampled.
unsigned MakeTexture(const Picture& pic, bool mipmaps) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic.rgba.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

// Emits four corners and belongs between glBegin(GL_QUADS) and glEnd. v0 goes with y0, the upper
// edge under DrawUi's projection, so a picture's first row lands on top.
void Quad2D(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    glTexCoord2f(u0, v0);
    glVertex2f(x0, y0);
    glTexCoord2f(u1, v0);
    glVertex2f(x1, y0);
    glTexCoord2f(u1, v1);
    glVertex2f(x1, y1);
    glTexCoord2f(u0, v1);
    glVertex2f(x0, y1);
}

}  // namespace

// The GL context must already be current, as a texture is made here. The atlas texture gets its
// filters now but no image until SyncAtlas first runs.
Renderer::Renderer(std::string resourcesRoot, Log* log) : root_(std::move(resourcesRoot)), log_(log), fonts_(log) {
    for (PrimitiveType type : kAllPrimitives) {
        Mesh mesh;
        mesh.positions = BuildMesh(type, mesh.normals);
        mesh.texCoords = BuildTexCoords(type, mesh.positions);
        meshes_.push_back(std::move(mesh));
    }
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Renderer::~Renderer() {
    capture_.reset();
    glDeleteTextures(1, &atlasTexture_);
    for (auto& [name, id] : sprites_) {
        // Names whose picture could not be loaded are kept with 0 and have no texture to delete.
        if (id) glDeleteTextures(1, &id);
    }
    for (auto& [key, tex] : raw_) glDeleteTextures(1, &tex.id);
}

void Renderer::Draw(World& world, glm::ivec2 target, const PixelRect& view) {
    // glClear obeys the scissor box, so the test must be off for the black to reach the whole
    // target, including any bars around the view.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target.x, target.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (view.width <= 0 || view.height <= 0) return;

    // GL counts the viewport from the bottom-left.
    const int glY = target.y - view.y - view.height;
    glViewport(view.x, glY, view.width, view.height);
    glScissor(view.x, glY, view.width, view.height);
    // Stays on during both passes: it confines DrawRoom's clears to the view, where the viewport
    // alone would not limit them.
    glEnable(GL_SCISSOR_TEST);
    DrawRoom(world);
    DrawUi(world, target, view);
    glDisable(GL_SCISSOR_TEST);
}

std::optional<Picture> Renderer::Capture(World& world, std::string& error) {
    const ScreenSize& screen = world.services().screen;
    // The framebuffer is kept between captures and remade only when the screen size changes. The
    // old one is released first, and after a failure capture_ stays null, so the next call tries
    // again.
    if (!capture_ || capture_->width() != screen.width || capture_->height() != screen.height) {
        capture_.reset();
        capture_ = Framebuffer::Create(screen.width, screen.height, error);
        if (!capture_) return std::nullopt;
    }
    capture_->Bind();
    Draw(world, {screen.width, screen.height}, {0, 0, screen.width, screen.height});
    glFinish();
    Picture pic = capture_->ReadPixels();
    Framebuffer::Unbind();
    return pic;
}

unsigned Renderer::SpriteTexture(World& world, const std::string& name) {
    // Failures are remembered as 0 as well, so a bad name is logged once rather than every frame.
    // A file put there later is not picked up by this renderer.
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    unsigned id = 0;
    const std::string path = root_ + "/Sprites/" + name + ".png";
    std::error_code ec;
    if (!SafeSpriteName(name)) {
        world.log().Warning("sprite \"" + name + "\" is not a usable name; drawn as a flat box");
    } else if (!std::filesystem::is_regular_file(path, ec)) {
        world.log().Warning("sprite \"" + name + "\" is missing (" + path + "); drawn as a flat box");
    } else if (PictureResult r = LoadPictureFile(path)) {
        id = MakeTexture(*r.picture, true);
    } else {
        world.log().Error("sprite \"" + name + "\" unreadable: " + r.error + " (" + path + ")");
    }
    sprites_.emplace(name, id);
    return id;
}

unsigned Renderer::RawTextureOf(const std::shared_ptr<const Picture>& picture) {
    if (!picture || picture->Empty() || !picture->IsValid()) return 0;
    auto it = raw_.find(picture.get());
    // The key is an address, and an address can be reused after its picture is freed. The weak
    // pointer tells whether the entry still means this very picture; once that one is gone, lock()
    // gives null and cannot match.
    if (it != raw_.end() && it->second.picture.lock() == picture) return it->second.id;
    if (it != raw_.end()) {
        // Another picture now lives where a freed one did.
        glDeleteTextures(1, &it->second.id);
        raw_.erase(it);
    }
    const unsigned id = MakeTexture(*picture, false);
    raw_.emplace(picture.get(), RawTexture{picture, id});
    return id;
}

void Renderer::SyncAtlas() {
    const GlyphAtlas& atlas = fonts_.atlas();
    // Uploads only when the atlas has changed since the last upload. atlasVersion_ starts at the
    // largest value so that the first comparison normally differs.
    if (atlas.version() == atlasVersion_) return;
    atlasVersion_ = atlas.version();
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows are one byte per texel and tightly packed. GL's default alignment of 4 would skip bytes
    // after any row whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, GlyphAtlas::kSide, GlyphAtlas::kSide, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 atlas.alpha().data());
}

void Renderer::DrawText(const Text& text, const UiRect& rect, float pixelScale, float alpha) {
    const std::string content = text.text();
    if (content.empty() || rect.Empty()) return;
    const TextStyle style = StyleOf(text, pixelScale);
    char key[160];
    // The key holds what goes into the layout: content, rectangle and style, the numbers rounded
    // to two decimals. Colour and alpha are left out because they are applied at draw time, so a
    // fading text keeps its cached layout.
    std::snprintf(key, sizeof key, "|%.2f|%.2f|%.2f|%.2f|%.2f|%d|%d|%.2f", rect.x, rect.y, rect.width, rect.height,
                  style.pixelSize, static_cast<int>(style.alignment), style.bestFit ? 1 : 0, style.minPixelSize);
    const std::string cacheKey = content + key;
    auto it = texts_.find(cacheKey);
    // A cached block points at glyph slots in the atlas, so one from another generation is laid
    // out again.
    if (it == texts_.end() || it->second.generation != fonts_.atlas().generation()) {
        // Bounds the cache: a miss with more than 512 entries empties it. That invalidates `it`,
        // which is set afresh two lines below.
        if (texts_.size() > 512) texts_.clear();
        TextBlock block = fonts_.Layout(content, rect, style);
        it = texts_.insert_or_assign(cacheKey, CachedText{std::move(block), fonts_.atlas().generation()}).first;
    }
    const TextBlock& block = it->second.block;
    if (block.glyphs.empty()) return;
    // Has to follow Layout and precede glBegin: glyphs new to the atlas must reach the texture
    // before they are drawn, and GL allows no upload inside glBegin and glEnd.
    SyncAtlas();
    const Color& c = text.color();
    // The atlas texture holds alpha only, so under GL_MODULATE the colour comes from here and the
    // glyph scales just the opacity.
    glColor4f(c.r, c.g, c.b, c.a * alpha);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    const float side = static_cast<float>(GlyphAtlas::kSide);
    glBegin(GL_QUADS);
    for (const PlacedGlyph& g : block.glyphs) {
        const auto& s = g.slot;
        // One atlas texel covers one screen pixel. Dividing the slot's edges by the atlas side
        // turns texels into the 0 to 1 range GL samples in.
        Quad2D(g.x, g.y, g.x + static_cast<float>(s.width), g.y + static_cast<float>(s.height),
               static_cast<float>(s.x) / side, static_cast<float>(s.y) / side,
               static_cast<float>(s.x + s.width) / side, static_cast<float>(s.y + s.height) / side);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void Renderer::DrawUi(World& world, glm::ivec2 target, const PixelRect& view) {
    const ScreenSize& screen = world.services().screen;
    if (screen.width <= 0 || screen.height <= 0) return;
    if (const auto* loc = world.services().locale.get()) fonts_.SetLanguage(loc->CurrentLanguage());
    // glOrtho lets the vertices stay in screen pixels, but the scissor box is counted in target
    // pixels and has to be scaled by hand with these factors.
    const float sx = static_cast<float>(view.width) / static_cast<float>(screen.width);
    const float sy = static_cast<float>(view.height) / static_cast<float>(screen.height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, screen.width, screen.height, 0, -1, 1);  // screen pixels, top-left origin
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Without a depth test the draw list's order decides: later items cover earlier ones and the
    // room.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque. Alpha 0.5 over 1 gives
    // 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    for (const ui::DrawItem& item : ui::DrawList(world)) {
        const UiRect screenRect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        const UiRect visible = item.rect.Intersect(item.clip).Intersect(screenRect);
        // Skips items outside their clip or the screen before any texture is looked up, so a
        // sprite is first loaded when some of it is visible.
        if (visible.Empty()) continue;
        // The visible part in target pixels, GL's rows from the bottom.
        const int x0 = view.x + static_cast<int>(std::floor(visible.x * sx));
        // The box is rounded outwards so that partly covered edge pixels survive. With a scale of
        // 0.5 and a view at 0, an item at x = 101 and 10 wide spans 50.5 to 55.5 and gets pixels
        // 50 up to 56.
        const int x1 = view.x + static_cast<int>(std::ceil((visible.x + visible.width) * sx));
        const int y0 = view.y + static_cast<int>(std::floor(visible.y * sy));
        const int y1 = view.y + static_cast<int>(std::ceil((visible.y + visible.height) * sy));
        glScissor(x0, target.y - y1, x1 - x0, y1 - y0);

        const UiRect& r = item.rect;
        unsigned texture = 0;
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            DrawText(*text, r, item.pixelScale, item.alpha);
            continue;
        } else if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            if (!image->sprite().empty()) texture = SpriteTexture(world, image->sprite());
        } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
            texture = RawTextureOf(raw->texture());
        }
        const Color& c = item.graphic->color();
        glColor4f(c.r, c.g, c.b, c.a * item.alpha);
        if (texture) {
            glDisable(GL_LIGHTING);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        // A turned picture (a dial, an arrow) turns about its centre: a positive angle is
        // counter-clockwise on the screen, whose rows run down.
        const float angle = std::fmod(item.angle, 360.0f);
        if (angle != 0.0f) {
            glPushMatrix();
            // GL applies the last of these calls to the vertices first: centre to the origin,
            // turn, then back.
            glTranslatef(r.x + r.width / 2, r.y + r.height / 2, 0.0f);
            glRotatef(-angle, 0.0f, 0.0f, 1.0f);
            glTranslatef(-(r.x + r.width / 2), -(r.y + r.height / 2), 0.0f);
        }
        glBegin(GL_QUADS);
        Quad2D(r.x, r.y, r.x + r.width, r.y + r.height);
        glEnd();
        if (angle != 0.0f) glPopMatrix();
        if (texture) glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    // The items narrowed the scissor box one by one; this restores the whole view.
    glScissor(view.x, target.y - view.y - view.height, view.width, view.height);

    // Textures of pictures nobody holds any more.
    for (auto it = raw_.begin(); it != raw_.end();) {
        // The cache holds weak pointers, so it never keeps a picture alive. An entry whose last
        // owner has let go is dropped here, at the end of a UI pass.
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = raw_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::DrawRoom(World& world) {
    const Camera* main = Camera::Main(world);
    const Color bg = main ? main->backgroundColor() : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // The scissor set by Draw limits this to the view. Without a main camera the view stays black
    // under whatever the other cameras and the UI draw.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (main) DrawView(world, *main, false);
    // Every other active camera (an item's close-up, the telescope) looks at its own
    // corner of the world and draws over the room's view, on a fresh depth.
    for (Object* root : world.Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (const Camera* c : root->GetComponentsInChildren<Camera>()) {
            if (c == main || !c->enabled() || c->IsDestroyed()) continue;
            // Clears depth but not colour: the room stays visible behind, yet its depths cannot
            // hide the close-up's meshes.
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawView(world, *c, true);
        }
    }
}

void Renderer::DrawView(World& world, const Camera& camera, bool headLight) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(camera.ProjectionMatrix()));
    const glm::mat4 view = camera.ViewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(view));

    // One light from above and towards the room's front, fixed in the world, so that
    // the faces the cameras mostly look at are lit; or, for a close-up, from above and
    // behind the viewer (views look along +z).
    const RenderSettings* settings = FindRenderSettings(world);
    const Color ambient = settings ? settings->m_AmbientColor : Color{0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat ambientRgba[4] = {ambient.r, ambient.g, ambient.b, 1.0f};
    // In both directions the fourth component is 0, which makes the light directional: the same
    // angle everywhere and no falloff.
    const GLfloat worldLightDir[4] = {0.3f, 1.0f, 0.5f, 0.0f};
    const GLfloat headLightDir[4] = {-0.35f, 0.6f, -1.0f, 0.0f};
    const GLfloat* lightDir = headLight ? headLightDir : worldLightDir;
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientRgba);
    // A light position is taken through the modelview at the time it is set.
    if (headLight) glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
    glLoadMatrixf(glm::value_ptr(view));
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    // Lets glColor4f set the ambient and diffuse material. With the fallback ambient of 0.2, a
    // face square to the light gets 0.2 + 0.8 = 1, its full colour, and one turned away gets 0.2
    // of it.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // Without this, normals shrunk or stretched by an object's scale would make it too bright or
    // too dark.
    glEnable(GL_NORMALIZE);  // scaled objects
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Culling would also drop whole shapes: seen from outside, Lathe's triangles wind clockwise
    // and Quad's counter-clockwise.
    glDisable(GL_CULL_FACE);  // planes and quads are seen from both sides
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);

    std::vector<const MeshRenderer*> seeThrough;
    auto draw = [&](const MeshRenderer& r) {
        const auto index = static_cast<std::size_t>(r.primitive());
        // PrimitiveType::None has an empty mesh and ends here, as does a value beyond the table.
        if (index >= meshes_.size() || meshes_[index].positions.empty()) return;
        const Mesh& mesh = meshes_[index];
        const Color& c = r.material().color;
        glColor4f(c.r, c.g, c.b, c.a);
        glLoadMatrixf(glm::value_ptr(view * r.object()->WorldMatrix()));
        // GL reads straight from these vectors during glDrawArrays. They are filled in the
        // constructor and must not be resized while a draw uses them.
        glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
        // A picture on a quad (a page of a letter, a drawn sign, a toggle's face) is
        // tinted by the material's colour and not shaded, so that it reads the same on
        // every wall whichever way the light falls; a missing one leaves the quad flat.
        const std::string& picture = r.material().texture;
        const unsigned texture = picture.empty() || mesh.texCoords.empty() ? 0 : SpriteTexture(world, picture);
        if (texture) {
            glDisable(GL_LIGHTING);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords.data());
        }
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.positions.size() / 3));
        // The next mesh may have no picture, so lighting returns and the coordinate array, which
        // points into this mesh, is switched off.
        if (texture) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
            glEnable(GL_LIGHTING);
        }
    };
    for (Object* root : world.Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
            if (!r->enabled() || r->IsDestroyed()) continue;
            // The material colour's alpha alone decides the pass; 1 or more counts as solid.
            if (r->material().color.a < 1.0f) {
                seeThrough.push_back(r);
            } else {
                draw(*r);
            }
        }
    }
    // See-through materials last, over what is solid, without hiding each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through meshes are still tested against the depth of solid ones but write none. They
    // blend in the order found, not sorted by distance.
    glDepthMask(GL_FALSE);
    for (const MeshRenderer* r : seeThrough) draw(*r);
    // Must be restored, because glClear skips the depth buffer while the mask is off and the next
    // camera or frame relies on that clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
}

// Defined here because the header only declares OffscreenContext, and the unique_ptr to it needs
// the complete type for its clean-up.
OffscreenCapture::OffscreenCapture() = default;

OffscreenCapture::~OffscreenCapture() {
    // The renderer's destructor deletes GL textures, so its context must be current, and must
    // outlive it.
    if (context_) context_->MakeCurrent();
    renderer_.reset();
    context_.reset();
}

std::optional<Picture> OffscreenCapture::Capture(World& world, std::string& error) {
    // The flag is set before the attempt, so a failure is final: later calls skip creation and
    // return the stored reason.
    if (!tried_) {
        tried_ = true;
        context_ = OffscreenContext::Create(failure_);
        if (context_) {
            world.log().Info("capture: OpenGL without a display on " + context_->Description());
            renderer_ = std::make_unique<Renderer>(world.config().resourcesRoot, &world.log());
        } else {
            failure_ = "no OpenGL: " + failure_;
            world.log().Error("capture: " + failure_);
        }
    }
    // renderer_ exists only if context_ does, so testing it first guards the call through
    // context_. The context is made current on every capture, since another may have become
    // current on this thread meanwhile.
    if (!renderer_ || !context_->MakeCurrent()) {
        // failure_ can be empty when the context was made but cannot be made current now, hence
        // the general wording.
        error = failure_.empty() ? "no OpenGL context" : failure_;
        return std::nullopt;
    }
    return renderer_->Capture(world, error);
}

}  // namespace engine
