/*
 * Looks up camera poses, item close-up poses and item sizes in three data tables and applies poses
 * to objects. Each look-up goes through FirstSheetOf, which reaches the table service through the
 * world in the application state, and then picks a row: by key column for poses, by position for
 * sizes. A missing row gives zeros or false, so the caller can go on. A camera pose from ScreenPos
 * takes effect once it is passed to ApplyPose, which also chooses the field of view.
 */
#include "core/camera_pos.h"

#include <string>

#include "core/application_controller.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/table.h"
#include "engine/world.h"

namespace game {

namespace {

constexpr const char* kCameraTable = "Data/RoomCameraPos";
constexpr const char* kItemPosTable = "Data/RoomItemPos";
constexpr const char* kItemSizeTable = "Data/RoomItemSize";

engine::World* TheWorld() { return ApplicationController::State().world; }

// Sheet 0 of a table; nullptr when there is no world to load it through. The
// table cache keeps every table after its first load, so each look-up may ask again.
const engine::Sheet* FirstSheetOf(const char* path) {
    engine::World* world = TheWorld();
    if (!world || !world->services().tables) return nullptr;
    return &world->services().tables->Load(path).FirstSheet();
}

// The first row whose key column holds the number: duplicates resolve to the earliest.
const engine::Row* FirstRowWith(const engine::Sheet& sheet, const char* column, int key) {
    for (const engine::Row& row : sheet) {
        if (row.GetInt(column) == key) return &row;
    }
    return nullptr;
}

// Without a world there is no log either, so the text is dropped.
void LogError(const std::string& text) {
    if (engine::World* world = TheWorld()) world->log().Error(text);
}

}  // namespace

ScreenCameraInfo SetCameraPos::ScreenPos(int screenNo) {
    const engine::Sheet* sheet = FirstSheetOf(kCameraTable);
    const engine::Row* row = sheet ? FirstRowWith(*sheet, "screen", screenNo) : nullptr;
    if (!row) {
        // The zero pose is still handed back so the caller goes on; the line says which
        // pose the table lacks.
        LogError(std::string("SetCameraPos: \"") + kCameraTable + "\" has no pose " + std::to_string(screenNo));
        return ScreenCameraInfo();
    }
    // The values are passed by position, so two swapped columns would still compile. Keep the
    // order: position, rotation, the ordinary, 9:19 and 1:2 fields of view, then the near clip.
    return ScreenCameraInfo(row->GetFloat("posx"), row->GetFloat("posy"), row->GetFloat("posz"),
                            row->GetFloat("rotatex"), row->GetFloat("rotatey"), row->GetFloat("rotatez"),
                            row->GetFloat("fov"), row->GetFloat("fov919"), row->GetFloat("fov12"),
                            row->GetFloat("NearClipPlane"));
}

// The 1:2 flag is tested first and wins if both are set: with fov 60, fov919 70 and fov12 80, both
// flags give 80.
float SetCameraPos::ChooseFOV(const ScreenCameraInfo& info) {
    const GameState& s = ApplicationController::State();
    if (s.onAspect12) return info.camera12FOV;
    if (s.onAspect919) return info.camera919FOV;
    return info.cameraFOV;
}

void SetCameraPos::ApplyPose(engine::Object* cameraObj, const ScreenCameraInfo& info) {
    if (!cameraObj) return;
    cameraObj->SetLocalPosition(info.cameraPos);
    cameraObj->SetLocalEulerAngles(info.cameraRotate);
    // An object without a camera component is still moved and turned; only the lens values are
    // skipped.
    if (auto* camera = cameraObj->GetComponent<engine::Camera>()) {
        camera->SetNearClipPlane(info.nearClipPlane);
        camera->SetFieldOfView(ChooseFOV(info));
    }
}

engine::Object* SetCameraPos::MainCameraObject() {
    engine::World* world = TheWorld();
    return world ? world->FindWithTag(engine::Camera::kMainTag) : nullptr;
}

ItemSize ItemSizeOf(int itemNo) {
    const engine::Sheet* sheet = FirstSheetOf(kItemSizeTable);
    if (!sheet) return {};
    // The item number is the row's position here, not a key, so inserting or reordering rows
    // changes which item gets which size. With 10 rows, 0 to 9 pass, while -1 and 10 are logged
    // and give zeros. The sign is tested before the cast to an unsigned type.
    if (itemNo < 0 || static_cast<std::size_t>(itemNo) >= sheet->size()) {
        LogError(std::string("ItemSizeOf: \"") + kItemSizeTable + "\" has no row for item " + std::to_string(itemNo));
        return {};
    }
    const engine::Row& row = (*sheet)[static_cast<std::size_t>(itemNo)];
    return {row.GetInt("sizex"), row.GetInt("sizey"), row.GetInt("zoomsizex"), row.GetInt("zoomsizey")};
}

bool ApplyItemPose(engine::Object* model, int itemNo) {
    if (!model) return false;
    const engine::Sheet* sheet = FirstSheetOf(kItemPosTable);
    const engine::Row* row = sheet ? FirstRowWith(*sheet, "itemno", itemNo) : nullptr;
    // Leaves before any setter runs, so the model is never half posed. Unlike ItemSizeOf, a
    // missing row is not logged.
    if (!row) return false;
    model->SetLocalPosition({row->GetFloat("x"), row->GetFloat("y"), row->GetFloat("z")});
    model->SetLocalEulerAngles({row->GetFloat("rx"), row->GetFloat("ry"), row->GetFloat("rz")});
    model->SetLocalScale({row->GetFloat("sx"), row->GetFloat("sy"), row->GetFloat("sz")});
    return true;
}

}  // namespace game
