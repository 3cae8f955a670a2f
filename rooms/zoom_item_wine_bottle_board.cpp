/*
 * Runs a six-dial lock in an item's close-up around one vector, shikakeDial6Pass, which drives the
 * dial angles, the number labels, the kept pass and the comparison with m_Ango. OnCreate finds the
 * board's parts and repairs its data; DispItem then shows the model and loads and poses its dials,
 * so it has to run before a dial button is used. Each dial button steps one position, keeps it and
 * starts a turn. m_OnButton shuts out further presses while a dial turns, and again from the right
 * answer until CoChangeItem has shown the opened bottle.
 */
#include "rooms/zoom_item_wine_bottle_board.h"

#include <string>

#include "core/application_controller.h"
#include "core/audio_mixer.h"
#include "core/screen_controller.h"
#include "engine/object.h"
#include "engine/world.h"
#include "units/dial_units.h"
#include "units/shikake_pass.h"

namespace game {

namespace {

constexpr const char* kUIController = "UIController";
constexpr const char* kAudioMixer = "AudioMixerController";
// Reading and writing the pass share this width; a pass written with one width could not be split
// correctly with another.
constexpr int kPassWidth = 1;  // one digit per dial

// An empty reference is skipped silently, so a board that lacks a part still runs with the rest.
void SetActive(const engine::Ref<engine::Object>& o, bool active) {
    if (engine::Object* obj = o.get()) obj->SetActive(active);
}

}  // namespace

void ZoomItemWineBottleBoard::Describe(engine::TypeBuilder<ZoomItemWineBottleBoard>& t) {
    using B = ZoomItemWineBottleBoard;
    t.Field("m_ItemButtonObj", &B::m_ItemButtonObj);
    t.Field("m_ShikakeUIObj", &B::m_ShikakeUIObj);
    t.Field("m_Ango", &B::m_Ango);
    t.Field("m_KaitenKakudo", &B::m_KaitenKakudo);
    t.Op("DispItem", &B::DispItem);
    t.Op("OnItemButton", &B::OnItemButton);
    // Operation names count from 1 and the template argument from 0: OnButton1 steps position 0,
    // which belongs to the model's child ending in "dial1".
    t.Op("OnButton1", &B::OnButton<0>);
    t.Op("OnButton2", &B::OnButton<1>);
    t.Op("OnButton3", &B::OnButton<2>);
    t.Op("OnButton4", &B::OnButton<3>);
    t.Op("OnButton5", &B::OnButton<4>);
    t.Op("OnButton6", &B::OnButton<5>);
    t.Op("OnOKButton", &B::OnOKButton);
    t.Op("OnCloseButton", &B::OnCloseButton);
    t.Op("PlayDialSwitchSound", &B::PlayDialSwitchSound);
    t.Op("ChangeItemProc", &B::ChangeItemProc);
}

void ZoomItemWineBottleBoard::OnCreate() {
    auto& log = world().log();
    m_CloseButtonObj = object()->Find("CloseButton");
    m_CloseImageObj = object()->Find("CloseButton/Image");
    m_LockImageObj = object()->Find("ShikakeUI/LockImageObj");
    m_GrpButtonObj = object()->Find("ShikakeUI/GrpButtonObj");
    for (int i = 0; i < DIAL_COUNT; ++i) {
        engine::Object* o = object()->Find(kNumberName + std::to_string(i + 1));
        // A missing label is stored as null and ShowNumbers passes over it, so the lock still
        // works without its numbers.
        m_NumberText[static_cast<std::size_t>(i)] = o ? o->GetComponent<engine::Text>() : nullptr;
    }
    m_AudioSource = GetComponent<engine::AudioSource>();
    if (!m_CloseImageObj || !m_LockImageObj || !m_GrpButtonObj) {
        log.Error("ZoomItemWineBottleBoard: the board lacks \"CloseButton/Image\", \"ShikakeUI/LockImageObj\" or "
                  "\"ShikakeUI/GrpButtonObj\"");
    }
    // The board's data decide how many answers and angles there are; a position is
    // one digit, so the table holds one to ten angles.
    if (m_Ango.size() != DIAL_COUNT) {
        log.Error("ZoomItemWineBottleBoard: m_Ango expects " + std::to_string(DIAL_COUNT) + " positions, has " +
                  std::to_string(m_Ango.size()));
        // OnOKButton compares whole vectors, and vectors of different lengths are never equal: an
        // answer of five positions could not be matched by six dials.
        m_Ango.resize(DIAL_COUNT, 0);
    }
    if (m_KaitenKakudo.empty() || m_KaitenKakudo.size() > 10) {
        log.Error("ZoomItemWineBottleBoard: m_KaitenKakudo expects 1 to 10 angles, has " +
                  std::to_string(m_KaitenKakudo.size()) + "; the default table is used");
        // AngleOf indexes the table unchecked, and even position 0 needs one entry to read.
        m_KaitenKakudo = DefaultTable();
    }
    ShowItemCameraGroup("ZoomItemWineBottleBoard");
}

void ZoomItemWineBottleBoard::OnStart() {
    SendToTag(kUIController, "UnDispMenuButtonForZoomBoard");
    SetActive(m_ItemButtonObj, true);
    // The lock's buttons stay hidden until OnItemButton swaps them with the tap area over the
    // bottle.
    SetActive(m_ShikakeUIObj, false);
}

void ZoomItemWineBottleBoard::OnUpdate() {
    // A dial press is released only here: ButtonProc sets m_OnButton and returns with it still
    // set.
    m_Turn.Step(world().deltaTime(), [this] { m_OnButton = false; });
}

float ZoomItemWineBottleBoard::AngleOf(int position) const {
    return m_KaitenKakudo[static_cast<std::size_t>(position)];
}

void ZoomItemWineBottleBoard::DispItem(const ZoomItemInfo& info) {
    if (engine::Object* group = m_ItemCameraGrpObj.get()) {
        if (engine::Object* frame = group->Find("ItemWakuCanvas")) frame->SetActive(true);
    }
    m_ItemNo = info.itemNo;
    m_ZoomType = info.zoomType;
    // The order matters: GetDialProc searches the model on show, and PoseDials needs both the
    // dials it finds and the positions GetShikakePass reads.
    ShowItemModel(m_ItemNo);
    GetDialProc();
    GetShikakePass();
    PoseDials();
    SetActive(m_CloseButtonObj, true);
}

void ZoomItemWineBottleBoard::GetDialProc() {
    engine::Object* model = m_ItemObj.get();
    for (int i = 0; i < DIAL_COUNT; ++i) {
        const std::string name = kDialName + std::to_string(i + 1);
        engine::Object* d = model ? model->Find(name) : nullptr;
        if (!d && model) world().log().Error("ZoomItemWineBottleBoard: the bottle's model has no \"" + name + "\"");
        // Also stored when nothing was found, so no dial of a model shown earlier stays
        // referenced.
        m_DialObj[static_cast<std::size_t>(i)] = d;
    }
}

void ZoomItemWineBottleBoard::GetShikakePass() {
    shikakeDial6Pass = units::ReadPass(dial_units::PASS_KEY_DIAL6, DIAL_COUNT, kPassWidth);
    // The six-dial unit writes the same key; a digit past this board's table would
    // index outside it.
    for (int& p : shikakeDial6Pass) {
        // With eight angles the valid positions are 0 to 7, so a kept 9 becomes 0 rather than 7.
        // The kept pass itself is not rewritten until the next dial press.
        if (p < 0 || p >= static_cast<int>(m_KaitenKakudo.size())) p = 0;
    }
}

void ZoomItemWineBottleBoard::PoseDials() {
    for (int i = 0; i < DIAL_COUNT; ++i) {
        units::DialTurn::Pose(dial(i), units::DialAngle::y, AngleOf(shikakeDial6Pass[static_cast<std::size_t>(i)]));
    }
    ShowNumbers();
}

void ZoomItemWineBottleBoard::ShowNumbers() {
    for (std::size_t i = 0; i < DIAL_COUNT; ++i) {
        // The label shows the position, not the angle: with the default table a dial at -135
        // degrees reads 3.
        if (engine::Text* text = m_NumberText[i].get()) text->SetText(std::to_string(shikakeDial6Pass[i]));
    }
}

void ZoomItemWineBottleBoard::OnItemButton() {
    // CoChangeItem turns the tap area back on after the bottle is opened, so this event check is
    // what keeps the lock from coming up again.
    if (EventIsSet(BOTTLE_OPENED_EVENT_NO) || m_OnButton) return;
    if (engine::Object* model = m_ItemObj.get()) {
        model->SetLocalPosition(kLockViewPosition);
        model->SetLocalScale(glm::vec3(1.0f));
    }
    SetActive(m_ItemButtonObj, false);
    SetActive(m_ShikakeUIObj, true);
    if (engine::Object* lock = m_LockImageObj.get()) lock->SendMessage("LockKey");
    SetActive(m_GrpButtonObj, true);
}

void ZoomItemWineBottleBoard::ButtonProc(int buttonNo) {
    if (m_Turn.turning() || m_OnButton) return;
    if (buttonNo < 0 || buttonNo >= DIAL_COUNT) return;
    m_OnButton = true;
    PlayDialSwitchSound();
    int& position = shikakeDial6Pass[static_cast<std::size_t>(buttonNo)];
    // Has to be read before the step below, because position refers straight into
    // shikakeDial6Pass.
    const float start = AngleOf(position);
    // With eight angles, 6 goes to 7 and 7 back to 0; that last turn is started from -315 with 0
    // as its target.
    position = position + 1 < static_cast<int>(m_KaitenKakudo.size()) ? position + 1 : 0;
    // Kept before the turn starts, so closing the board while a dial still moves does not lose the
    // step.
    units::WritePass(dial_units::PASS_KEY_DIAL6, shikakeDial6Pass, kPassWidth);
    ShowNumbers();
    m_Turn.Start(dial(buttonNo), units::DialAngle::y, start, AngleOf(position));
}

void ZoomItemWineBottleBoard::PlayDialSwitchSound() { PlayOwnSourceSound(m_AudioSource.get()); }

void ZoomItemWineBottleBoard::OnOKButton() {
    // Until the clue's event is set even the right positions only play the locked sound, and the
    // dials stay as they are.
    if (!EventIsSet(LOCK_CLUE_EVENT_NO)) {
        SendToTag(kAudioMixer, "PlayLockKeySound");
        return;
    }
    // OK is ignored while a dial turns, although its new position is already in the vector.
    if (m_OnButton) return;
    m_OnButton = true;
    std::string ango = "ango = ";
    for (int p : shikakeDial6Pass) ango += std::to_string(p);
    world().log().Info(ango);
    if (shikakeDial6Pass != m_Ango) {
        SendToTag(kAudioMixer, "PlayLockKeySound");
        // A wrong answer frees the buttons at once and leaves the dials where they stand, so the
        // player can go on from there.
        m_OnButton = false;
        return;
    }
    if (engine::Object* lock = m_LockImageObj.get()) lock->SendMessage("UnlockKey");
    ApplicationController::SaveEventInfoProc(BOTTLE_OPENED_EVENT_NO);
    // The opened bottle replaces the bottle in the same commit as its event: the board
    // may go before the second below is over (the game quit or killed, another close-up
    // opened), and a continued game must hold the opened bottle, never the event alone.
    if (ChangeZoomedItem(world(), ChangeItemInfo(BOTTLE_ITEM_NO, OPENED_BOTTLE_ITEM_NO),
                         "ZoomItemWineBottleBoard.OnOKButton")) {
        // Changed only when the exchange succeeded; CoChangeItem shows whichever item this names.
        m_ItemNo = OPENED_BOTTLE_ITEM_NO;
    }
    // Without its close button the board cannot be closed by the player during the wait in
    // CoChangeItem, which brings the button back.
    SetActive(m_CloseButtonObj, false);
    SetActive(m_GrpButtonObj, false);
    units::RemovePass(dial_units::PASS_KEY_DIAL6);
    StartCoroutine(CoChangeItem());
}

// The second after the right answer: the close-up shows the opened bottle.
engine::Co ZoomItemWineBottleBoard::CoChangeItem() {
    co_await engine::WaitSeconds(kChangeItemDelay);
    ShowItemModel(m_ItemNo);
    m_DialObj = {};  // the opened bottle has no dials
    SendToTag(kAudioMixer, "PlayGetItemSound");
    SetActive(m_ItemButtonObj, true);
    SetActive(m_ShikakeUIObj, false);
    SetActive(m_CloseButtonObj, true);
    // Held since OnOKButton accepted the answer, so no dial or OK press could act during the wait.
    m_OnButton = false;
}

void ZoomItemWineBottleBoard::ChangeItemProc(const ChangeItemInfo& info) {
    // When the exchange is refused, the number, the model and the dials all stay as they were.
    if (!ChangeZoomedItem(world(), info, "ZoomItemWineBottleBoard.ChangeItemProc")) return;
    m_ItemNo = info.afterItemNo;
    ShowItemModel(m_ItemNo);
    m_DialObj = {};  // the opened bottle has no dials
}

void ZoomItemWineBottleBoard::OnCloseButton() {
    BeginClose([this] {
        ReturnItemAndHideView();
        // Comes last because the step before it still works through this board.
        world().Destroy(object());
    });
}

ESC_REGISTER_COMPONENT(ZoomItemWineBottleBoard)

}  // namespace game
