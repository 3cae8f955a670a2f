#pragma once
// Draws a frame of the desktop game with OpenGL's fixed pipeline (2.1 compatibility):
// the room as the main camera sees it, every active mesh renderer as its primitive in
// its material colour under one light, then the UI, composed in software over a
// transparent background and laid over the room as one textured quad. Needs the GL
// context current for its whole life.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/compositor.h"

namespace engine {
class World;
}

namespace desktop {

class Renderer {
public:
    explicit Renderer(std::string resourcesRoot);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The whole frame into a drawable of that many pixels; the game's screen is fitted
    // into it (view.h) with black bars around. Without `composeUi` the UI picture of
    // the last frame that composed it is laid over the room again.
    void Draw(engine::World& world, glm::ivec2 drawable, bool composeUi);

private:
    struct Mesh {
        std::vector<float> positions;  // x, y, z per vertex, three vertices a triangle
        std::vector<float> normals;
    };
    void DrawRoom(engine::World& world);
    void ComposeUi(engine::World& world);
    void DrawUi(int width, int height);

    engine::Compositor compositor_;
    std::vector<Mesh> meshes_;  // by engine::PrimitiveType
    unsigned int uiTexture_ = 0;
    int uiWidth_ = 0;
    int uiHeight_ = 0;
};

}  // namespace desktop
