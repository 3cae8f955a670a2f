// Every hint and answer page's text and every clue on a screen, in every language, on
// every screen shape the game lays out for, measured with the engine's own text layout where the page puts it: it
// fits its box (best fit may shrink it, never below the legible size), no word is cut
// and every character has a glyph. A language still without its text shows the English.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/locale.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "support/game_fixture.h"
#include "support/screen_shapes.h"

namespace {

namespace fs = std::filesystem;
using engine::TextBlock;

using Shape = testsupport::ScreenShape;
constexpr auto& kShapes = testsupport::kScreenShapes;

std::vector<std::string> Templates(std::initializer_list<const char*> folders) {
    std::vector<std::string> paths;
    for (const char* folder : folders) {
        for (const auto& e : fs::directory_iterator(fs::path(ESCAPE_RESOURCES_DIR) / folder)) {
            if (e.path().extension() == ".json") paths.push_back(std::string(folder) + "/" + e.path().stem().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool Ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lays out every termed text under a root in every language and names each one that
// does not fit, shrinks below the legible size or lacks a glyph.
class TextsFit {
public:
    explicit TextsFit(const engine::Localization& loc) : loc_(loc) {}

    void Measure(const engine::Object& root, const char* shape) {
        for (const engine::Text* text : root.GetComponentsInChildren<engine::Text>(true)) {
            if (text->term().empty()) continue;
            const auto* rt = text->object()->GetComponent<engine::RectTransform>();
            const auto rect = rt ? rt->ScreenRect() : std::nullopt;
            if (!rect || rt->RectSize().y <= 0) {
                faults_.push_back(std::string(shape) + " " + text->term() + ": not laid out on a canvas");
                continue;
            }
            const float pixelScale = rect->height / rt->RectSize().y;
            const engine::TextStyle style = engine::StyleOf(*text, pixelScale);
            const float legible = static_cast<float>(std::min(engine::kLegibleTextSize, text->fontSize())) * pixelScale;
            const std::string english = loc_.TryText(text->term(), "en").value_or("");
            if (english.empty()) {
                faults_.push_back(std::string(shape) + " " + text->term() + ": no English text");
                continue;
            }
            for (std::string_view code : engine::Localization::Codes()) {
                std::string s = loc_.TryText(text->term(), code).value_or("");
                if (s.empty()) s = english;
                std::ostringstream key;
                key << s << '|' << (Ascii(s) ? "" : std::string(code)) << '|' << rect->width << 'x' << rect->height << '|'
                    << style.pixelSize << '|' << static_cast<int>(style.alignment);
                if (!seen_.insert(key.str()).second) continue;
                fonts_.SetLanguage(code);
                const TextBlock b = fonts_.Layout(s, *rect, style);
                ++measured_;
                std::ostringstream why;
                if (!b.fits) {
                    why << " does not fit " << rect->width << "x" << rect->height << " px (" << b.lines << " line(s), "
                        << b.width << "x" << b.height << " px at " << b.pixelSize << " px)";
                }
                if (b.pixelSize + 0.5f < legible) why << " shrinks to " << b.pixelSize << " px, below " << legible;
                if (b.missing > 0) why << " lacks " << b.missing << " glyph(s)";
                if (!why.str().empty()) faults_.push_back(std::string(shape) + " " + text->term() + " " + std::string(code) + why.str());
            }
        }
    }

    // Each template created under `parent` as the game creates it, measured and destroyed.
    void MeasureEach(engine::World& world, const std::vector<std::string>& paths, engine::Object* parent,
                     const char* shape) {
        for (const std::string& path : paths) {
            engine::Object* made = world.Instantiate(path, parent);
            if (!made) {
                faults_.push_back(std::string(shape) + " " + path + ": not created");
                continue;
            }
            world.StepFrames(1);
            Measure(*made, shape);
            world.Destroy(made);
            world.StepFrames(1);
        }
    }

    bool HasFonts() { return fonts_.HasFonts(); }
    std::size_t measured() const { return measured_; }
    std::string Faults() const {
        std::ostringstream all;
        all << faults_.size() << " text(s) do not fit (the legible size is " << engine::kLegibleTextSize << " canvas units):";
        for (const std::string& f : faults_) all << "\n  " << f;
        return all.str();
    }
    bool ok() const { return faults_.empty(); }

private:
    const engine::Localization& loc_;
    engine::FontLibrary fonts_;
    std::set<std::string> seen_;  // one layout per text, box, size and font language
    std::vector<std::string> faults_;
    std::size_t measured_ = 0;
};

class RoomTextsFitTest : public testsupport::GameTest {};

TEST_F(RoomTextsFitTest, EveryHintAndAnswerPageAndClueFitsItsBoxInEveryLanguageOnEveryScreenShape) {
    const std::vector<std::string> sets = Templates({"Hint", "Answer"});
    const std::vector<std::string> screens = Templates({"Screen"});
    ASSERT_FALSE(sets.empty());
    ASSERT_FALSE(screens.empty());
    std::size_t measured = 0;
    for (const Shape& shape : kShapes) {
        // The sets are laid out inside the game's own hint board and the screens in the
        // screen host, as the player sees them.
        ASSERT_TRUE(StartNewGameInScene({.width = shape.width, .height = shape.height}));
        TextsFit fit(*world().services().locale);
        ASSERT_TRUE(fit.HasFonts());
        engine::Object* host = world().Find("PanelWall/PanelWallCanvas");
        ASSERT_NE(host, nullptr);
        fit.MeasureEach(world(), screens, host, shape.name);
        world().SendToTag("UIController", "DispHintBoard");
        Step();
        engine::Object* board = world().FindWithTag("HintBoard");
        ASSERT_NE(board, nullptr);
        fit.MeasureEach(world(), sets, board, shape.name);
        measured += fit.measured();
        EXPECT_TRUE(fit.ok()) << fit.Faults();
    }
    EXPECT_GT(measured, 0u);
}

// The title's and the boards' texts, where the title lays them out for each shape.
TEST_F(RoomTextsFitTest, TheTitleAndEveryBoardFitInEveryLanguageOnEveryScreenShape) {
    std::vector<std::string> boards;
    for (const auto& e : fs::directory_iterator(fs::path(ESCAPE_RESOURCES_DIR) / "Board")) {
        if (e.path().extension() == ".json") boards.push_back("Board/" + e.path().stem().string());
    }
    std::sort(boards.begin(), boards.end());
    for (const Shape& shape : kShapes) {
        MakeWorld({.width = shape.width, .height = shape.height});
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        Step(10);
        TextsFit fit(*world().services().locale);
        engine::Object* title = world().Find("CanvasUI/TitleUIObj");
        ASSERT_NE(title, nullptr);
        fit.Measure(*title, shape.name);
        fit.MeasureEach(world(), boards, world().Find("CanvasUI/PanelCanvas"), shape.name);
        EXPECT_TRUE(fit.ok()) << fit.Faults();
    }
}

}  // namespace
