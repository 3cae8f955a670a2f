// escape-room: the game in a window, for people. The mouse is a single finger; the
// window close quits. Until the title has buttons of its own, N starts a new game and
// C continues the saved one while the title shows.
//
//   escape-room [--resources DIR] [--data-dir DIR] [--seed N] [--screen WxH]
//               [--lang CODE] [--editor] [--scene NAME] [--log-stderr]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/common/app_setup.h"
#include "app/common/resource_folders.h"
#include "app/desktop/sdl_audio.h"
#include "app/desktop/view.h"
#include "engine/frame_signature.h"
#include "engine/gl_renderer.h"
#include "engine/object.h"
#include "engine/outside.h"
#include "engine/platform.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/web.h"
#include "engine/world.h"

namespace {

constexpr const char* kUsage =
    "usage: escape-room [--resources DIR] [--data-dir DIR] [--seed N] [--screen WxH]\n"
    "                   [--lang CODE] [--editor] [--scene NAME] [--log-stderr]\n"
    "                   [--set NAME=VALUE]...\n";

// A wheel notch scrolls this many canvas units.
constexpr float kWheelStep = 40.0f;

// Owns both handles. The context goes before the window it was made for, and either may be null
// when OpenWindow stopped halfway.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

// On failure, whatever was already made stays in `w` for its destructor, and SDL_GetError still
// tells the reason to the caller.
bool OpenWindow(Window& w, glm::ivec2 screen) {
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Rect usable{0, 0, 0, 0};
    // A failed query passes a zero usable size on to FitWindow.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const glm::ivec2 size = desktop::FitWindow(screen, {usable.w, usable.h});
    w.window = SDL_CreateWindow("Escape room", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) return false;
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) return false;
    SDL_GL_MakeCurrent(w.window, w.context);
    return true;
}

class Game {
public:
    Game(engine::World& world, SDL_Window* window) : world_(world), window_(window) {}

    // False once the player has closed the window. `windowChanged` tells whether the
    // window was shown, uncovered or resized, so its picture must be drawn again even
    // when the game shows nothing new.
    bool HandleEvents(bool& windowChanged) {
        SDL_Event e;
        windowChanged = false;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                    windowChanged = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) pointer_.Press(world_, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) pointer_.Release(world_, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    // A finger that stays down drags (a slider, a scroll view follows it).
                    if (pointer_.pressed() && (e.motion.state & SDL_BUTTON_LMASK) != 0) {
                        pointer_.Move(world_, ToScreen(e.motion.x, e.motion.y));
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    engine::ui::ScrollAt(world_, ToScreen(x, y),
                                         {static_cast<float>(e.wheel.x) * kWheelStep,
                                          static_cast<float>(-e.wheel.y) * kWheelStep});
                    break;
                }
                default:
                    break;
            }
        }
        return true;
    }

private:
    // Mouse positions come in window units, while drawing happens in drawable pixels, and the two
    // differ on high-DPI displays. Both sizes are read on each call because the window can be
    // resized.
    glm::vec2 ToScreen(int x, int y) const {
        glm::ivec2 window, drawable;
        SDL_GetWindowSize(window_, &window.x, &window.y);
        SDL_GL_GetDrawableSize(window_, &drawable.x, &drawable.y);
        const engine::ScreenSize& s = world_.services().screen;
        return desktop::WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, window, drawable,
                                       {s.width, s.height});
    }

    engine::World& world_;
    SDL_Window* window_;
    engine::ui::Pointer pointer_;
};

void InstallDesktopServices(engine::World& world, const app::CommonOptions& options) {
    engine::Services& services = world.services();
    // Sound is started apart from video because the game can do without it. If the subsystem or
    // the mixer fails, services.audio is left for InstallDefaultServices, which main calls next.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (auto mixer = desktop::OpenSdlMixer(world.log())) {
            services.audio = std::make_unique<desktop::MixerAudio>(std::move(mixer), options.resources, world.log());
        }
    } else {
        world.log().Warning(std::string("audio: ") + SDL_GetError() + "; playing silently");
    }
    services.opener = std::make_unique<engine::SystemOpener>(world.log());
    // A person's game talks to the real web host (when one is set); the headless
    // driver keeps the scripted client so its runs never touch the network.
    services.web = std::make_unique<engine::CurlWebClient>(world.Poster(), world.log());
}

void Run(engine::World& world, Window& w) {
    int depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    const char* video = SDL_GetCurrentVideoDriver();
    world.log().Info(std::string("desktop: ") + (video ? video : "no") + " video, OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", depth " +
                     std::to_string(depthBits) + " bits");
    engine::Renderer renderer(world.config().resourcesRoot, &world.log());
    // The photo note captures through the window's renderer, at the screen's own size.
    world.services().capture = std::make_unique<engine::RendererCapture>(renderer);
    Game game(world, w.window);
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool windowChanged = false;
    desktop::RedrawGate gate;
    while (game.HandleEvents(windowChanged)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        world.Step(desktop::FrameStep(static_cast<double>(now - last) / frequency));
        last = now;
        glm::ivec2 drawable;
        SDL_GL_GetDrawableSize(w.window, &drawable.x, &drawable.y);
        const engine::ScreenSize& screen = world.services().screen;
        const desktop::Viewport vp = desktop::FitViewport(drawable, {screen.width, screen.height});
        // The window keeps its last picture; drawing it again only costs when nothing
        // moved (software GL spends most of a core on a frame).
        const bool drawn = gate.ShouldDraw(engine::FrameSignature(world), drawable, windowChanged);
        if (drawn) {
            renderer.Draw(world, drawable, {vp.x, vp.y, vp.width, vp.height});
            SDL_GL_SwapWindow(w.window);
        }
        if (!vsync || !drawn) {
            // Without a synchronised swap, hold to about 60 frames a second; input
            // arriving meanwhile ends the wait.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < 1.0 / 60.0) SDL_WaitEventTimeout(nullptr, static_cast<int>((1.0 / 60.0 - spent) * 1000.0));
        }
    }
    world.services().capture.reset();
}

}  // namespace

// Exits with 2 for a bad command line or missing resources, 1 when video or the window fails, and
// 0 after a normal game or --help.
int main(int argc, char** argv) {
    app::CommonOptions options;
    // Defaults are set before parsing so that the options can replace them. This window is half
    // the common 1080x2340 in each direction.
    options.resources = ESCAPE_RESOURCES_DIR;
    options.width = 540;
    options.height = 1170;
    app::OptionParser parser("escape-room");
    parser.AddCommon(options);
    switch (parser.Parse(argc, argv)) {
        case app::OptionParser::Result::Ok:
            break;
        case app::OptionParser::Result::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case app::OptionParser::Result::Bad:
            std::fputs(kUsage, stderr);
            return 2;
    }
    // Lives until main returns, after the world is gone, because a layered view is deleted along
    // with this object.
    app::ResourceFolders folders;
    // The order counts: OpenResources takes a single folder unchecked, so the folders are checked
    // first, and the scene can be looked up only once options.resources is settled.
    if (!app::CheckResourceFolders(options, "escape-room") || !app::OpenResources("escape-room", options, folders) ||
        !app::CheckStartOptions(options, "escape-room")) {
        return 2;
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "escape-room: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    // SDL falls back to a window nobody sees when there is no display; that is only
    // wanted when asked for by name.
    const char* video = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (video && SDL_strcmp(video, "offscreen") == 0 && !(asked && SDL_strcmp(asked, "offscreen") == 0)) {
        std::fputs("escape-room: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "escape-headless plays without one\n",
                   stderr);
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        // The inner block makes the world go first, then the window and its context, all before
        // SDL_Quit.
        Window w;
        if (!OpenWindow(w, {options.width, options.height})) {
            std::fprintf(stderr, "escape-room: cannot open an OpenGL window: %s\n", SDL_GetError());
            status = 1;
        } else {
            engine::WorldConfig config;
            config.resourcesRoot = options.resources;
            config.seed = options.seed;
            engine::World world(config);
            world.log().SetEcho(options.logToStderr);
            // A person's game speaks the machine's language unless --lang says otherwise.
            app::SetUpServices(world, options, engine::SystemEnv);
            InstallDesktopServices(world, options);
            engine::InstallDefaultServices(world);
            world.BuildScene(options.scene);
            Run(world, w);
        }
    }
    SDL_Quit();
    return status;
}
