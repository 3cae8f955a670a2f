// Fixed views of the game, drawn by the headless driver as a player would see them,
// compared with the committed pictures in tests/references. A few pixels may differ
// (another Mesa or FreeType release rounds an edge differently); a changed layout,
// a missing picture or a text in the wrong font does not pass.
//
// The views reach into the game the way a script does (taps, messages), so new rooms
// and screens only need the references redrawn, not the test changed.
// ESCAPE_UPDATE_REFERENCES=1 writes the references instead (scripts/update-references).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "engine/image.h"

namespace {

namespace fs = std::filesystem;

const char* kStart = "tap CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton\nsettle\n";

struct View {
    std::string name;
    std::string language;
    std::string steps;  // driver commands before the snapshot
};

std::vector<View> Views() {
    std::vector<View> views;
    for (const char* lang : {"en", "ja", "zh-CN", "zh-TW", "ko", "es", "de", "fr", "ru", "it", "pt", "ar"}) {
        views.push_back({std::string("title-") + lang, lang, ""});
    }
    views.push_back({"screen-first", "en", kStart});
    views.push_back({"item-closeup", "en", std::string(kStart) + "send ItemController GetItem 2\nsettle\n"});
    views.push_back({"press-unit", "en", std::string(kStart) + "send PanelWall OnScreenButton 104\nsettle\n"});
    // Two clue views whose information is drawn: the rocket poster and the loft's cards.
    views.push_back({"clue-poster", "en", std::string(kStart) + "send PanelWall OnScreenButton 109\nsettle\n"});
    views.push_back({"clue-cards", "en", std::string(kStart) + "send PanelWall OnScreenButton 155\nsettle\n"});
    views.push_back({"menu-board", "de",
                     std::string(kStart) + "tap CanvasUI/GameUIObj/GameUICanvas/MenuObj/MenuButton\nsettle\n"});
    // The longest how-to-play page, in a language whose words run long.
    views.push_back({"howto-ru", "ru",
                     "tap CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj/HowToPlayButton\nsettle\n"
                     "tap CanvasUI/PanelCanvas/HowToPlayBoard/RightButton\nsettle\n"
                     "tap CanvasUI/PanelCanvas/HowToPlayBoard/RightButton\nsettle\n"});
    // Two drawn clues of the clock room and the tower: the clock's signed hands and the
    // socket plaque's colours.
    views.push_back({"clock-closeup", "en", std::string(kStart) + "send PanelWall OnScreenButton 611\nsettle\n"});
    views.push_back({"socket-plaque", "en", std::string(kStart) + "send PanelWall OnScreenButton 833\nsettle\n"});
    // Two drawn clues of the garden and the stairs: the statue's plaque of faces and
    // poses, and the mouse's letter, opened on the stairs, turned to the page that shows the
    // word box.
    views.push_back({"statue-plaque", "en", std::string(kStart) + "send PanelWall OnScreenButton 313\nsettle\n"});
    views.push_back({"letter-page", "en",
                     std::string(kStart) + "send PanelWall OnScreenButton 561\nsettle\nsend ItemController GetItem 24\nsettle\n"
                                           "tap CanvasUI/ItemCanvas/ZoomItemCameraBoard/ItemArea\nwait 1\nsettle\n"});
    // The all-done hint page (every step skipped, the game continued) in three scripts:
    // right to left, without spaces, and long Cyrillic words.
    const std::string allDone = std::string(kStart) +
                                "send UIController DispTestSkipBoard\nsettle\n"
                                "tap CanvasUI/PanelCanvas/TestSkipBoard/P1Obj/NextButton\nsettle\n"
                                "tap CanvasUI/PanelCanvas/TestSkipBoard/P2Obj/SkipButton38\nsettle\n"
                                "tap CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton\nsettle\n"
                                "tap CanvasUI/GameUIObj/GameUICanvas/MenuObj/HintButton\nsettle\n";
    for (const char* lang : {"ja", "ar", "ru"}) views.push_back({std::string("hint-") + lang, lang, allDone});
    return views;
}

// Runs the driver on a fresh data folder; the snapshot's answer line, or the failure.
std::string Render(const View& v, const fs::path& work, const fs::path& png) {
    const fs::path dir = work / v.name;
    fs::create_directories(dir);
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "frames 10\nsettle\n" << v.steps << "snapshot " << png.string() << "\n";
    const std::string cmd = std::string(ESCAPE_HEADLESS_BIN) + " --screen 270x585 --seed 1 --lang " + v.language +
                            " --data-dir '" + (dir / "data").string() + "' --script '" + script.string() +
                            "' 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return "cannot start the driver";
    std::string out, last;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe)) last = buf;
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "driver failed: " + last;
    return last;
}

// Pixels whose largest channel difference is above `threshold`.
std::size_t Differing(const engine::Picture& a, const engine::Picture& b, int threshold) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        if (worst > threshold) ++n;
    }
    return n;
}

TEST(ReferencePictures, FixedViewsLookAsCommitted) {
    const fs::path references = fs::path(ESCAPE_FIXTURES_DIR).parent_path() / "references";
    const bool update = std::getenv("ESCAPE_UPDATE_REFERENCES") != nullptr;
    const fs::path work = fs::temp_directory_path() / ("reference-pictures-" + std::to_string(getpid()));
    fs::remove_all(work);
    const std::vector<View> views = Views();

    // The views are independent runs of the driver, so they are drawn side by side.
    std::vector<std::future<std::string>> runs;
    for (const View& v : views) {
        runs.push_back(std::async(std::launch::async, [&, v] { return Render(v, work, work / (v.name + ".png")); }));
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        const View& v = views[i];
        SCOPED_TRACE(v.name);
        const std::string answer = runs[i].get();
        const fs::path got = work / (v.name + ".png");
        ASSERT_TRUE(fs::exists(got)) << answer;
        const fs::path want = references / (v.name + ".png");
        if (update) {
            fs::create_directories(references);
            fs::copy_file(got, want, fs::copy_options::overwrite_existing);
            continue;
        }
        engine::PictureResult a = engine::LoadPictureFile(got.string());
        engine::PictureResult b = engine::LoadPictureFile(want.string());
        ASSERT_TRUE(a) << a.error;
        ASSERT_TRUE(b) << "no reference " << want << " (scripts/update-references writes it)";
        ASSERT_EQ(a.picture->width, b.picture->width);
        ASSERT_EQ(a.picture->height, b.picture->height);
        const std::size_t pixels = a.picture->rgba.size() / 4;
        const std::size_t off = Differing(*a.picture, *b.picture, 40);
        EXPECT_LE(off, pixels / 400) << off << " of " << pixels << " pixels differ; the picture drawn now is " << got
                                     << " (when the change is meant to alter it, scripts/update-references redraws "
                                        "the references: look at them before committing)";
    }
    if (!HasFailure()) fs::remove_all(work);
}

// Without any OpenGL (here: no EGL vendor to load) the snapshot answers why, and the
// driver and the game go on.
TEST(ReferencePictures, WithoutOpenGLTheSnapshotSaysWhyAndTheGameGoesOn) {
    const fs::path dir = fs::temp_directory_path() / ("no-gl-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "frames 5\nsnapshot " << (dir / "shot.png").string() << "\nframes 2\n";
    const std::string cmd = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent " + std::string(ESCAPE_HEADLESS_BIN) +
                            " --screen 90x195 --data-dir '" + (dir / "data").string() + "' --script '" +
                            script.string() + "' 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe)) lines.emplace_back(buf);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("\"error\":\"snapshot failed: no OpenGL"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"frames\":2"), std::string::npos) << lines[2];
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    fs::remove_all(dir);
}

}  // namespace
