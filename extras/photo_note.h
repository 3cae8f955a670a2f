#pragma once
// The photo note: up to four captures of the view kept as notes. The controller takes
// the captures, keeps them as PNG files in the data folder and holds their pictures for
// the whole run; the board shows the four slots over the room; the camera button on the
// game layer opens it.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/image.h"
#include "engine/ref.h"

namespace engine {
class AudioSource;
class Graphic;
class Object;
class RawImage;
}  // namespace engine

namespace game {

using PicturePtr = std::shared_ptr<const engine::Picture>;

class ScreenShotController : public engine::Component {
    ESC_COMPONENT_TYPE(ScreenShotController)
public:
    static void Describe(engine::TypeBuilder<ScreenShotController>& t);
    ScreenShotController();
    ~ScreenShotController() override;

    static constexpr int kSlotCount = 4;
    static constexpr int CONST_PIC_NASHI = 0;
    static constexpr int CONST_PIC_ARI = 1;
    static constexpr int CONST_ASPECT_916 = 0;
    static constexpr int CONST_ASPECT_34 = 1;
    static constexpr int CONST_ASPECT_919 = 2;
    static constexpr int CONST_ASPECT_23 = 3;
    static constexpr const char* CONST_KEY_THUMPNAIL_INFO = "ThumbnailInfo";

    // The capture hands over its picture; nullptr when nothing could be captured.
    using onCaptureScreenShotComplete = std::function<void(PicturePtr)>;
    using onDeleteFileComplete = std::function<void()>;
    using Pictures = std::array<PicturePtr, kSlotCount>;

    void GetThumbnailInfo();
    void SetAspectSize();
    void JizenLoadTextureFile();
    void OnScreenShotButton();
    void DispNoteBoard();
    void CaptureScreenShot(int thumbnailNo, onCaptureScreenShotComplete callback);
    void DeleteFile(int thumbnailNo, onDeleteFileComplete callback);
    void AllDeleteFile();
    void SaveThumbnailInfo();
    const PicturePtr& GetCaptureScreenShot() const { return m_CaptureScreenShotTexture; }
    Pictures& GetLoadScreenShot() { return m_ScreenShotTexture; }

    // The slot states live with the controller, which lives as long as the process.
    std::array<int, kSlotCount> m_ThumbnailInfo{};
    std::array<std::string, kSlotCount> m_FileName{"ss1.png", "ss2.png", "ss3.png", "ss4.png"};
    Pictures m_ScreenShotTexture;
    PicturePtr m_CaptureScreenShotTexture;
    int m_AspectSizeFlag = CONST_ASPECT_916;
    float m_Height = 0.0f;
    float m_RectY = 0.0f;
    // The board's template for each capture layout.
    std::string m_NoteBoardPrefab916 = "Board/NoteBoard";
    std::string m_NoteBoardPrefab34 = "Board/NoteBoard34";
    std::string m_NoteBoardPrefab919 = "Board/NoteBoard";
    std::string m_NoteBoardPrefab23 = "Board/NoteBoard34";
    engine::Ref<engine::Object> m_NoteBoardObj;

protected:
    void OnStart() override;

private:
    engine::Co CoCaptureScreenShot(int thumbnailNo, onCaptureScreenShotComplete callback);
    // Cuts the capture band out of the current view; an empty picture when the band is empty.
    engine::Picture CutCaptureBand();
    bool IsSlot(int thumbnailNo, const char* what) const;

};

class NoteBoard : public engine::Component {
    ESC_COMPONENT_TYPE(NoteBoard)
public:
    static void Describe(engine::TypeBuilder<NoteBoard>& t);

    static constexpr int kSlotCount = ScreenShotController::kSlotCount;

    void OnThumbnailButton1() { ThumbnailButtonProc(0); }
    void OnThumbnailButton2() { ThumbnailButtonProc(1); }
    void OnThumbnailButton3() { ThumbnailButtonProc(2); }
    void OnThumbnailButton4() { ThumbnailButtonProc(3); }
    void ThumbnailButtonProc(int thumbnailNo);
    void OnCaptureButton();
    void OnDeleteButton();
    void OnReturnButton();
    void CaptureScreenShotCallback(PicturePtr picture);
    void DeleteFileCallback();
    void DispCaptureScreenShot();

    int m_SelectThumbnailNo = 0;
    ScreenShotController::Pictures* m_LoadScreenShotTexture = nullptr;
    engine::Ref<engine::AudioSource> m_MyAudioSource;
    bool m_OnButton = false;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    struct Slot {
        engine::Ref<engine::Object> button, thumbnail, lock, camera, frame;
    };

    ScreenShotController* Controller();
    int StateOf(int thumbnailNo);
    PicturePtr PictureOf(int thumbnailNo) const;
    void SetFrameColors();
    void ShowCaptureFrame();
    void ShowPhotoFrame(const PicturePtr& picture);
    void ShowSlotPhoto(int thumbnailNo, const PicturePtr& picture);
    void ShowSlotEmpty(int thumbnailNo);
    engine::Co CoCapture();

    engine::Ref<engine::Object> photoFrame_, photoFrameWaku_, captureImage_, captureButton_, returnButton_,
        deleteButton_, flashImage_;
    std::array<Slot, kSlotCount> slots_;
};

// The camera button on the game layer.
class ScreenShotButton : public engine::Component {
    ESC_COMPONENT_TYPE(ScreenShotButton)
public:
    static void Describe(engine::TypeBuilder<ScreenShotButton>& t);
    void OnScreenShotButton();
};

// Places the camera button by the screen's shape whenever the group is shown.
class GameScreenShotCanvas : public engine::Component {
    ESC_COMPONENT_TYPE(GameScreenShotCanvas)
public:
    static void Describe(engine::TypeBuilder<GameScreenShotCanvas>& t);

protected:
    void OnEnable() override;
};

}  // namespace game
