/*
 * Takes photos of a band of the game screen, keeps them as PNG files in numbered slots, and shows
 * them on a note board. ScreenShotButton sends the tap to ScreenShotController, which hides the
 * game's buttons and instantiates the board prefab that suits the screen shape. NoteBoard then
 * sends capture and delete requests back to the controller and gets the outcome through callbacks.
 * The slot states belong to the controller, and the board reads the pictures through a pointer to
 * a table the controller hands out. Closing the board undoes the hiding done when it was opened.
 */
#include "extras/photo_note.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "core/screen_shape.h"
#include "core/ui_controller.h"
#include "engine/audio_source.h"
#include "engine/gl_renderer.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace game {

namespace {

// A screen under the host is on its way to its camera pose.
bool CameraMoving(engine::World& world) {
    // A missing host or canvas counts as no movement, so NoteBoard::OnReturnButton then releases
    // the input lock itself. One screen with m_OnMove set is enough to answer true.
    engine::Object* host = world.FindWithTag("PanelWall");
    engine::Object* screens = host ? host->Find("PanelWallCanvas") : nullptr;
    if (!screens) return false;
    for (engine::Object* screen : screens->Children()) {
        if (screen->IsDestroyed()) continue;
        for (const game::ScreenController* c : screen->GetComponents<game::ScreenController>()) {
            if (c->m_OnMove) return true;
        }
    }
    return false;
}

// Tints for the slot frames: opaque white for the slots not selected, opaque blue for the one
// selected. SetFrameColors is where they are applied.
const engine::Color CONST_NOMAL_COLOR = engine::Color32{255, 255, 255, 255}.ToColor();
const engine::Color CONST_SELECT_COLOR = engine::Color32{108, 146, 255, 255}.ToColor();
// The large picture's place and size on the board.
const glm::vec3 kCapturePos{0.0f, 81.0f, 0.0f};
const glm::vec2 kCaptureSize{512.0f, 472.0f};
constexpr float kFlashSeconds = 0.1f;

// An empty reference is ignored. NoteBoard::OnCreate logs a missing child and carries on, so the
// later show and hide calls depend on this tolerance.
void SetActive(const engine::Ref<engine::Object>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

// The object is switched on even when it has no RawImage or when the picture is null, so a caller
// that wants nothing shown must not call this.
void ShowPicture(const engine::Ref<engine::Object>& obj, const PicturePtr& picture) {
    if (!obj) return;
    if (auto* raw = obj->GetComponent<engine::RawImage>()) raw->SetTexture(picture);
    obj->SetActive(true);
}

// Stream formatting gives up to six significant digits and drops trailing zeros: 1169.37 is logged
// as "1169.37", where std::to_string would give "1169.370000".
std::string FloatText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// ---- ScreenShotController --------------------------------------------------------------

void ScreenShotController::Describe(engine::TypeBuilder<ScreenShotController>& t) {
    t.Field("m_NoteBoardPrefab916", &ScreenShotController::m_NoteBoardPrefab916);
    t.Field("m_NoteBoardPrefab34", &ScreenShotController::m_NoteBoardPrefab34);
    t.Field("m_NoteBoardPrefab919", &ScreenShotController::m_NoteBoardPrefab919);
    t.Field("m_NoteBoardPrefab23", &ScreenShotController::m_NoteBoardPrefab23);
    t.Op("OnScreenShotButton", &ScreenShotController::OnScreenShotButton);
    t.Op("DispNoteBoard", &ScreenShotController::DispNoteBoard);
    t.Op("AllDeleteFile", &ScreenShotController::AllDeleteFile);
    t.Op("SaveThumbnailInfo", &ScreenShotController::SaveThumbnailInfo);
}

ScreenShotController::ScreenShotController() = default;
ScreenShotController::~ScreenShotController() = default;

// The order matters: GetThumbnailInfo marks every slot empty, and JizenLoadTextureFile then marks
// those whose files decode. Run the other way round, the reset would wipe out what the files had
// shown.
void ScreenShotController::OnStart() {
    GetThumbnailInfo();
    SetAspectSize();
    JizenLoadTextureFile();
}

void ScreenShotController::GetThumbnailInfo() {
    // The image files decide which slots hold photos; the key is only brought up to date.
    m_ThumbnailInfo.fill(CONST_PIC_NASHI);
    SaveThumbnailInfo();
}

// Picks the board variant (m_AspectSizeFlag) and the band to photograph. m_Height is the band's
// height and m_RectY its lower edge, both in screen pixels counted from the bottom. The first
// matching check wins. With a height of 1024 the first branch gives 624.64 and 296.96, which
// CutCaptureBand truncates to 624 rows starting at row 296.
void ScreenShotController::SetAspectSize() {
    const auto& screen = world().services().screen;
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const GetAspect aspect(screen.width, screen.height);
    if (aspect.CheckAspect34() || aspect.CheckAspect4159()) {
        m_AspectSizeFlag = CONST_ASPECT_34;
        m_Height = h * 0.61f;
        m_RectY = h * 0.29f;
    } else if (aspect.CheckAspect12() || aspect.CheckAspect919()) {
        m_AspectSizeFlag = CONST_ASPECT_919;
        m_Height = h * 0.56f;
        m_RectY = h * 0.28f;
    } else if (aspect.CheckAspect23()) {
        m_AspectSizeFlag = CONST_ASPECT_23;
        m_Height = h * 0.61f;
        m_RectY = h * 0.29f;
    } else {
        // A 9:16 band: the height a 9:16 view of this width would have, centred.
        m_AspectSizeFlag = CONST_ASPECT_916;
        // The integer division comes first, so the width is rounded down to a multiple of 9. For
        // 1080 x 2000, c is 120 * 16 = 1920 and d is 40, which gives a band 1169.37 high starting
        // at 576 + 40 = 616. On a screen shorter than c, d stays 0 and CutCaptureBand does the
        // final fitting.
        const int c = screen.width / 9 * 16;
        const float d = screen.height > c ? static_cast<float>(screen.height - c) * 0.5f : 0.0f;
        m_Height = w * 1.08275f;
        m_RectY = static_cast<float>(c) * 0.3f + d;
    }
}

// Rebuilds slot states and pictures from the files alone. Without a file service every slot stays
// empty. A slot is marked filled only after its picture has decoded, so a filled state comes with
// a picture to show.
void ScreenShotController::JizenLoadTextureFile() {
    engine::DataFiles* files = world().services().files.get();
    std::string states;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& name = m_FileName[static_cast<std::size_t>(i)];
        int& state = m_ThumbnailInfo[static_cast<std::size_t>(i)];
        state = CONST_PIC_NASHI;
        if (files) {
            world().log().Info("file path = " + files->PathOf(name));
            if (files->Exists(name)) {
                // A file that cannot be read as a picture leaves its slot empty; the next
                // capture into the slot replaces it.
                if (auto bytes = files->Read(name)) {
                    engine::PictureResult decoded = engine::DecodePng(std::span<const std::uint8_t>(*bytes));
                    if (decoded) {
                        m_ScreenShotTexture[static_cast<std::size_t>(i)] =
                            std::make_shared<const engine::Picture>(std::move(*decoded.picture));
                        state = CONST_PIC_ARI;
                    } else {
                        world().log().Error("photo note: \"" + name + "\" is no picture: " + decoded.error);
                    }
                }
            }
        }
        if (i) states += ' ';
        states += std::to_string(state);
    }
    world().log().Info("thumbnailInfo = " + states);
}

// Writes the states in slot order with no separator, so a state must stay a single digit for its
// position to identify the slot. Without a store the states live only in memory.
void ScreenShotController::SaveThumbnailInfo() {
    engine::SettingsStore* store = world().services().store.get();
    if (!store) return;
    std::string digits;
    for (int state : m_ThumbnailInfo) digits += std::to_string(state);
    store->SetString(CONST_KEY_THUMPNAIL_INFO, digits);
    store->Save();
}

void ScreenShotController::OnScreenShotButton() {
    // One board at a time: a second one would restore the buttons under the first.
    if (m_NoteBoardObj) return;
    // Not while the game holds input (a camera move, a solved puzzle's move, cinema).
    if (ApplicationController::State().onMoveLock) return;
    // These three sends have their counterparts in NoteBoard::OnReturnButton. Anything else hidden
    // here has to be shown again there.
    SendToTag("UIController", "UnDispMenuButton");
    SendToTag("PanelWall", "UnDispMoveButton");
    SendToTag("ItemController", "SetActiveItemSlot", engine::Value(false));
    DispNoteBoard();
}

void ScreenShotController::DispNoteBoard() {
    // The 916 prefab is the fallback for any flag without a case of its own, including
    // CONST_ASPECT_916.
    const std::string* prefab = &m_NoteBoardPrefab916;
    switch (m_AspectSizeFlag) {
        case CONST_ASPECT_23: prefab = &m_NoteBoardPrefab23; break;
        case CONST_ASPECT_919: prefab = &m_NoteBoardPrefab919; break;
        case CONST_ASPECT_34: prefab = &m_NoteBoardPrefab34; break;
        default: break;
    }
    engine::Object* canvas = world().FindWithTag("CanvasUI");
    engine::Object* layer = canvas ? canvas->Find("PanelCanvas") : nullptr;
    if (!layer) {
        world().log().Error("ScreenShotController: no \"PanelCanvas\" for the photo note");
        return;
    }
    engine::Object* board = world().Instantiate(*prefab, layer);
    if (!board) return;
    board->SetLocalPosition(glm::vec3(0.0f));
    ShieldTheRoom(*board);
    m_NoteBoardObj = board;
}

// The gate for slot numbers coming from callers. The accepted range is 0 to kSlotCount - 1, and a
// rejected number is logged with the name of the attempted action.
bool ScreenShotController::IsSlot(int thumbnailNo, const char* what) const {
    if (thumbnailNo >= 0 && thumbnailNo < kSlotCount) return true;
    const_cast<ScreenShotController*>(this)->world().log().Error(std::string("ScreenShotController: ") + what +
                                                                 " of slot " + std::to_string(thumbnailNo));
    return false;
}

// The callback receives the picture, or null on failure. A bad slot is answered at once, inside
// this call, while a valid one is answered from the coroutine, so callers must cope with both
// timings.
void ScreenShotController::CaptureScreenShot(int thumbnailNo, onCaptureScreenShotComplete callback) {
    if (!IsSlot(thumbnailNo, "capture")) {
        if (callback) callback(nullptr);
        return;
    }
    StartCoroutine(CoCaptureScreenShot(thumbnailNo, std::move(callback)));
}

// Returns the band as a picture of its own, or an empty picture when there is no capture service,
// the capture fails or the sizes do not fit. It may also lower m_RectY, and that change stays for
// later captures.
engine::Picture ScreenShotController::CutCaptureBand() {
    const auto& screen = world().services().screen;
    const int width = std::max(screen.width, 0);
    const int screenHeight = std::max(screen.height, 0);
    world().log().Info("CaptureScreen width = " + std::to_string(screen.width) + ", height = " + FloatText(m_Height));
    int height = std::max(static_cast<int>(m_Height), 0);
    // A band reaching past the top is moved down until its top is one pixel below it.
    if (m_RectY + static_cast<float>(height) > static_cast<float>(screenHeight)) {
        // Example: on a screen 1000 high, a 600 band at 500 ends at 1100, so 101 is subtracted and
        // it runs from 399 to 999.
        m_RectY -= m_RectY + static_cast<float>(height) - static_cast<float>(screenHeight) + 1.0f;
    }
    // A band taller than the screen cannot be moved into it: it is cut to the screen.
    m_RectY = std::max(m_RectY, 0.0f);
    // m_RectY is no longer negative here, so the cast rounds down and bottom is a valid row
    // offset. A 1200 band on a 1000 screen arrives with m_RectY at 0 and is cut to 1000 rows.
    const int bottom = static_cast<int>(m_RectY);
    height = std::min(height, screenHeight - bottom);
    if (width <= 0 || height <= 0) return {};

    engine::ScreenCapture* capture = world().services().capture.get();
    if (!capture) return {};
    std::string error;
    const std::optional<engine::Picture> shot = capture->Capture(world(), error);
    if (!shot) {
        world().log().Error("ScreenShotController: the screen cannot be captured: " + error);
        return {};
    }
    const engine::Picture& view = *shot;
    // The copy below computes offsets from the screen's size, not from the capture's. A capture of
    // another size would make memcpy read the wrong rows or run past the buffer.
    if (view.width != width || view.height != screenHeight || !view.IsValid()) return {};

    engine::Picture band = engine::Picture::Filled(width, height, 0, 0, 0);
    // Screen rows count from the bottom, the picture's from the top.
    const int firstRow = screenHeight - bottom - height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * engine::Picture::kChannels;
    for (int row = 0; row < height; ++row) {
        std::memcpy(band.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    view.rgba.data() + static_cast<std::size_t>(firstRow + row) * rowBytes, rowBytes);
    }
    // The photo keeps colour only.
    for (std::size_t i = 3; i < band.rgba.size(); i += engine::Picture::kChannels) band.rgba[i] = 255;
    return band;
}

// thumbnailNo must already have passed IsSlot, since it indexes the slot arrays unchecked. Both
// parameters are taken by value so that they live in the coroutine's frame across the wait.
engine::Co ScreenShotController::CoCaptureScreenShot(int thumbnailNo, onCaptureScreenShotComplete callback) {
    // NoteBoard hides its flash and large parts before asking for the capture. Waiting for the end
    // of the frame lets those changes take effect before the screen is read.
    co_await engine::EndOfFrame();
    engine::Picture band = CutCaptureBand();
    if (band.Empty()) {
        world().log().Error("ScreenShotController: nothing to capture on this screen");
        if (callback) callback(nullptr);
        co_return;
    }
    // Shared and const, so the controller's slot, the latest-capture member and the board's
    // widgets can hold the same pixels without any of them altering the others' view.
    auto picture = std::make_shared<const engine::Picture>(std::move(band));
    const auto slot = static_cast<std::size_t>(thumbnailNo);
    // The slot is marked filled only once its file is written: a slot that says it
    // holds a photo always has one to show.
    engine::DataFiles* files = world().services().files.get();
    const std::string& name = m_FileName[slot];
    bool written = false;
    if (!files) {
        world().log().Error("ScreenShotController: no data folder to keep the photo in");
    } else {
        world().log().Info("image_path = " + files->PathOf(name));
        engine::PngResult png = engine::EncodePng(*picture, engine::PngAlpha::Drop);
        if (!png) {
            world().log().Error("ScreenShotController: cannot encode the photo: " + png.error);
        } else if (!files->WriteAtomic(name, png.bytes)) {
            world().log().Error("ScreenShotController: cannot write \"" + name + "\"");
        } else {
            written = true;
        }
    }
    // Up to here no member describing the slot has changed, so a failed encode or write leaves its
    // state and picture as they were.
    if (!written) {
        if (callback) callback(nullptr);
        co_return;
    }
    // State and pictures are updated before the callback runs, so a board that queries the
    // controller from inside it already finds the slot filled.
    m_CaptureScreenShotTexture = picture;
    m_ScreenShotTexture[slot] = picture;
    m_ThumbnailInfo[slot] = CONST_PIC_ARI;
    SaveThumbnailInfo();
    if (callback) callback(picture);
}

// The callback runs before this method returns, and it runs for a rejected slot too, so NoteBoard
// can release its button guard in either case. The decoded picture stays in m_ScreenShotTexture.
// The slot's state is what marks it empty, so check the state before using the picture.
void ScreenShotController::DeleteFile(int thumbnailNo, onDeleteFileComplete callback) {
    if (IsSlot(thumbnailNo, "delete")) {
        m_ThumbnailInfo[static_cast<std::size_t>(thumbnailNo)] = CONST_PIC_NASHI;
        SaveThumbnailInfo();
        if (engine::DataFiles* files = world().services().files.get()) {
            files->Delete(m_FileName[static_cast<std::size_t>(thumbnailNo)]);
        }
    }
    if (callback) callback();
}

// Deletes the file of every slot whatever its state, which also removes files that failed to
// decode and whose slots were therefore marked empty.
void ScreenShotController::AllDeleteFile() {
    if (engine::DataFiles* files = world().services().files.get()) {
        for (const std::string& name : m_FileName) files->Delete(name);
    }
    m_ThumbnailInfo.fill(CONST_PIC_NASHI);
    SaveThumbnailInfo();
}

ESC_REGISTER_COMPONENT(ScreenShotController)

// ---- NoteBoard ---------------------------------------------------------------------------

void NoteBoard::Describe(engine::TypeBuilder<NoteBoard>& t) {
    t.Field("m_MyAudioSource", &NoteBoard::m_MyAudioSource);
    t.Op("OnThumbnailButton1", &NoteBoard::OnThumbnailButton1);
    t.Op("OnThumbnailButton2", &NoteBoard::OnThumbnailButton2);
    t.Op("OnThumbnailButton3", &NoteBoard::OnThumbnailButton3);
    t.Op("OnThumbnailButton4", &NoteBoard::OnThumbnailButton4);
    t.Op("ThumbnailButtonProc", &NoteBoard::ThumbnailButtonProc);
    t.Op("OnCaptureButton", &NoteBoard::OnCaptureButton);
    t.Op("OnDeleteButton", &NoteBoard::OnDeleteButton);
    t.Op("OnReturnButton", &NoteBoard::OnReturnButton);
    t.Op("DispCaptureScreenShot", &NoteBoard::DispCaptureScreenShot);
}

// Collects the board's children by path. A missing one is logged and left as an empty reference,
// so a prefab lacking a part still opens. Slots count from 0 in code but from 1 in object names:
// index 0 is "ThumbnailButton1", with its picture at "ThumbnailButton1/ThumbnailImage".
void NoteBoard::OnCreate() {
    engine::Object* board = object();
    auto find = [&](const std::string& path) {
        engine::Object* found = board->Find(path);
        if (!found) world().log().Error("NoteBoard: no \"" + path + "\"");
        return engine::Ref<engine::Object>(found);
    };
    photoFrame_ = find("PhotoFrameImage");
    photoFrameWaku_ = find("PhotoFrameWakuImage");
    captureImage_ = find("CaptureImage");
    captureButton_ = find("CaptureButton");
    returnButton_ = find("ReturnButton");
    deleteButton_ = find("DeleteButton");
    flashImage_ = find("FlashImage");
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string button = "ThumbnailButton" + std::to_string(i + 1);
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        slot.button = find(button);
        slot.thumbnail = find(button + "/ThumbnailImage");
        slot.lock = find(button + "/LockImage");
        slot.camera = find(button + "/CameraImage");
        slot.frame = find(button + "/FrameImage");
    }
    // A source assigned through the field takes precedence; the board's own component is only the
    // fallback.
    if (!m_MyAudioSource) m_MyAudioSource = board->GetComponent<engine::AudioSource>();
    SetActive(flashImage_, false);
    // A pointer to the controller's table, not a copy, so photos the controller stores there later
    // are visible to the board. It is valid only while the controller lives, and PictureOf checks
    // it for null.
    if (ScreenShotController* controller = Controller()) m_LoadScreenShotTexture = &controller->GetLoadScreenShot();
}

void NoteBoard::OnStart() {
    m_SelectThumbnailNo = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot& slot = slots_[static_cast<std::size_t>(i)];
        SetActive(slot.thumbnail, false);
        SetActive(slot.lock, false);
        SetActive(slot.camera, false);
        if (StateOf(i) == ScreenShotController::CONST_PIC_ARI) {
            ShowPicture(slot.thumbnail, PictureOf(i));
        } else {
            SetActive(slot.camera, true);
        }
    }
    SetFrameColors();
    // Opens on the first empty slot, ready to take a photo: with slots 0 and 1 filled and 2 empty,
    // slot 2 is selected. Only when no slot is empty does the board open on the photo in slot 0.
    for (int i = 0; i < kSlotCount; ++i) {
        if (StateOf(i) == ScreenShotController::CONST_PIC_NASHI) {
            m_SelectThumbnailNo = i;
            SetFrameColors();
            ShowCaptureFrame();
            return;
        }
    }
    ShowPhotoFrame(PictureOf(0));
}

ScreenShotController* NoteBoard::Controller() {
    engine::Object* holder = world().FindWithTag("ScreenShotController");
    auto* controller = holder ? holder->GetComponent<ScreenShotController>() : nullptr;
    if (!controller) world().log().Error("NoteBoard: no ScreenShotController");
    return controller;
}

// Without a controller, or for a number out of range, the slot reads as empty, which leads callers
// to the capture view instead of to a null picture.
int NoteBoard::StateOf(int thumbnailNo) {
    ScreenShotController* controller = Controller();
    if (!controller || thumbnailNo < 0 || thumbnailNo >= kSlotCount) return ScreenShotController::CONST_PIC_NASHI;
    return controller->m_ThumbnailInfo[static_cast<std::size_t>(thumbnailNo)];
}

PicturePtr NoteBoard::PictureOf(int thumbnailNo) const {
    if (!m_LoadScreenShotTexture || thumbnailNo < 0 || thumbnailNo >= kSlotCount) return nullptr;
    return (*m_LoadScreenShotTexture)[static_cast<std::size_t>(thumbnailNo)];
}

void NoteBoard::SetFrameColors() {
    for (int i = 0; i < kSlotCount; ++i) {
        engine::Object* frame = slots_[static_cast<std::size_t>(i)].frame.get();
        auto* graphic = frame ? frame->GetComponent<engine::Graphic>() : nullptr;
        if (graphic) graphic->SetColor(i == m_SelectThumbnailNo ? CONST_SELECT_COLOR : CONST_NOMAL_COLOR);
    }
}

// The view for an empty slot: capture is offered and delete is not. ShowPhotoFrame is its mirror
// image, so a part added to one normally needs its opposite in the other.
void NoteBoard::ShowCaptureFrame() {
    SetActive(photoFrame_, false);
    SetActive(photoFrameWaku_, true);
    SetActive(captureImage_, false);
    SetActive(captureButton_, true);
    SetActive(returnButton_, true);
    SetActive(deleteButton_, false);
}

void NoteBoard::ShowPhotoFrame(const PicturePtr& picture) {
    SetActive(photoFrame_, true);
    SetActive(photoFrameWaku_, false);
    ShowPicture(captureImage_, picture);
    // Place and size are set on each showing, so the picture fills the same 512 x 472 area
    // whatever its pixel dimensions are.
    if (engine::Object* image = captureImage_.get()) {
        image->SetLocalPosition(kCapturePos);
        if (auto* rect = image->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(kCaptureSize);
    }
    SetActive(captureButton_, false);
    SetActive(returnButton_, true);
    SetActive(deleteButton_, true);
}

void NoteBoard::ThumbnailButtonProc(int thumbnailNo) {
    // m_OnButton stays true from OnCaptureButton until the capture is answered. That blocks a
    // change of selection meanwhile, which is why CaptureScreenShotCallback can rely on
    // m_SelectThumbnailNo still naming the captured slot.
    if (m_OnButton) return;
    if (thumbnailNo < 0 || thumbnailNo >= kSlotCount) {
        world().log().Error("NoteBoard: no slot " + std::to_string(thumbnailNo));
        return;
    }
    m_OnButton = true;
    m_SelectThumbnailNo = thumbnailNo;
    SetFrameColors();
    if (StateOf(thumbnailNo) == ScreenShotController::CONST_PIC_ARI) {
        ShowPhotoFrame(PictureOf(thumbnailNo));
    } else {
        ShowCaptureFrame();
    }
    m_OnButton = false;
}

// Begins the capture: flash and shutter now, the request after kFlashSeconds in CoCapture.
// m_OnButton is deliberately left set on return; CaptureScreenShotCallback, or CoCapture when
// there is no controller, clears it.
void NoteBoard::OnCaptureButton() {
    if (m_OnButton) return;
    m_OnButton = true;
    SetActive(flashImage_, true);
    // The shutter is the board's own sound, heard whatever the sound settings say.
    if (engine::AudioSource* shutter = m_MyAudioSource.get()) shutter->Play();
    // The return button is hidden along with the rest, so each way the capture can end has to call
    // ShowCaptureFrame or ShowPhotoFrame, or the player could not close the board.
    for (const auto* part : {&photoFrame_, &photoFrameWaku_, &captureImage_, &captureButton_, &returnButton_,
                             &deleteButton_}) {
        SetActive(*part, false);
    }
    StartCoroutine(CoCapture());
}

engine::Co NoteBoard::CoCapture() {
    co_await engine::WaitSeconds(kFlashSeconds);
    SetActive(flashImage_, false);
    ScreenShotController* controller = Controller();
    if (!controller) {
        // Nothing is deleted here; the call serves only to clear m_OnButton.
        DeleteFileCallback();
        ShowCaptureFrame();
        co_return;
    }
    // The capture ends a frame later, when this board may be gone.
    engine::Ref<NoteBoard> self(this);
    controller->CaptureScreenShot(m_SelectThumbnailNo, [self](PicturePtr picture) {
        if (NoteBoard* board = self.get()) board->CaptureScreenShotCallback(std::move(picture));
    });
}

// Finishes what OnCaptureButton began, and both outcomes clear m_OnButton. On success the
// thumbnail and the large view share one picture, and the camera mark gives way to the thumbnail.
void NoteBoard::CaptureScreenShotCallback(PicturePtr picture) {
    if (!picture) {
        // Nothing was captured: the slot stays empty and the board usable.
        ShowCaptureFrame();
        m_OnButton = false;
        return;
    }
    const Slot& slot = slots_[static_cast<std::size_t>(m_SelectThumbnailNo)];
    SetActive(slot.lock, false);
    SetActive(slot.camera, false);
    ShowPicture(slot.thumbnail, picture);
    ShowPhotoFrame(picture);
    if (m_LoadScreenShotTexture) (*m_LoadScreenShotTexture)[static_cast<std::size_t>(m_SelectThumbnailNo)] = picture;
    m_OnButton = false;
}

void NoteBoard::OnDeleteButton() {
    if (m_OnButton) return;
    m_OnButton = true;
    ShowCaptureFrame();
    const Slot& slot = slots_[static_cast<std::size_t>(m_SelectThumbnailNo)];
    SetActive(slot.thumbnail, false);
    SetActive(slot.lock, false);
    SetActive(slot.camera, true);
    if (ScreenShotController* controller = Controller()) {
        // Capturing this is sound because DeleteFile calls back before it returns and keeps no
        // copy of the callback. If deletion became asynchronous, this would need a Ref as in
        // CoCapture.
        controller->DeleteFile(m_SelectThumbnailNo, [this] { DeleteFileCallback(); });
    } else {
        DeleteFileCallback();
    }
}

void NoteBoard::DeleteFileCallback() { m_OnButton = false; }

void NoteBoard::DispCaptureScreenShot() {
    ScreenShotController* controller = Controller();
    if (controller) ShowPhotoFrame(controller->GetCaptureScreenShot());
}

// Shows the menu button and item slots again in every case, but the move buttons and the lock only
// when no screen is moving. Clearing the lock during a move would let input in before the camera
// arrives.
void NoteBoard::OnReturnButton() {
    SendToTag("UIController", "DispMenuButton");
    SendToTag("ItemController", "SetActiveItemSlot", engine::Value(true));
    // The lock goes back to what it was when the board opened (open), unless a screen
    // is moving its camera meanwhile: its arrival releases the lock and shows the buttons.
    if (!CameraMoving(world())) {
        SendToTag("PanelWall", "DispMoveButton");
        // OnScreenShotButton refuses to open the board while the lock is set, so false is the
        // value that held when the player tapped.
        ApplicationController::State().onMoveLock = false;
    }
    world().Destroy(object());
}

ESC_REGISTER_COMPONENT(NoteBoard)

// ---- camera button ---------------------------------------------------------------------

void ScreenShotButton::Describe(engine::TypeBuilder<ScreenShotButton>& t) {
    t.Op("OnScreenShotButton", &ScreenShotButton::OnScreenShotButton);
}

void ScreenShotButton::OnScreenShotButton() { SendToTag("ScreenShotController", "OnScreenShotButton"); }

ESC_REGISTER_COMPONENT(ScreenShotButton)

void GameScreenShotCanvas::Describe(engine::TypeBuilder<GameScreenShotCanvas>&) {}

// Places the camera button anew each time the canvas is enabled, using the screen size of that
// moment. Compared with the default of (260, 418), the first group of shapes moves it 50 units
// along x, and the 919 shape moves it 50 units along y.
void GameScreenShotCanvas::OnEnable() {
    engine::Object* button = object()->Find("ScreenShotButton");
    if (!button) {
        world().log().Error("GameScreenShotCanvas: no \"ScreenShotButton\"");
        return;
    }
    const auto& screen = world().services().screen;
    const GetAspect aspect(screen.width, screen.height);
    if (aspect.CheckAspect34() || aspect.CheckAspect4159()) {
        button->SetLocalPosition({310.0f, 418.0f, 0.0f});
    } else if (aspect.CheckAspect919()) {
        button->SetLocalPosition({260.0f, 468.0f, 0.0f});
    } else {
        button->SetLocalPosition({260.0f, 418.0f, 0.0f});
    }
}

ESC_REGISTER_COMPONENT(GameScreenShotCanvas)

}  // namespace game
