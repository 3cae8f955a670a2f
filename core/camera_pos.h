#pragma once
// Camera poses from the camera table, the field-of-view choice by screen shape,
// and the item close-up pose and item size look-ups.
#include "core/records.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

class SetCameraPos {
public:
    // The first row of "Data/RoomCameraPos" whose pose number matches; the all-zero
    // pose when none does.
    static ScreenCameraInfo ScreenPos(int screenNo);
    // 1:2 value on a 1:2 screen, else the 9:19 value on a 9:19 screen, else the ordinary one.
    static float ChooseFOV(const ScreenCameraInfo& info);
    // Position, rotation, near clip and field of view, at once.
    static void ApplyPose(engine::Object* cameraObj, const ScreenCameraInfo& info);
    // The main camera's object (tagged "MainCamera").
    static engine::Object* MainCameraObject();
};

struct ItemSize {
    int sizex = 0, sizey = 0, zoomsizex = 0, zoomsizey = 0;
};

// Row itemNo of "Data/RoomItemSize"; zeros (and an error line) past its last row.
ItemSize ItemSizeOf(int itemNo);
// Poses a close-up model from the first "Data/RoomItemPos" row for the item; false
// (the template pose stays) when there is none.
bool ApplyItemPose(engine::Object* model, int itemNo);

}  // namespace game
