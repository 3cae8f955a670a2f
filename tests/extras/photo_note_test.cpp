// The photo note in the game's own scene: the capture band by screen shape, the board's
// slots and modes, the image files in the data folder, and the new-game wipe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ui_controller.h"
#include "engine/audio.h"
#include "engine/gl_renderer.h"
#include "core/screen_controller.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/ui_input.h"
#include "engine/ui_widgets.h"
#include "extras/photo_note.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

namespace fs = std::filesystem;
using game::ScreenShotController;

// Runs the photo note in the built scene over a real temporary folder and checks the board, the
// controller's state and the files together. Start builds a world on that folder, StartGame goes
// on into a new game so that the camera button shows, and OpenBoard taps it. The folder outlives
// the world, so dropping the world and starting again acts out a restart; tests with several cases
// also do this between passes. Slots count from 1 in file and widget names, but from 0 in
// m_SelectThumbnailNo, in m_ThumbnailInfo and in the digits of the stored key.
constexpr const char* kBoard = "CanvasUI/PanelCanvas/NoteBoard/";
constexpr const char* kCameraButton = "CanvasUI/GameUIObj/GameScreenShotCanvas/ScreenShotButton";

class PhotoNoteTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A folder of this run's own: builds beside each other run the same tests at once.
        std::string pattern = (fs::temp_directory_path() / "photo-note-XXXXXX").string();
        // mkdtemp writes the real name over the XXXXXX in place, so the string needs a writable
        // buffer and holds the folder's path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        GameTest::TearDown();
        // Takes along the photos that a test left behind.
        fs::remove_all(folder);
    }

    // Builds the scene over the data folder as it stands, then runs the first frame.
    void Start(int width = 1080, int height = 2340) {
        testsupport::WorldOptions o;
        o.width = width;
        o.height = height;
        MakeWorld(o);
        // Must be in place before the scene is built: the controller looks for photos during
        // start-up, and would otherwise not see the ones in this folder.
        world().services().files = std::make_unique<engine::DataFiles>(folder.string(), world().log());
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        Step();
    }
    // Starts a game, so that the game layer and its camera button are shown.
    void StartGame(int width = 1080, int height = 2340) {
        Start(width, height);
        // Leaves the photo files alone. Tests that write photos before StartGame still find them
        // on the board; it takes the AllDeleteFile message to remove them.
        game::WipeAndStartNewGame(world());
        Step(120);
    }
    // Needs StartGame first, because the camera button sits in the game layer.
    void OpenBoard() {
        ASSERT_TRUE(engine::ui::TapPath(world(), kCameraButton).delivered);
        Step();
        ASSERT_NE(Board(""), nullptr);
    }

    // Looked up on each call because tests replace the world. The reference is good only until
    // world_ is reset.
    ScreenShotController& controller() {
        return *world().FindWithTag("ScreenShotController")->GetComponent<ScreenShotController>();
    }
    // An empty part means the board itself, which is looked up without the slash that ends kBoard.
    // A part marked for destruction counts as missing, even before it is freed.
    engine::Object* Board(const std::string& part) {
        engine::Object* o = world().Find(kBoard + part);
        if (part.empty()) o = world().Find("CanvasUI/PanelCanvas/NoteBoard");
        return o && !o->IsDestroyed() ? o : nullptr;
    }
    // A part that is active itself but lies under a hidden parent counts as not shown.
    bool Shown(const std::string& part) {
        engine::Object* o = Board(part);
        return o && o->activeInHierarchy();
    }
    bool Tap(const std::string& part) { return engine::ui::TapPath(world(), kBoard + part).delivered; }
    // Only for use while the board is open, since the pointer from Board is not checked.
    game::NoteBoard& board() { return *Board("")->GetComponent<game::NoteBoard>(); }
    // One digit per slot, in slot order: "1001" means photos in slots 1 and 4.
    std::string Key() { return memoryStore().GetString(ScreenShotController::CONST_KEY_THUMPNAIL_INFO); }
    bool OnDisk(int slot) { return fs::exists(folder / ("ss" + std::to_string(slot) + ".png")); }

    // Takes a slot from 1 to 4 and gives each its own colour, for example 30, 20, 30 for slot 3.
    // It writes through its own DataFiles, so it works before a world exists.
    void WritePhoto(int slot, int side = 8) {
        engine::PngResult png = engine::EncodePng(engine::Picture::Filled(side, side, 10 * slot, 20, 30));
        ASSERT_TRUE(png);
        engine::DataFiles files(folder.string(), log);
        ASSERT_TRUE(files.WriteAtomic("ss" + std::to_string(slot) + ".png", png.bytes));
    }
    // Which board parts show: the capture frame or the photo frame.
    bool InCaptureMode() {
        // Both mode checks name the parts that must be hidden as well as those that must show, so
        // a board caught halfway between the modes matches neither. The return button belongs to
        // both.
        return Shown("PhotoFrameWakuImage") && Shown("CaptureButton") && !Shown("PhotoFrameImage") &&
               !Shown("CaptureImage") && !Shown("DeleteButton") && Shown("ReturnButton");
    }
    bool InPhotoMode() {
        return !Shown("PhotoFrameWakuImage") && !Shown("CaptureButton") && Shown("PhotoFrameImage") &&
               Shown("CaptureImage") && Shown("DeleteButton") && Shown("ReturnButton");
    }
    // A bare pointer, so that a test can tell whether the board shows the very same picture object
    // as the controller holds.
    const engine::Picture* CaptureImagePicture() {
        return Board("CaptureImage")->GetComponent<engine::RawImage>()->texture().get();
    }

    fs::path folder;
    // For files written outside a world; their messages stay out of the world's log, which some
    // tests search.
    engine::Log log;
};

// ---- the capture band ------------------------------------------------------------------

TEST_F(PhotoNoteTest, CaptureBandFollowsTheScreenShape) {
    // Under CONST_ASPECT_916 the band's height comes from the width, 1080 * 1.08275 = 1169.37, and
    // a taller screen lifts the band by half the extra height: (2400 - 1920) / 2 = 240. Under the
    // other flags both values are fractions of the screen height, so 2048 gives a band of 1249.28
    // starting at 593.92.
    struct Case {
        int width, height, flag;
        float bandHeight, rectY;
    } cases[] = {
        {1080, 1920, ScreenShotController::CONST_ASPECT_916, 1080 * 1.08275f, 576.0f},       // no class, c = H
        {1080, 2400, ScreenShotController::CONST_ASPECT_916, 1080 * 1.08275f, 576.0f + 240},  // centred: d = 240
        {1536, 2048, ScreenShotController::CONST_ASPECT_34, 2048 * 0.61f, 2048 * 0.29f},
        {1180, 1690, ScreenShotController::CONST_ASPECT_34, 1690 * 0.61f, 1690 * 0.29f},  // 41:59
        {1080, 2160, ScreenShotController::CONST_ASPECT_919, 2160 * 0.56f, 2160 * 0.28f},  // 1:2
        {1080, 2340, ScreenShotController::CONST_ASPECT_919, 2340 * 0.56f, 2340 * 0.28f},
        {1000, 1500, ScreenShotController::CONST_ASPECT_23, 1500 * 0.61f, 1500 * 0.29f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Start(c.width, c.height);
        EXPECT_EQ(controller().m_AspectSizeFlag, c.flag);
        EXPECT_FLOAT_EQ(controller().m_Height, c.bandHeight);
        EXPECT_FLOAT_EQ(controller().m_RectY, c.rectY);
        // Each screen size needs a world of its own, since Start builds one for the given size.
        world_.reset();
    }
}

TEST_F(PhotoNoteTest, CaptureCopiesTheBandOfTheViewAndKeepsItInsideTheScreen) {
    // The band is cut to whole rows, 1169 of 1169.37. On a height of 1200 its lower edge can be at
    // most 1200 - 1169 - 1 = 30. On 1920x1080 the width asks for about 2079 rows, so the band
    // becomes the full 1080 from the bottom.
    struct Case {
        int width, height;
        int pictureHeight, bottom;  // the band's lower edge, in pixels from the bottom
    } cases[] = {
        {1080, 1920, 1169, 576},
        {1080, 1200, 1169, 30},  // would reach past the top: moved down to one pixel below it
        {1920, 1080, 1080, 0},   // taller than the screen: cut to it, never read outside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Start(c.width, c.height);
        game::PicturePtr got;
        // The slot counts from 0 here, so 1 fills ss2.png and the key's second digit. The picture
        // arrives through the callback, and the frame run below gives the capture time to deliver
        // it.
        controller().CaptureScreenShot(1, [&](game::PicturePtr p) { got = std::move(p); });
        Step();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->width, c.width);
        EXPECT_EQ(got->height, c.pictureHeight);
        // Read after the capture, so the field must hold the edge as it was moved, not the one
        // worked out from the screen shape.
        EXPECT_FLOAT_EQ(controller().m_RectY, static_cast<float>(c.bottom));

        // Nothing changed since the capture: the band matches the same rows of the view.
        std::string error;
        const std::optional<engine::Picture> shot = world().services().capture->Capture(world(), error);
        ASSERT_TRUE(shot) << error;
        const engine::Picture& view = *shot;
        // The rows of a picture run from the top while the band is measured from the bottom. For
        // 1080x1920 the first row is 1920 - 576 - 1169 = 175.
        const int firstRow = c.height - c.bottom - c.pictureHeight;
        const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 4;
        // The first, middle and last rows are enough to show a band that is shifted or has the
        // wrong height.
        for (int row : {0, c.pictureHeight / 2, c.pictureHeight - 1}) {
            const auto* band = got->rgba.data() + row * rowBytes;
            const auto* screen = view.rgba.data() + (firstRow + row) * rowBytes;
            EXPECT_TRUE(std::equal(band, band + rowBytes, screen)) << "row " << row;
        }

        // The file holds the same picture, and the key the new state.
        auto decoded = engine::DecodePng(*world().services().files->Read("ss2.png"));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded.picture->rgba, got->rgba);
        EXPECT_EQ(Key(), "0100");
        world_.reset();
        // The next pass must start with an empty note.
        fs::remove(folder / "ss2.png");
    }
}

// ---- the board ----------------------------------------------------------------------------

TEST_F(PhotoNoteTest, BoardOpensOnTheFirstEmptySlotOrOnTheFirstPhoto) {
    // The first empty slot wins, counted from 0: photos in 1 and 2 select 2, while photos in 2 and
    // 4 select 0. With all four filled there is nothing to capture into, so the board opens on the
    // first photo.
    struct Case {
        std::vector<int> photos;  // slots (1..4) with a file before start-up
        int selected;
        bool captureMode;
    } cases[] = {
        {{}, 0, true},
        {{1, 2}, 2, true},
        {{2, 4}, 0, true},
        {{1, 2, 3, 4}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("photos in " + std::to_string(c.photos.size()) + " slots");
        // Written before the game starts, as the files are read at start-up.
        for (int slot : c.photos) WritePhoto(slot);
        StartGame();
        // The files decide; the key is only written back as all empty at start-up.
        EXPECT_EQ(Key(), "0000");
        OpenBoard();
        EXPECT_EQ(board().m_SelectThumbnailNo, c.selected);
        EXPECT_EQ(InCaptureMode(), c.captureMode);
        EXPECT_EQ(InPhotoMode(), !c.captureMode);
        for (int i = 0; i < 4; ++i) {
            const std::string slot = "ThumbnailButton" + std::to_string(i + 1) + "/";
            const bool filled = std::find(c.photos.begin(), c.photos.end(), i + 1) != c.photos.end();
            EXPECT_EQ(Shown(slot + "ThumbnailImage"), filled) << slot;
            EXPECT_EQ(Shown(slot + "CameraImage"), !filled) << slot;
            EXPECT_FALSE(Shown(slot + "LockImage")) << slot;
            const auto color = Board(slot + "FrameImage")->GetComponent<engine::Graphic>()->color();
            // The selected slot is marked by a frame in some colour other than white; the others
            // must be plain white.
            EXPECT_EQ(color == engine::Color::White(), i != c.selected) << slot;
        }
        EXPECT_FALSE(Shown("FlashImage"));
        if (!c.captureMode) {
            // 8 is the side of the pictures from WritePhoto, so the large image shows a photo
            // loaded from its file.
            EXPECT_EQ(CaptureImagePicture()->width, 8);
        }
        world_.reset();
        for (int slot : c.photos) fs::remove(folder / ("ss" + std::to_string(slot) + ".png"));
    }
}

TEST_F(PhotoNoteTest, BrokenFileLeavesItsSlotEmpty) {
    // Announced ahead, since start-up itself logs this error while reading the folder.
    testsupport::ExpectErrorLine("photo note: \"ss2.png\" is no picture: PNG: not a PNG file");
    WritePhoto(1);
    {
        engine::DataFiles files(folder.string(), log);
        const std::string junk = "not a picture";
        ASSERT_TRUE(files.WriteAtomic("ss2.png", std::span(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size())));
    }
    Start();
    // The broken file costs only its own slot: the good photo in slot 1 is still loaded.
    EXPECT_EQ(controller().m_ThumbnailInfo, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_TRUE(world().log().Contains("thumbnailInfo = 1 0 0 0"));
    EXPECT_TRUE(world().log().Contains("ERROR"));
}

TEST_F(PhotoNoteTest, CaptureDeleteAndReturnAsThePlayerDoesThem) {
    StartGame();
    state().soundOn = game::Const::Sound::SOUND_OFF;  // the shutter plays all the same
    auto& audio = dynamic_cast<engine::HeadlessAudio&>(*world().services().audio);
    OpenBoard();
    // The board covers the camera button; a second request all the same adds no second board.
    EXPECT_FALSE(engine::ui::TapPath(world(), kCameraButton).delivered);
    // Sent as a message, this gets past the board that blocks the tap.
    world().SendToTag("ScreenShotController", "OnScreenShotButton");
    Step();
    int boards = 0;
    // Destroyed children stay in the list until they are freed, so they are left out of the count.
    for (engine::Object* b : world().Find("CanvasUI/PanelCanvas")->Children()) boards += b->IsDestroyed() ? 0 : 1;
    EXPECT_EQ(boards, 1);
    // The open board holds the game's input lock and hides the items; both are given back on
    // return.
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_FALSE(world().Find("CanvasUI/GameUIObj/GameUIItemCanvas/ItemObj")->activeInHierarchy());
    // Drops the sounds of opening the board, so that only the shutter is counted below.
    audio.TakeEvents();

    ASSERT_TRUE(Tap("CaptureButton"));
    int shutters = 0;
    for (const auto& e : audio.TakeEvents()) shutters += e.clip == "SwitchSound" ? 1 : 0;
    EXPECT_EQ(shutters, 1);
    EXPECT_TRUE(Shown("FlashImage"));
    EXPECT_FALSE(Shown("CaptureButton") || Shown("ReturnButton") || Shown("DeleteButton") ||
                 Shown("PhotoFrameWakuImage"));
    // Called directly to reach the board while it is busy, whatever its buttons would let through.
    board().ThumbnailButtonProc(3);  // busy: ignored
    EXPECT_EQ(board().m_SelectThumbnailNo, 0);
    // The flash is gone after 6 frames; 2 more and the photo is on disk and on the board. Later
    // captures in these tests therefore run at least 8 frames.
    Step(6);
    EXPECT_FALSE(Shown("FlashImage"));
    Step(2);
    ASSERT_TRUE(OnDisk(1));
    EXPECT_EQ(Key(), "1000");
    EXPECT_TRUE(InPhotoMode());
    EXPECT_TRUE(Shown("ThumbnailButton1/ThumbnailImage"));
    EXPECT_FALSE(Shown("ThumbnailButton1/CameraImage"));
    // The same object, not a copy with equal pixels.
    EXPECT_EQ(CaptureImagePicture(), controller().GetCaptureScreenShot().get());
    EXPECT_EQ(Board("CaptureImage")->GetComponent<engine::RectTransform>()->sizeDelta(), glm::vec2(512, 472));
    // The board takes buttons again only once this flag is cleared.
    EXPECT_FALSE(board().m_OnButton);

    // An empty slot turns the board to the capture frame; the photo's slot back again.
    ASSERT_TRUE(Tap("ThumbnailButton3"));
    EXPECT_EQ(board().m_SelectThumbnailNo, 2);
    EXPECT_TRUE(InCaptureMode());
    ASSERT_TRUE(Tap("ThumbnailButton1"));
    EXPECT_TRUE(InPhotoMode());

    ASSERT_TRUE(Tap("DeleteButton"));
    // Deleting takes effect within the tap: file, key and board are checked with no frame run.
    EXPECT_FALSE(OnDisk(1));
    EXPECT_EQ(Key(), "0000");
    EXPECT_TRUE(InCaptureMode());
    EXPECT_TRUE(Shown("ThumbnailButton1/CameraImage"));
    EXPECT_FALSE(Shown("ThumbnailButton1/ThumbnailImage"));
    EXPECT_FALSE(board().m_OnButton);

    ASSERT_TRUE(Tap("ReturnButton"));
    Step();
    EXPECT_EQ(Board(""), nullptr);
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj/GameUIItemCanvas/ItemObj")->activeInHierarchy());
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj/GameUICanvas/MenuObj")->activeInHierarchy());
}

TEST_F(PhotoNoteTest, PhotosAreOpaquePngsAndASlotIsFilledOnlyWithItsFile) {
    // Both lines come from the one failed capture below: the folder cannot be made, and the
    // controller then reports the photo it could not write.
    testsupport::ExpectErrorLine("data folder: cannot create");
    testsupport::ExpectErrorLine("ScreenShotController: cannot write \"ss2.png\"");
    StartGame();
    OpenBoard();
    ASSERT_TRUE(Tap("CaptureButton"));
    Step(8);
    ASSERT_TRUE(OnDisk(1));
    std::ifstream in(folder / "ss1.png", std::ios::binary);
    // A PNG starts with 8 signature bytes, then 4 for the chunk length, 4 for its type and 4 each
    // for width and height. That puts the bit depth at offset 24 and the colour type at 25.
    std::vector<char> head(26);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head[24], 8);  // bits per channel
    EXPECT_EQ(head[25], 2);  // colour type: RGB, no alpha

    // A data folder that cannot take the file: the slot stays empty and the board usable.
    const fs::path blocked = folder / "blocked";
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(blocked) << "a file where the folder should be";
    // Swapped in the running world: the controller keeps its first photo, and only new writes meet
    // the blocked path.
    world().services().files = std::make_unique<engine::DataFiles>(blocked.string(), world().log());
    ASSERT_TRUE(Tap("ThumbnailButton2"));
    ASSERT_TRUE(Tap("CaptureButton"));
    Step(8);
    // Still only slot 1. A slot marked as filled without a file would show a photo that is gone
    // after a restart.
    EXPECT_EQ(Key(), "1000");
    EXPECT_EQ(controller().m_ThumbnailInfo, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_TRUE(InCaptureMode());
    EXPECT_FALSE(board().m_OnButton);
    EXPECT_TRUE(world().log().Contains("cannot write \"ss2.png\""));
}

TEST_F(PhotoNoteTest, TheInputLockIsRespectedAndRestored) {
    StartGame();
    // Locked (a camera move, a puzzle's move): the camera button does nothing.
    state().onMoveLock = true;
    // The result is not checked, since only the missing board counts: the tap may arrive and still
    // have to do nothing.
    engine::ui::TapPath(world(), kCameraButton);
    Step();
    EXPECT_EQ(Board(""), nullptr);
    state().onMoveLock = false;

    // A screen starts moving its camera while the board is open: Return leaves the
    // lock to that move.
    OpenBoard();
    engine::Object* screens = world().FindWithTag("PanelWall")->Find("PanelWallCanvas");
    game::ScreenController* screen = nullptr;
    for (engine::Object* c : screens->Children()) {
        // The last child not yet destroyed is the one kept; a screen on its way out is passed
        // over.
        if (!c->IsDestroyed()) screen = c->GetComponent<game::ScreenController>();
    }
    ASSERT_NE(screen, nullptr);
    // Set by hand to act as a camera move in progress. Return must see it and leave the lock on,
    // or the player could act in the middle of the move.
    screen->m_OnMove = true;
    ASSERT_TRUE(Tap("ReturnButton"));
    Step();
    EXPECT_TRUE(state().onMoveLock);
    screen->m_OnMove = false;
}

TEST_F(PhotoNoteTest, PhotosSurviveARestartUntilTheNewGameWipe) {
    StartGame();
    OpenBoard();
    ASSERT_TRUE(Tap("CaptureButton"));
    Step(10);
    // Picked by hand, past the empty slots 2 and 3, so the key must show a gap: "1001".
    ASSERT_TRUE(Tap("ThumbnailButton4"));
    ASSERT_TRUE(Tap("CaptureButton"));
    Step(10);
    ASSERT_EQ(Key(), "1001");
    // A copy of the picture itself, because the controller that holds it goes away with the world
    // on the next line.
    const auto first = *controller().GetLoadScreenShot()[0];
    world_.reset();

    // No new game is needed: the photos are loaded while the scene starts.
    Start();  // a restart over the same data folder
    EXPECT_EQ(controller().m_ThumbnailInfo, (std::array<int, 4>{1, 0, 0, 1}));
    ASSERT_NE(controller().GetLoadScreenShot()[0], nullptr);
    // The pixels must come back from the file exactly as they were captured.
    EXPECT_EQ(controller().GetLoadScreenShot()[0]->rgba, first.rgba);

    // Works with the board closed, and its effects are checked with no frame run.
    world().SendToTag("ScreenShotController", "AllDeleteFile");
    EXPECT_FALSE(OnDisk(1) || OnDisk(2) || OnDisk(3) || OnDisk(4));
    EXPECT_EQ(controller().m_ThumbnailInfo, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Key(), "0000");
}

TEST_F(PhotoNoteTest, CameraButtonAndBoardFitTheScreenShape) {
    // The place does not simply follow the aspect flag: 1080x2160 shares CONST_ASPECT_919 with
    // 1080x2340, yet its button stays at 418 instead of 468. Only the 3:4 group moves sideways, to
    // 310.
    struct Case {
        int width, height;
        glm::vec3 at;
    } cases[] = {
        {1536, 2048, {310, 418, 0}},  // 3:4
        {1180, 1690, {310, 418, 0}},  // 41:59
        {1000, 1500, {260, 418, 0}},  // 2:3
        {1080, 2340, {260, 468, 0}},  // 9:19
        {540, 1170, {260, 468, 0}},   // 9:19
        {1242, 2688, {260, 468, 0}},  // 9:19
        {1080, 2160, {260, 418, 0}},  // 1:2
        {1080, 1920, {260, 418, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        StartGame(c.width, c.height);
        EXPECT_EQ(world().Find(kCameraButton)->localPosition(), c.at);

        // On every shape the camera button keeps clear of the menu row's buttons.
        auto camera = world().Find(kCameraButton)->GetComponent<engine::RectTransform>()->ScreenRect();
        ASSERT_TRUE(camera.has_value());
        for (const char* button : {"CanvasUI/GameUIObj/GameUICanvas/MenuObj/HintButton",
                                   "CanvasUI/GameUIObj/GameUICanvas/MenuObj/MenuButton"}) {
            auto other = world().Find(button)->GetComponent<engine::RectTransform>()->ScreenRect();
            ASSERT_TRUE(other.has_value()) << button;
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Edges that just touch count as apart.
            const bool apart = other->x + other->width <= camera->x || camera->x + camera->width <= other->x ||
                               other->y + other->height <= camera->y || camera->y + camera->height <= other->y;
            EXPECT_TRUE(apart) << button;
        }

        // The slots and the return button stay on the screen and out of the photos.
        OpenBoard();
        // Screen rectangles are measured down from the top, so the band's edges are turned over.
        // The height is floored as in the capture: 1080x2340 gives a band from about 374.8 to
        // 1684.8.
        const float bandTop = c.height - controller().m_RectY - std::floor(controller().m_Height);
        const float bandBottom = c.height - controller().m_RectY;
        for (const char* part : {"ThumbnailButton1", "ThumbnailButton4", "ReturnButton"}) {
            auto rect = Board(part)->GetComponent<engine::RectTransform>()->ScreenRect();
            ASSERT_TRUE(rect.has_value()) << part;
            // Lying wholly below the band keeps these parts out of the captured rows.
            EXPECT_GE(rect->y, bandBottom) << part;
            EXPECT_LE(rect->y + rect->height, c.height) << part;
            EXPECT_GE(rect->x, 0) << part;
            EXPECT_LE(rect->x + rect->width, c.width) << part;
        }
        EXPECT_GE(bandTop, 0);
        world_.reset();
    }
}

}  // namespace
