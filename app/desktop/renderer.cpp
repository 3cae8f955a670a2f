/*
 * Draws a frame with fixed-function OpenGL: the room's primitive shapes in 3D, then the UI as one
 * textured rectangle on top. The constructor builds the shapes in main memory and makes the UI
 * texture, so a GL context must be current from then until the destructor has run. Draw clears the
 * window, confines itself to the fitted viewport, and calls DrawRoom, ComposeUi when needed, and
 * DrawUi. The texture lasts between frames, so a frame that skips composing shows the previous UI
 * picture.
 */
#include "app/desktop/renderer.h"

#include <SDL_opengl.h>

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/view.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/world.h"

namespace desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
// Sides around a round shape, 15 degrees each.
constexpr int kSegments = 24;

// The normal is kept with the point, so two points in the same place can face different ways, as
// at a cylinder's rim.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (outwards, up)
};

// Both arrays grow by nine floats together. They must stay the same length, because drawing reads
// them with one shared index.
void AddTriangle(std::vector<float>& pos, std::vector<float>& nor, const glm::vec3 (&p)[3], const glm::vec3 (&n)[3]) {
    for (int i = 0; i < 3; ++i) {
        pos.insert(pos.end(), {p[i].x, p[i].y, p[i].z});
        nor.insert(nor.end(), {n[i].x, n[i].y, n[i].z});
    }
}

// A surface of revolution about Y through the profile's points, bottom to top.
void Lathe(std::vector<float>& pos, std::vector<float>& nor, const std::vector<ProfilePoint>& profile) {
    // Turns a profile point and its normal about Y. Segment 6 of 24 is 90 degrees, which puts the
    // point on +Z.
    auto at = [](const ProfilePoint& p, int segment) {
        const float a = 2.0f * kPi * static_cast<float>(segment) / kSegments;
        const float c = std::cos(a), s = std::sin(a);
        return std::pair{glm::vec3(p.radius * c, p.y, p.radius * s), glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * s)};
    };
    // Joins each point to the next with a ring of quads, so a profile of fewer than two points
    // gives nothing.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // The last s + 1 is 24, a full turn, which closes the ring onto segment 0.
        for (int s = 0; s < kSegments; ++s) {
            const auto [a, na] = at(profile[i], s);
            const auto [b, nb] = at(profile[i], s + 1);
            const auto [c, nc] = at(profile[i + 1], s + 1);
            const auto [d, nd] = at(profile[i + 1], s);
            // Each quad is cut along a-c. Where a radius is 0, at a pole or a cap's centre, one of
            // the two triangles has no area and draws nothing.
            AddTriangle(pos, nor, {a, b, c}, {na, nb, nc});
            AddTriangle(pos, nor, {a, c, d}, {na, nc, nd});
        }
    }
}

// Half a sphere of radius 0.5 about (0, centreY, 0), the upper or the lower one, bottom to top.
void Hemisphere(std::vector<ProfilePoint>& out, float centreY, bool upper) {
    constexpr int kRings = 8;
    // Both ends are included, giving 9 points. In an upper half, i = 4 is latitude 45 degrees:
    // radius 0.354, and 0.354 above centreY.
    for (int i = 0; i <= kRings; ++i) {
        const float t = static_cast<float>(i) / kRings;
        const float lat = upper ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
        const glm::vec2 n(std::cos(lat), std::sin(lat));
        out.push_back({0.5f * n.x, centreY + 0.5f * n.y, n});
    }
}

// u and v are half the sides, so the quad measures 2u by 2v. It faces along u x v, so swapping
// them turns it round; they must not be parallel or zero.
void Quad(std::vector<float>& pos, std::vector<float>& nor, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    const glm::vec3 a = centre - u - v, b = centre + u - v, c = centre + u + v, d = centre - u + v;
    AddTriangle(pos, nor, {a, b, c}, {n, n, n});
    AddTriangle(pos, nor, {a, c, d}, {n, n, n});
}

// Unit-sized primitives: a cube of side 1, a sphere of diameter 1, a capsule and a
// cylinder of diameter 1 and height 2 along Y, a 10 x 10 plane facing up and a 1 x 1
// quad facing -Z (towards a camera that looks along +Z), all about the origin.
std::vector<float> BuildMesh(engine::PrimitiveType type, std::vector<float>& normals) {
    using engine::PrimitiveType;
    std::vector<float> pos;
    std::vector<ProfilePoint> profile;
    switch (type) {
        case PrimitiveType::None:
            break;
        case PrimitiveType::Cube: {
            const glm::vec3 axes[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
            // Each pass makes two opposite faces. For a = 0 the first is centred at x = 0.5 with Y
            // x Z = +X as its normal; the second swaps u and v to face -X.
            for (int a = 0; a < 3; ++a) {
                const glm::vec3& n = axes[a];
                const glm::vec3& u = axes[(a + 1) % 3];
                const glm::vec3& v = axes[(a + 2) % 3];
                Quad(pos, normals, n, u, v);
                Quad(pos, normals, -n, v, u);
            }
            break;
        }
        case PrimitiveType::Sphere:
            Hemisphere(profile, 0.0f, false);
            // The upper half starts with the same point, and keeping both would add a ring of zero
            // height. The sphere ends up with 17 points.
            profile.pop_back();  // the equator once
            Hemisphere(profile, 0.0f, true);
            Lathe(pos, normals, profile);
            break;
        case PrimitiveType::Capsule:
            // Both equators stay here: they lie at y = -0.5 and y = 0.5, and the ring between them
            // is the straight side.
            Hemisphere(profile, -0.5f, false);
            Hemisphere(profile, 0.5f, true);
            Lathe(pos, normals, profile);
            break;
        case PrimitiveType::Cylinder:
            // Bottom, side and top are separate profiles so that the rim keeps sharp edges, each
            // part with its own normals.
            Lathe(pos, normals, {{0.0f, -1.0f, {0, -1}}, {0.5f, -1.0f, {0, -1}}});
            Lathe(pos, normals, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}});
            Lathe(pos, normals, {{0.5f, 1.0f, {0, 1}}, {0.0f, 1.0f, {0, 1}}});
            break;
        case PrimitiveType::Plane:
            // Z x X is +Y, so it faces up, and half sides of 5 make it 10 x 10.
            Quad(pos, normals, {0, 0, 0}, {0, 0, 5.0f}, {5.0f, 0, 0});
            break;
        case PrimitiveType::Quad:
            // Y x X is -Z, the side turned to the camera.
            Quad(pos, normals, {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0});
            break;
    }
    return pos;
}

// Must list the types in the order of their enum values, since DrawRoom uses the value as an index
// into meshes_.
constexpr engine::PrimitiveType kAllPrimitives[] = {
    engine::PrimitiveType::None,     engine::PrimitiveType::Cube,  engine::PrimitiveType::Sphere,
    engine::PrimitiveType::Capsule,  engine::PrimitiveType::Cylinder, engine::PrimitiveType::Plane,
    engine::PrimitiveType::Quad,
};

// The first active, enabled sky and light settings, without making one (as
// RenderSettings::Of would) from inside a draw.
const engine::RenderSettings* FindRenderSettings(engine::World& world) {
    // An inactive root is skipped with all its children. Null when nothing fits, and DrawRoom then
    // uses its own dark grey.
    for (engine::Object* root : world.Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* s : root->GetComponentsInChildren<engine::RenderSettings>()) {
            if (s->enabled() && !s->IsDestroyed()) return s;
        }
    }
    return nullptr;
}

}  // namespace

Renderer::Renderer(std::string resourcesRoot) : compositor_(std::move(resourcesRoot)) {
    for (engine::PrimitiveType type : kAllPrimitives) {
        Mesh mesh;
        // None gives an empty mesh, which still takes its slot so that later indexes stay right.
        mesh.positions = BuildMesh(type, mesh.normals);
        meshes_.push_back(std::move(mesh));
    }
    glGenTextures(1, &uiTexture_);
    glBindTexture(GL_TEXTURE_2D, uiTexture_);
    // The default minifying filter expects mipmaps, and only one level is ever uploaded; without
    // this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Renderer::~Renderer() { glDeleteTextures(1, &uiTexture_); }

// Pass composeUi as false to reuse the last UI picture, which saves composing and uploading it.
void Renderer::Draw(engine::World& world, glm::ivec2 drawable, bool composeUi) {
    const engine::ScreenSize& screen = world.services().screen;
    const Viewport vp = FitViewport(drawable, {screen.width, screen.height});

    // Clearing obeys the scissor, so it must be off for the black to reach the bars around the
    // viewport.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (vp.width <= 0 || vp.height <= 0) return;

    // GL counts the viewport from the bottom-left.
    const int glY = drawable.y - vp.y - vp.height;
    glViewport(vp.x, glY, vp.width, vp.height);
    // glClear ignores the viewport; without the scissor DrawRoom's background colour would fill
    // the bars too.
    glScissor(vp.x, glY, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    DrawRoom(world);
    // A changed screen size forces a new picture even when the caller did not ask for one.
    if (composeUi || uiWidth_ != screen.width || uiHeight_ != screen.height) ComposeUi(world);
    DrawUi(screen.width, screen.height);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::DrawRoom(engine::World& world) {
    const engine::Camera* camera = engine::Camera::Main(world);
    const engine::Color bg = camera ? camera->backgroundColor() : engine::Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the room is just the black background, and the UI is still drawn over it.
    if (!camera) return;

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(camera->ProjectionMatrix()));
    const glm::mat4 view = camera->ViewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(view));

    // One light from above and towards the room's front, fixed in the world, so that
    // the faces the cameras mostly look at are lit.
    const engine::RenderSettings* settings = FindRenderSettings(world);
    const engine::Color ambient = settings ? settings->m_AmbientColor : engine::Color{0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat ambientRgba[4] = {ambient.r, ambient.g, ambient.b, 1.0f};
    // The last 0 makes this a direction, not a position, so the light falls the same way on the
    // whole room.
    const GLfloat lightDir[4] = {0.3f, 1.0f, 0.5f, 0.0f};
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientRgba);
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);  // taken through the view loaded above
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    // Ambient light comes from the light model alone, so the lamp adds none of its own.
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_NORMALIZE);  // scaled objects
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // planes and quads are seen from both sides
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);

    std::vector<const engine::MeshRenderer*> seeThrough;
    auto draw = [&](const engine::MeshRenderer& r) {
        // A negative value becomes a huge index and is caught by the size test along with those
        // past the end.
        const auto index = static_cast<std::size_t>(r.primitive());
        if (index >= meshes_.size() || meshes_[index].positions.empty()) return;
        const Mesh& mesh = meshes_[index];
        const engine::Color& c = r.material().color;
        // With colour material on, this sets the surface's ambient and diffuse colour, and its
        // alpha for blending.
        glColor4f(c.r, c.g, c.b, c.a);
        // Replaces the whole matrix, so no object inherits the one before it. The light's
        // direction was fixed when it was set and does not move with this.
        glLoadMatrixf(glm::value_ptr(view * r.object()->WorldMatrix()));
        // The pointers lead into the mesh's own vectors, which are read during glDrawArrays and so
        // must not change before then.
        glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
        // Three floats make a vertex: the cube's 12 triangles are 108 floats, so 36 vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.positions.size() / 3));
    };
    for (engine::Object* root : world.Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (const engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>()) {
            if (!r->enabled() || r->IsDestroyed()) continue;
            // Set aside, because blending needs the solid surfaces behind to be drawn already.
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
    // Depth is still tested, so solid things hide these, but no longer written. They are drawn in
    // the order found, not sorted by distance.
    glDepthMask(GL_FALSE);
    for (const engine::MeshRenderer* r : seeThrough) draw(*r);
    // Must be restored: clearing the depth buffer obeys this mask, so the next frame would
    // otherwise keep old depths.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // DrawUi needs a plain, unlit rectangle that passes no depth test, so the room's state is
    // switched off here.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
}

void Renderer::ComposeUi(engine::World& world) {
    engine::CompositeOptions options;
    // Fully transparent, so the room shows wherever the UI draws nothing.
    options.background = engine::Color{0, 0, 0, 0};
    const engine::Picture ui = compositor_.Compose(world, options);
    // The old texture and its recorded size stay in use. If that size still differs from the
    // screen's, Draw tries again next frame.
    if (ui.Empty() || !ui.IsValid()) return;

    glBindTexture(GL_TEXTURE_2D, uiTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size needs new texture storage; the same size just overwrites the pixels in place.
    if (ui.width != uiWidth_ || ui.height != uiHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ui.width, ui.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, ui.rgba.data());
        uiWidth_ = ui.width;
        uiHeight_ = ui.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, ui.width, ui.height, GL_RGBA, GL_UNSIGNED_BYTE, ui.rgba.data());
    }
}

void Renderer::DrawUi(int width, int height) {
    // Nothing is drawn until a first picture has been uploaded.
    if (uiWidth_ <= 0 || uiHeight_ <= 0) return;
    glBindTexture(GL_TEXTURE_2D, uiTexture_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);  // screen pixels, top-left origin, as the picture's rows
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The picture's colours come premultiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The texture is multiplied by the current colour, so the last mesh's colour would tint the UI
    // without this.
    glColor4f(1, 1, 1, 1);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glBegin(GL_QUADS);
    // Texture row 0 is the first row uploaded, the picture's top, and y = 0 is the top of the
    // screen here, so nothing is flipped.
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, h);
    glTexCoord2f(0, 1);
    glVertex2f(0, h);
    glEnd();
    // Left off for the next frame, whose room is drawn without a texture and with its solid parts
    // unblended.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace desktop
