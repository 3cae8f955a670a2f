#pragma once
// OpenGL without a window: an EGL context on Mesa's surfaceless platform (the
// software rasteriser when there is no GPU), and a framebuffer the renderer draws
// into and reads back. Both own their GL objects and are not copyable.
#include <memory>
#include <optional>
#include <string>

#include "engine/image.h"

namespace engine {

class OffscreenContext {
public:
    // A context made current on this thread, or nullptr with the reason in `error`.
    static std::unique_ptr<OffscreenContext> Create(std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool MakeCurrent();
    // "llvmpipe ..., 4.5 (Compatibility Profile) Mesa ..."
    std::string Description() const;

private:
    OffscreenContext() = default;
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

// A colour and depth target of a fixed size in the current context.
class Framebuffer {
public:
    // nullopt when the context cannot make one of that size.
    static std::unique_ptr<Framebuffer> Create(int width, int height, std::string& error);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Draws go here until Unbind.
    void Bind() const;
    static void Unbind();
    // The pixels, rows from the top, alpha set opaque (a capture is of a screen).
    Picture ReadPixels() const;

private:
    Framebuffer() = default;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
