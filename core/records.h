#pragma once
// Records that travel as message arguments or describe a camera pose.
#include <glm/glm.hpp>
#include <string>

namespace game {

struct ZoomItemInfo {
    int itemNo = 0;
    int zoomType = 0;  // Const::ZoomItemType
    ZoomItemInfo() = default;
    ZoomItemInfo(int item, int type) : itemNo(item), zoomType(type) {}
};

struct ChangeItemInfo {
    int beforeItemNo = 0;
    int afterItemNo = 0;
    ChangeItemInfo() = default;
    ChangeItemInfo(int before, int after) : beforeItemNo(before), afterItemNo(after) {}
};

struct MoveButtonInfo {
    int leftNo = 0, rightNo = 0, backNo = 0, upNo = 0;
    bool onEventBack = false;
    int eventNo = 0;
    int eventBackNo = 0;
    bool onBeforeBack = false;
    bool onBackSendMessage = false;
    std::string backSendTag, backSendMessage;
    bool onBackScene = false;

    MoveButtonInfo() = default;
    MoveButtonInfo(int left, int right, int back, int up, bool eventBack, int event, int eventBack_, bool beforeBack,
                   bool backSend, std::string sendTag, std::string sendMessage, bool backScene)
        : leftNo(left), rightNo(right), backNo(back), upNo(up), onEventBack(eventBack), eventNo(event),
          eventBackNo(eventBack_), onBeforeBack(beforeBack), onBackSendMessage(backSend),
          backSendTag(std::move(sendTag)), backSendMessage(std::move(sendMessage)), onBackScene(backScene) {}
};

// A camera pose: position, rotation in degrees, a field of view per screen shape,
// and the near clip plane. The empty pose is all zeros.
struct ScreenCameraInfo {
    glm::vec3 cameraPos{0.0f};
    glm::vec3 cameraRotate{0.0f};
    float cameraFOV = 0.0f;
    float camera919FOV = 0.0f;
    float camera12FOV = 0.0f;
    float nearClipPlane = 0.0f;

    ScreenCameraInfo() = default;
    ScreenCameraInfo(float px, float py, float pz, float rx, float ry, float rz, float fov, float fov919, float fov12,
                     float nearClip)
        : cameraPos(px, py, pz), cameraRotate(rx, ry, rz), cameraFOV(fov), camera919FOV(fov919), camera12FOV(fov12),
          nearClipPlane(nearClip) {}
};

}  // namespace game
