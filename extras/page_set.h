/*
 * Declares the slide show that hint and answer boards share, and the parts that sit under it.
 * PageSet holds the settings, the page index and the fixed sequence of start, page display and
 * restore, and calls virtual hooks at set points; HintBase and AnswerBase fill in the hooks that
 * differ. HintPage carries one page's own effects, and the small button components forward taps to
 * their parent. The templates at the end register the shared settings for whichever concrete type
 * is being described.
 */
#pragma once
// Hint and answer page sets: a small slide show over the room. Each page jumps the
// camera to a pose of the camera table and may pose drawers, doors and gimmicks; the
// set puts back what it names when its board closes.
#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"

namespace game {

// Pieces of each kind, numbered 1 to 8 in names and tags. Raising it also takes new flags here and
// in HintPage and longer pointer lists; a list left short would be filled with null member
// pointers, which the loops would then follow.
inline constexpr int kFurnitureCount = 8;

// What hint and answer sets share. Not a component of its own: HintBase and AnswerBase
// are, and room-specific sets derive from them.
class PageSet : public engine::Component {
public:
    // Shows the page at m_PageNo and refreshes the buttons. It does not hide another page that is
    // still active; ArrowThen does that before calling it.
    void DispPage();
    void OnRightButton();
    void OnLeftButton();
    void OnCloseButton();
    // Reached by message from the page being shown, through HintPage::SetHintPage.
    void SetDispItemBG(bool show);
    void SetRestoreGameObject();

    // One camera pose number per page; its length is also the page count, read once in OnStart.
    std::vector<int> m_ScreenNo{0, 0};
    // With this on, m_EventNo is saved when the page numbered m_SaveEventPageNo is shown. That
    // number counts from 1, and 0 means no page.
    bool m_OnEvent = false;
    int m_EventNo = 0;
    int m_SaveEventPageNo = 0;
    // Flag i sends the restore message to the objects tagged "Hikidashi<i>" in
    // SetRestoreGameObject. It does not pose anything by itself; the pages do that.
    bool m_OnChangeHikidashiState1 = false, m_OnChangeHikidashiState2 = false, m_OnChangeHikidashiState3 = false,
         m_OnChangeHikidashiState4 = false, m_OnChangeHikidashiState5 = false, m_OnChangeHikidashiState6 = false,
         m_OnChangeHikidashiState7 = false, m_OnChangeHikidashiState8 = false;
    bool m_OnChangeHirakiState1 = false, m_OnChangeHirakiState2 = false, m_OnChangeHirakiState3 = false,
         m_OnChangeHirakiState4 = false, m_OnChangeHirakiState5 = false, m_OnChangeHirakiState6 = false,
         m_OnChangeHirakiState7 = false, m_OnChangeHirakiState8 = false;
    // Sent once from OnStart, before the first page is shown. The tag version reaches an object by
    // its tag, the path version one below the room root.
    bool m_OnStartSendMessage = false;
    std::string m_StartSendTag = "RoomController";
    std::string m_StartSendMessage;
    bool m_OnStartSendMessagePath = false;
    std::string m_StartSendPath;
    std::string m_StartSendPathMessage;
    // The counterparts of the start messages, sent by SetRestoreGameObject after the furniture has
    // been put back.
    bool m_OnEndSendMessage = false;
    std::string m_EndSendTag = "RoomController";
    std::string m_EndSendMessage;
    bool m_OnEndSendMessagePath = false;
    std::string m_EndSendPath;
    std::string m_EndSendPathMessage;

    // Index i holds "Page<i + 1>"; an entry is empty if that child was not found.
    std::vector<engine::Ref<engine::Object>> m_PageObj;
    int m_PageCount = 0;
    // Counts from 0, unlike the page names and m_SaveEventPageNo.
    int m_PageNo = 0;
    // The left arrow is hidden on this page and before it. OnStart still begins at page 0, so the
    // value affects the arrow and not the first page.
    int m_StartPageNo = 0;
    int m_LastPageNo = 0;
    // Set while an arrow or answer tap is being animated, and cleared when its callback ends.
    bool m_OnButton = false;
    engine::Ref<engine::Object> m_RightButtonObj;
    engine::Ref<engine::Object> m_LeftButtonObj;
    // Stays empty in answer sets, which do not look it up.
    engine::Ref<engine::Object> m_AnswerButtonObj;
    engine::Ref<engine::Object> m_CloseImageObj;
    engine::Ref<engine::Object> m_HintItemBGObj;

    // Sends `message` to the object at `path` under the room root; an error line when
    // either is missing.
    static void SendToRoomPath(const engine::Component& from, const std::string& path, const std::string& message);

protected:
    // Defined at the end of the header, because its flag tables take the addresses of members of
    // the complete class.
    template <class T>
    static void DescribeShared(engine::TypeBuilder<T>& t);

    void OnStart() override;

    // Called once in OnStart, after the start messages and before the first page changes anything;
    // the place to record what RestoreGameObject will put back.
    virtual void BackUpGameObjectState() {}
    virtual void SetCameraPos();
    // Called on each DispPage, after the camera step and before the buttons are refreshed.
    virtual void SetObjectState() {}
    virtual void RestoreGameObject() {}

    // Hint sets lay out their own answer button, answer sets have a second message pair.
    virtual bool IsHintSet() const = 0;
    // Called once the buttons have been looked up; any of those references may be empty.
    virtual void PlaceButtons() = 0;
    virtual void SendExtraStartMessage() {}
    virtual void SendExtraEndMessage() {}
    // Asked again on each DispPage, so the result may depend on the current page.
    virtual bool ShowsAnswerButton() const { return false; }

    // Punches the button's picture, then turns to `step` pages on (-1 or +1), or 0 for
    // the answer.
    void ArrowThen(const char* picture, int step);

private:
    bool HasPage(int index) const;
    // Set by the first close tap and not cleared, unlike m_OnButton.
    bool closing_ = false;
};

class HintBase : public PageSet {
    ESC_COMPONENT_TYPE(HintBase)
public:
    static void Describe(engine::TypeBuilder<HintBase>& t);
    // The settings of every hint set, for HintBase and the room's own hint sets.
    template <class T>
    static void DescribeHint(engine::TypeBuilder<T>& t) {
        DescribeShared(t);
        // The cast turns a pointer to a HintBase member into a pointer to a member of T, so that
        // the builder for a derived set receives its own type. T must therefore be HintBase or
        // derive from it.
        t.Field("m_OnAnswer", static_cast<bool T::*>(&HintBase::m_OnAnswer));
        t.Field("m_OnDoNotChangeCamera", static_cast<bool T::*>(&HintBase::m_OnDoNotChangeCamera));
        t.Op("OnAnserButton", static_cast<void (T::*)()>(&HintBase::OnAnserButton));
    }

    void OnAnserButton();

    // Offers the answer button, on the last page.
    bool m_OnAnswer = false;
    bool m_OnDoNotChangeCamera = false;

protected:
    void SetCameraPos() override;
    bool IsHintSet() const override { return true; }
    void PlaceButtons() override;
    // The right arrow is hidden on the last page, so the two buttons can share a place on wide
    // screens.
    bool ShowsAnswerButton() const override { return m_OnAnswer && m_PageNo == m_LastPageNo; }
};

class AnswerBase : public PageSet {
    ESC_COMPONENT_TYPE(AnswerBase)
public:
    static void Describe(engine::TypeBuilder<AnswerBase>& t);
    // The settings of every answer set, for AnswerBase and the room's own answer sets.
    template <class T>
    static void DescribeAnswer(engine::TypeBuilder<T>& t) {
        using S = std::string T::*;
        DescribeShared(t);
        t.Field("m_OnStartSendMessagePath2", static_cast<bool T::*>(&AnswerBase::m_OnStartSendMessagePath2));
        t.Field("m_StartSendPath2", static_cast<S>(&AnswerBase::m_StartSendPath2));
        t.Field("m_StartSendPathMessage2", static_cast<S>(&AnswerBase::m_StartSendPathMessage2));
        t.Field("m_OnEndSendMessagePath2", static_cast<bool T::*>(&AnswerBase::m_OnEndSendMessagePath2));
        t.Field("m_EndSendPath2", static_cast<S>(&AnswerBase::m_EndSendPath2));
        t.Field("m_EndSendPathMessage2", static_cast<S>(&AnswerBase::m_EndSendPathMessage2));
    }

    // A second message by path at each end, sent right after the first one if its flag is set.
    bool m_OnStartSendMessagePath2 = false;
    std::string m_StartSendPath2;
    std::string m_StartSendPathMessage2;
    bool m_OnEndSendMessagePath2 = false;
    std::string m_EndSendPath2;
    std::string m_EndSendPathMessage2;

protected:
    // Answers always show the step, so the camera always moves.
    void SetCameraPos() final { PageSet::SetCameraPos(); }
    bool IsHintSet() const override { return false; }
    // Moves the arrows on wide screens and leaves them alone on others.
    void PlaceButtons() override;
    void SendExtraStartMessage() override;
    void SendExtraEndMessage() override;
};

// The effects of a single page. The set sends "SetHintPage" whenever it shows the page, so the
// messages and poses are repeated when the player turns back to it.
class HintPage : public engine::Component {
    ESC_COMPONENT_TYPE(HintPage)
public:
    static void Describe(engine::TypeBuilder<HintPage>& t);

    void SetHintPage();

    // Up to two messages by tag and two by room path, each with its own switch, sent in the order
    // declared here.
    bool m_OnSendTag1 = false;
    std::string m_SendTag1;
    std::string m_SendMessage1;
    bool m_OnSendTag2 = false;
    std::string m_SendTag2;
    std::string m_SendMessage2;
    bool m_OnSendPass1 = false;
    std::string m_SendPass1;
    std::string m_SendMessagePass1;
    bool m_OnSendPass2 = false;
    std::string m_SendPass2;
    std::string m_SendMessagePass2;
    // Passed to the set on each display, whether true or false.
    bool m_OnDispItemBG = false;
#define ESC_HINT_PAGE_POSES(K)                                                      \
    bool m_OnHikidashi##K##Open = false, m_OnHikidashi##K##Close = false;         \
    bool m_OnHiraki##K##Open = false, m_OnHiraki##K##Close = false;
    ESC_HINT_PAGE_POSES(1)
    ESC_HINT_PAGE_POSES(2)
    ESC_HINT_PAGE_POSES(3)
    ESC_HINT_PAGE_POSES(4)
    ESC_HINT_PAGE_POSES(5)
    ESC_HINT_PAGE_POSES(6)
    ESC_HINT_PAGE_POSES(7)
    ESC_HINT_PAGE_POSES(8)
#undef ESC_HINT_PAGE_POSES
};

// The child buttons of a set: each hands its tap to whichever component of its parent
// answers the message.
class HintRightButton : public engine::Component {
    ESC_COMPONENT_TYPE(HintRightButton)
public:
    static void Describe(engine::TypeBuilder<HintRightButton>& t);
    void OnHintRightButton();

    // Kept from OnEnable so that OnDisable can stop the endless slide.
    engine::Tween tween;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class HintLeftButton : public engine::Component {
    ESC_COMPONENT_TYPE(HintLeftButton)
public:
    static void Describe(engine::TypeBuilder<HintLeftButton>& t);
    void OnHintLeftButton();
};

class HintAnswerButton : public engine::Component {
    ESC_COMPONENT_TYPE(HintAnswerButton)
public:
    static void Describe(engine::TypeBuilder<HintAnswerButton>& t);
    void OnHintAnswerButton();
};

class HintCloseButton : public engine::Component {
    ESC_COMPONENT_TYPE(HintCloseButton)
public:
    static void Describe(engine::TypeBuilder<HintCloseButton>& t);
    void OnHintCloseButton();
};

class HintTapImage : public engine::Component {
    ESC_COMPONENT_TYPE(HintTapImage)
public:
    static void Describe(engine::TypeBuilder<HintTapImage>& t);

    // Seconds each picture stays, so a full off-and-on cycle takes about 1.4 s.
    static constexpr float kBlinkTime = 0.7f;

    engine::Ref<engine::Image> m_TapImage;
    std::string m_TapSprite;
    std::string m_TapOffSprite;
    float m_Timer = 0.0f;
    // True while m_TapSprite is the picture showing.
    bool m_OnTap = false;

protected:
    void OnEnable() override;
    void OnUpdate() override;
};

// Hides its object on enabling unless the language is Japanese.
class AnswerJPN : public engine::Component {
    ESC_COMPONENT_TYPE(AnswerJPN)
public:
    static void Describe(engine::TypeBuilder<AnswerJPN>& t);

protected:
    void OnEnable() override;
};

// ---- settings shared by every page set, for HintBase, AnswerBase and their subclasses --

namespace detail {
using SetFlag = bool PageSet::*;
// Index k points to the flag of piece k + 1, the order that FurnitureTag and the setting names
// also rely on.
inline constexpr std::array<SetFlag, kFurnitureCount> kRestoreHikidashi = {
    &PageSet::m_OnChangeHikidashiState1, &PageSet::m_OnChangeHikidashiState2, &PageSet::m_OnChangeHikidashiState3,
    &PageSet::m_OnChangeHikidashiState4, &PageSet::m_OnChangeHikidashiState5, &PageSet::m_OnChangeHikidashiState6,
    &PageSet::m_OnChangeHikidashiState7, &PageSet::m_OnChangeHikidashiState8};
inline constexpr std::array<SetFlag, kFurnitureCount> kRestoreHiraki = {
    &PageSet::m_OnChangeHirakiState1, &PageSet::m_OnChangeHirakiState2, &PageSet::m_OnChangeHirakiState3,
    &PageSet::m_OnChangeHirakiState4, &PageSet::m_OnChangeHirakiState5, &PageSet::m_OnChangeHirakiState6,
    &PageSet::m_OnChangeHirakiState7, &PageSet::m_OnChangeHirakiState8};

// Casts a pointer to a PageSet member to one of the described type T, as the builder for T is
// given members of T.
template <class T, class F>
void SetField(engine::TypeBuilder<T>& t, const std::string& name, F PageSet::*member) {
    t.Field(name.c_str(), static_cast<F T::*>(member));
}
// The same cast for operations without parameters.
template <class T>
void SetOp(engine::TypeBuilder<T>& t, const char* name, void (PageSet::*fn)()) {
    t.Op(name, static_cast<void (T::*)()>(fn));
}
}  // namespace detail

template <class T>
void PageSet::DescribeShared(engine::TypeBuilder<T>& t) {
    using detail::SetField;
    SetField(t, "m_ScreenNo", &PageSet::m_ScreenNo);
    SetField(t, "m_OnEvent", &PageSet::m_OnEvent);
    SetField(t, "m_EventNo", &PageSet::m_EventNo);
    SetField(t, "m_SaveEventPageNo", &PageSet::m_SaveEventPageNo);
    for (int k = 0; k < kFurnitureCount; ++k) {
        // The number in the name is the index plus 1, so index 0 registers
        // "m_OnChangeHikidashiState1".
        SetField(t, "m_OnChangeHikidashiState" + std::to_string(k + 1), detail::kRestoreHikidashi[k]);
        SetField(t, "m_OnChangeHirakiState" + std::to_string(k + 1), detail::kRestoreHiraki[k]);
    }
    SetField(t, "m_OnStartSendMessage", &PageSet::m_OnStartSendMessage);
    SetField(t, "m_StartSendTag", &PageSet::m_StartSendTag);
    SetField(t, "m_StartSendMessage", &PageSet::m_StartSendMessage);
    SetField(t, "m_OnStartSendMessagePath", &PageSet::m_OnStartSendMessagePath);
    SetField(t, "m_StartSendPath", &PageSet::m_StartSendPath);
    SetField(t, "m_StartSendPathMessage", &PageSet::m_StartSendPathMessage);
    SetField(t, "m_OnEndSendMessage", &PageSet::m_OnEndSendMessage);
    SetField(t, "m_EndSendTag", &PageSet::m_EndSendTag);
    SetField(t, "m_EndSendMessage", &PageSet::m_EndSendMessage);
    SetField(t, "m_OnEndSendMessagePath", &PageSet::m_OnEndSendMessagePath);
    SetField(t, "m_EndSendPath", &PageSet::m_EndSendPath);
    SetField(t, "m_EndSendPathMessage", &PageSet::m_EndSendPathMessage);
    detail::SetOp(t, "DispPage", &PageSet::DispPage);
    detail::SetOp(t, "OnRightButton", &PageSet::OnRightButton);
    detail::SetOp(t, "OnLeftButton", &PageSet::OnLeftButton);
    detail::SetOp(t, "OnCloseButton", &PageSet::OnCloseButton);
    detail::SetOp(t, "SetRestoreGameObject", &PageSet::SetRestoreGameObject);
    // Takes a bool, so it does not fit SetOp and is cast here directly.
    t.Op("SetDispItemBG", static_cast<void (T::*)(bool)>(&PageSet::SetDispItemBG));
}

}  // namespace game
