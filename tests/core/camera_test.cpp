// Camera poses from the camera table, the field of view by screen shape, the item
// pose and size look-ups, and the shipped tables and screens that use them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "core/application_controller.h"
#include "core/camera_pos.h"
#include "core/screen_controller.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/table.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

using game::SetCameraPos;

// Both pointers stay null until Build runs, so a test calls Build before it reads the camera. They
// belong to the world built last, and a later Build in the same test replaces them.
class CameraTest : public testsupport::GameTest {
protected:
    void Build(int width = 1080, int height = 2340) {
        // The old world goes first and the controller's state is cleared after it, so a test that
        // builds one world per screen shape does not carry the previous shape into the next.
        world_.reset();
        game::ApplicationController::ResetState();
        testsupport::WorldOptions o;
        o.resources = ESCAPE_FIXTURES_DIR "/core/screens";
        o.width = width;
        o.height = height;
        MakeWorld(o);
        // Start-up's own classification of the screen.
        engine::Object* app = world().CreateObject("ApplicationController");
        // The shape class has to be settled before a pose is applied, since the choice among a
        // pose's three fields of view depends on it. No frame is stepped here, so the method is
        // called directly.
        app->AddComponent<game::ApplicationController>()->SetAspect();
        cameraObj = world().CreateObject("MainCamera");
        // SetCameraPos::MainCameraObject() must lead to this object: one test poses the camera
        // through that look-up and then reads the result through cameraObj.
        cameraObj->SetTag("MainCamera");
        camera = cameraObj->AddComponent<engine::Camera>();
    }
    // Counts over the whole log of the current world, so tests take the number before and after a
    // call and compare the difference.
    std::size_t Errors() { return world().log().CountContaining("ERROR"); }

    engine::Object* cameraObj = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenPosTakesTheFirstMatchingRowOrTheZeroPose) {
    testsupport::ExpectErrorLine("SetCameraPos: \"Data/RoomCameraPos\" has no pose 0");
    testsupport::ExpectErrorLine("SetCameraPos: \"Data/RoomCameraPos\" has no pose 301");
    Build();
    struct Case {
        int pose;
        float x, fov, near;
        glm::vec3 rotate;
        bool found;
    } cases[] = {
        {120, 12.0f, 30.0f, 0.2f, {5, 90, 0}, true},  // two rows: the earlier one
        {8, -8.0f, 40.0f, 0.5f, {10, 20, 0}, true},   // the failed-ending pose
        {0, 0.0f, 0.0f, 0.0f, {0, 0, 0}, false},
        {301, 0.0f, 0.0f, 0.0f, {0, 0, 0}, false},    // only on the second sheet, which is not read
    };
    for (const auto& c : cases) {
        // Taken anew for each pose, so that the error of pose 0 is not counted again for pose 301.
        const std::size_t errors = Errors();
        const game::ScreenCameraInfo info = SetCameraPos::ScreenPos(c.pose);
        EXPECT_EQ(info.cameraPos.x, c.x) << c.pose;
        // The fixture rows used here share y = 1, while the zero pose has 0.
        EXPECT_EQ(info.cameraPos.y, c.found ? 1.0f : 0.0f) << c.pose;
        EXPECT_EQ(info.cameraRotate, c.rotate) << c.pose;
        EXPECT_EQ(info.cameraFOV, c.fov) << c.pose;
        // The fixture keeps the three fields of view one degree apart, so a swapped column shows
        // up: pose 120 has 30, 31 for 9:19 and 32 for 1:2.
        EXPECT_EQ(info.camera919FOV, c.found ? c.fov + 1.0f : 0.0f) << c.pose;
        EXPECT_EQ(info.camera12FOV, c.found ? c.fov + 2.0f : 0.0f) << c.pose;
        EXPECT_EQ(info.nearClipPlane, c.near) << c.pose;
        // A missing pose is one error line naming it.
        EXPECT_EQ(Errors() - errors, c.found ? 0u : 1u) << c.pose;
        if (!c.found) {
            EXPECT_TRUE(world().log().Contains("has no pose " + std::to_string(c.pose)));
        }
    }
}

// Pose 120 carries 30, 31 and 32 degrees. A 1:2 screen takes 32, a 9:19 screen 31, and the other
// shapes, including one that fits no class, the plain 30. 2160 by 1080 gives the same 32 as 1080
// by 2160, so orientation must not matter.
TEST_F(CameraTest, ApplyingAPoseChoosesTheFieldOfViewByScreenShape) {
    struct Case {
        const char* shape;
        int width, height;
        float fov;
    } cases[] = {
        {"1:2", 1080, 2160, 32.0f},   {"9:19", 1080, 2340, 31.0f}, {"3:4", 1536, 2048, 30.0f},
        {"41:59", 1640, 2360, 30.0f}, {"2:3", 1280, 1920, 30.0f},  {"no class", 1080, 1920, 30.0f},
        {"landscape 1:2", 2160, 1080, 32.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Build(c.width, c.height);
        const game::ScreenCameraInfo info = SetCameraPos::ScreenPos(120);
        // The choice is checked by itself first, then again through the camera, which separates a
        // wrong choice from a wrong application.
        EXPECT_EQ(SetCameraPos::ChooseFOV(info), c.fov);
        SetCameraPos::ApplyPose(SetCameraPos::MainCameraObject(), info);
        EXPECT_EQ(camera->fieldOfView(), c.fov);
        EXPECT_EQ(cameraObj->localPosition(), glm::vec3(12.0f, 1.0f, 2.0f));
        EXPECT_NEAR(cameraObj->localEulerAngles().x, 5.0f, 1e-3f);
        EXPECT_NEAR(cameraObj->localEulerAngles().y, 90.0f, 1e-3f);
        EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.2f);
    }
}

// A missing pose is still applied, which stores a field of view and a near plane of 0. A plain
// perspective formula divides by the tangent of half the angle, here zero, so the projection has
// to guard against infinities and NaN.
TEST_F(CameraTest, TheZeroPoseLeavesAUsableProjection) {
    testsupport::ExpectErrorLine("SetCameraPos: \"Data/RoomCameraPos\" has no pose 0");
    Build();
    // A recognisable value set beforehand shows whether applying a pose overwrites the far plane.
    camera->SetFarClipPlane(500.0f);
    SetCameraPos::ApplyPose(cameraObj, SetCameraPos::ScreenPos(0));
    EXPECT_EQ(camera->fieldOfView(), 0.0f);
    EXPECT_EQ(camera->nearClipPlane(), 0.0f);
    EXPECT_EQ(camera->farClipPlane(), 500.0f);  // not part of a pose
    const glm::mat4 projection = camera->ProjectionMatrix();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(projection[i][j]));
    }
    // The point lies straight ahead of the camera, whose zero pose puts it at the origin without
    // rotation.
    const glm::vec3 p = camera->WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// The two look-ups fail differently: a missing size gives four zeros and an error line, while a
// missing pose returns false and leaves the model as it was.
TEST_F(CameraTest, ItemSizesByRowAndItemPosesByFirstMatch) {
    testsupport::ExpectErrorLine("ItemSizeOf: \"Data/RoomItemSize\" has no row for item 3");
    testsupport::ExpectErrorLine("ItemSizeOf: \"Data/RoomItemSize\" has no row for item -1");
    Build();
    // Items 3 and -1 cover both ends of the row range; a negative index must be refused like one
    // past the end.
    struct SizeCase {
        int item;
        game::ItemSize size;
        bool error;
    } sizes[] = {{0, {100, 100, 600, 600}, false}, {2, {90, 110, 500, 700}, false},
                 {3, {0, 0, 0, 0}, true},          {-1, {0, 0, 0, 0}, true}};
    for (const auto& c : sizes) {
        const std::size_t errors = Errors();
        const game::ItemSize s = game::ItemSizeOf(c.item);
        // Tying the four fields compares them as one tuple, and a failure prints them together.
        EXPECT_EQ(std::tie(s.sizex, s.sizey, s.zoomsizex, s.zoomsizey),
                  std::tie(c.size.sizex, c.size.sizey, c.size.zoomsizex, c.size.zoomsizey))
            << c.item;
        EXPECT_EQ(Errors() - errors, c.error ? 1u : 0u) << c.item;
    }

    engine::Object* model = world().CreateObject("Model");
    EXPECT_TRUE(game::ApplyItemPose(model, 7));
    EXPECT_EQ(model->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(model->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(model->localScale(), glm::vec3(2.0f));
    // Without a row the model keeps the pose its template gave it.
    model->SetLocalPosition({4.0f, 5.0f, 6.0f});
    // Position 4, 5, 6 differs from the 1, 2, 3 of item 7, so a stale or zero pose would be
    // noticed. The scale of 2 is left over from item 7 and must survive too.
    EXPECT_FALSE(game::ApplyItemPose(model, 8));
    EXPECT_EQ(model->localPosition(), glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(model->localScale(), glm::vec3(2.0f));
}

// The game's own data: what the code above and the screen host rely on.
class ShippedDataTest : public testsupport::GameTest {};

// Reads the shipped resources instead of the fixtures, so a change to a table or a screen template
// can fail here without a code change.
TEST_F(ShippedDataTest, TablesCoverEveryItemAndEveryShippedScreen) {
    // The screens are built here without the manager scene, so whatever they find in
    // the room or on the camera is missing; the screens' own loading is tested inside it.
    testsupport::AllowErrorLine("no object tagged \"MainCamera\"");
    testsupport::AllowErrorLine("no object tagged \"RoomController\"");
    testsupport::AllowErrorLine(": reference \"/RoomController/");
    testsupport::AllowErrorLine(": no gimmick \"ShikakeObj/");  // close-ups built without their room
    testsupport::AllowErrorLine("to find its parts under");  // locks on parts of tagged room furniture
    MakeWorld();
    auto& tables = *world().services().tables;
    const engine::DataTable& sizes = tables.Load("Data/RoomItemSize");
    ASSERT_TRUE(sizes.Loaded());
    // Sizes are looked up by row, so the sheet needs exactly one row per item; a surplus or
    // missing row would mean the table and the item count disagree.
    ASSERT_EQ(sizes.FirstSheet().size(), static_cast<std::size_t>(game::Const::ITEM_COUNT));
    for (int item = 0; item < game::Const::ITEM_COUNT; ++item) {
        const game::ItemSize s = game::ItemSizeOf(item);
        // The zoomed picture must be larger than the normal one in both directions, and no size
        // may be zero.
        EXPECT_TRUE(s.sizex > 0 && s.sizey > 0 && s.zoomsizex > s.sizex && s.zoomsizey > s.sizey) << item;
    }
    ASSERT_TRUE(tables.Load("Data/RoomItemPos").Loaded());

    std::set<int> screens;
    for (const auto& entry : std::filesystem::directory_iterator(ESCAPE_RESOURCES_DIR "/Screen")) {
        const std::string stem = entry.path().stem().string();
        // Checked before the number is cut out, because substr(6) throws on a shorter name.
        // "Screen100" leaves "100".
        ASSERT_TRUE(stem.starts_with("Screen")) << stem;
        screens.insert(std::stoi(stem.substr(6)));
    }
    ASSERT_TRUE(screens.contains(100));
    // A screen's number is also its pose number. Poses 1, 2, 8 and 9 are needed besides those; 8,
    // for instance, is the pose of the failed ending.
    std::set<int> poses{1, 2, 8, 9};
    poses.insert(screens.begin(), screens.end());
    for (int pose : poses) {
        const std::size_t errors = world().log().CountContaining("ERROR");
        // A pose that is not found comes back with a field of view of 0 and one error line, so
        // both signs are checked.
        EXPECT_NE(SetCameraPos::ScreenPos(pose).cameraFOV, 0.0f) << pose;
        EXPECT_EQ(world().log().CountContaining("ERROR"), errors) << pose;
    }
    // Every move target of a shipped screen is a shipped screen.
    for (int no : screens) {
        engine::Object* obj = world().Instantiate("Screen/Screen" + std::to_string(no));
        ASSERT_NE(obj, nullptr) << no;
        const auto* screen = obj->GetComponent<game::ScreenController>();
        ASSERT_NE(screen, nullptr) << no;
        for (int target : {screen->m_LeftScreenNo, screen->m_RightScreenNo, screen->m_UpScreenNo, screen->m_BackScreenNo}) {
            // A target of 0 is accepted without a screen to match; other numbers must be among the
            // files found above.
            EXPECT_TRUE(target == 0 || screens.contains(target)) << no << " -> " << target;
        }
        world().Destroy(obj);
    }
    // Runs one frame after the last screen is destroyed, so messages logged during that frame are
    // in the log before it is searched.
    Step();
    EXPECT_EQ(world().log().CountContaining("unknown"), 0u);
}

}  // namespace
