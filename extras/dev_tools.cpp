/*
 * Lets a developer save and restore progress, make tap areas visible and watch the frame rate. The
 * buttons act through the ApplicationController's shared state and through messages to tagged
 * objects, not through direct links. The tap-area switch lives in that state: one button flips it
 * and broadcasts the change, while the tinted images read it when they are created. The overlay
 * looks up its two texts once and then refreshes them on every update.
 */
#include "extras/dev_tools.h"

#include <cstdio>
#include <string>

#include "core/application_controller.h"
#include "core/button_feedback.h"
#include "core/screen_targets.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace game {

void DebugSaveButton::Describe(engine::TypeBuilder<DebugSaveButton>& t) {
    t.Op("OnSaveButton", &DebugSaveButton::OnSaveButton);
}

void DebugSaveButton::OnSaveButton() {
    PlaySystemButtonTapSound(*this);
    ApplicationController::SaveProgressSnapshot();
}

void DebugLoadButton::Describe(engine::TypeBuilder<DebugLoadButton>& t) {
    t.Field("m_MenuBoardObj", &DebugLoadButton::m_MenuBoardObj);
    t.Op("OnLoadButton", &DebugLoadButton::OnLoadButton);
}

void DebugLoadButton::OnLoadButton() {
    PlaySystemButtonTapSound(*this);
    // Loading comes before the messages, so their receivers meet the restored progress. A missing
    // menu board costs an error line but does not stop the return to the title.
    ApplicationController::LoadProgressSnapshot();
    SendToTag("ApplicationController", "NoSaveGameDataInit");
    SendToTag("UIController", "DispTitle");
    if (engine::Object* board = m_MenuBoardObj.get()) {
        board->SendMessage("DestroyBoard");
    } else {
        world().log().Error("DebugLoadButton: no menu board to close");
    }
}

void DispButtonAreaButton::Describe(engine::TypeBuilder<DispButtonAreaButton>& t) {
    t.Op("OnDispButtonAreaButton", &DispButtonAreaButton::OnDispButtonAreaButton);
}

void DispButtonAreaButton::OnDispButtonAreaButton() {
    GameState& s = ApplicationController::State();
    s.m_OnDispButtonArea = !s.m_OnDispButtonArea;
    // Tells the screen buttons that already exist. DebugColorForButton reads the switch in
    // OnCreate alone, so its images take the new value when they are next created.
    world().SendToAllWithTag("ScreenButton", "SetDispButtonArea");
}

void DebugColorForButton::Describe(engine::TypeBuilder<DebugColorForButton>&) {}

void DebugColorForButton::OnCreate() {
    auto* image = object()->GetComponent<engine::Image>();
    if (!image) {
        world().log().Error("DebugColorForButton: \"" + object()->name() + "\" has no image");
        return;
    }
    const bool show = ApplicationController::State().m_OnDispButtonArea;
    // With the switch off the image keeps its place but is fully transparent.
    image->SetColor({1.0f, 1.0f, 1.0f, show ? ScreenButton::kButtonAreaAlpha : 0.0f});
}

void DebugUIObj::Describe(engine::TypeBuilder<DebugUIObj>&) {}

void DebugUIObj::OnCreate() {
    auto text = [this](const char* path) -> engine::Text* {
        engine::Object* o = object()->Find(path);
        engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
        // Logged once at creation; OnUpdate then skips the text that is null.
        if (!t) world().log().Error(std::string("DebugUIObj: no text at \"") + path + "\"");
        return t;
    };
    m_FpsText = text("DebugUICanvas/DebugFPSText");
    m_ScreenText = text("DebugUICanvas/DebugScreenText");
    m_FrameCount = 0;
    m_PrevTime = 0.0;
    // Makes SinceCreated start near zero, in step with m_PrevTime. Otherwise the first rate would
    // be spread over the whole time the world has been running.
    m_StartTime = world().realTime();
}

double DebugUIObj::SinceCreated() const { return clock ? clock() : world().realTime() - m_StartTime; }

void DebugUIObj::OnUpdate() {
    ++m_FrameCount;
    const double now = SinceCreated();
    const double elapsed = now - m_PrevTime;
    // Averages over at least half a second, which also rules out a division by zero: 30 frames in
    // 0.5 s show as "60.00". Count and start time restart together, even when there is no text to
    // write to.
    if (elapsed >= kRateInterval) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", m_FrameCount / elapsed);
        if (m_FpsText) m_FpsText->SetText(buf);
        m_FrameCount = 0;
        m_PrevTime = now;
    }
    if (m_ScreenText) m_ScreenText->SetText(std::to_string(ApplicationController::State().nowScreenNo));
}

ESC_REGISTER_COMPONENT(DebugSaveButton)
ESC_REGISTER_COMPONENT(DebugLoadButton)
ESC_REGISTER_COMPONENT(DispButtonAreaButton)
ESC_REGISTER_COMPONENT(DebugColorForButton)
ESC_REGISTER_COMPONENT(DebugUIObj)

}  // namespace game
