/*
 * Sets up OpenGL drawing without a window and reads the result back as a Picture. OffscreenContext
 * must be created and current on the thread before a Framebuffer is made, used or destroyed,
 * because the framebuffer's calls go to whichever context is current. Both factories fill the
 * object step by step and return nullptr with a reason on failure, leaving the destructor to
 * release what was already made.
 */
#include "engine/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {
// eglGetError returns the error of the latest EGL call on this thread and resets it, so this has
// to run before any other EGL call.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}
}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        error = "EGL has no platform displays";
        return nullptr;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = EglError("starting EGL without a display");
        return nullptr;
    }
    // From here a failed step returns through the destructor, which makes EGL calls of its own;
    // each error text is therefore built before the return.
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    ctx->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglError("choosing desktop OpenGL");
        return nullptr;
    }
    // Version 2.1 still has the matrix stack, glBegin and fixed lighting that the renderer draws
    // with.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    // The context has no config and no surface, so there is no default framebuffer to draw into
    // and a Framebuffer must be bound first.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        error = EglError("making an OpenGL context");
        return nullptr;
    }
    ctx->context_ = context;
    if (!ctx->MakeCurrent()) {
        error = EglError("making the OpenGL context current");
        return nullptr;
    }
    return ctx;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    // A context that is still current is only marked for deletion, so it is released from the
    // thread first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: it is one per process, and terminating it unloads
    // the driver, which makes its own bookkeeping unreadable to leak checkers.
}

bool OffscreenContext::MakeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

std::string OffscreenContext::Description() const {
    auto str = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

std::unique_ptr<Framebuffer> Framebuffer::Create(int width, int height, std::string& error) {
    // Refused before any GL object exists; a zero or negative side never reaches the storage
    // calls.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = "no framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    std::unique_ptr<Framebuffer> fb(new Framebuffer());
    fb->width_ = width;
    fb->height_ = height;
    // Names are stored in the object as soon as they are generated, so an incomplete framebuffer
    // is freed by the destructor.
    glGenFramebuffers(1, &fb->fbo_);
    glGenRenderbuffers(1, &fb->color_);
    glGenRenderbuffers(1, &fb->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, fb->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, fb->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fb->fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb->color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb->depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer incomplete";
        return nullptr;
    }
    return fb;
}

Framebuffer::~Framebuffer() {
    // Zero means the name was never generated. The context that made these objects has to be
    // current here.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void Framebuffer::Unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

Picture Framebuffer::ReadPixels() const {
    Picture pic = Picture::Filled(width_, height_, 0, 0, 0);
    std::vector<std::uint8_t> rows(pic.rgba.size());
    // Only the read binding is changed, and it is left at 0 rather than at its former value.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom.
    const std::size_t stride = static_cast<std::size_t>(width_) * Picture::kChannels;
    // With a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&pic.rgba[static_cast<std::size_t>(y) * stride],
                    &rows[static_cast<std::size_t>(height_ - 1 - y) * stride], stride);
    }
    // Alpha is the fourth byte of each pixel, so the indices run 3, 7, 11 and so on. Blending may
    // have left other values there.
    for (std::size_t i = 3; i < pic.rgba.size(); i += Picture::kChannels) pic.rgba[i] = 255;
    return pic;
}

}  // namespace engine
