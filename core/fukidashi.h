#pragma once
// A character's speech bubble on a screen: it asks for an item by showing its three
// pictures one after another, and takes the item when tapped with it selected.
#include <array>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace game {

class FukidashiController : public engine::Component {
    ESC_COMPONENT_TYPE(FukidashiController)
public:
    static void Describe(engine::TypeBuilder<FukidashiController>& t);

    int m_EventNo = 0;
    int m_WatasuItemNo = 0;
    bool m_OnSendMessage = false;
    std::string m_TagName;
    std::string m_SendMessage;
    bool m_OnMoveScreen = false;
    int m_ScreenNo = 0;
    float m_DelayTime = 0.0f;

    // Tap handler of the bubble's button.
    void OnItemButton();

    engine::Object* bubble() const { return m_FukidashiObj.get(); }

protected:
    void OnCreate() override;

private:
    engine::Co CoDispFukidashi();
    engine::Co CoMoveScreen();
    // Once the item is handed over the bubble goes away for good.
    bool HandedOver();
    void SetBubbleShown(bool shown);
    void SetPictureShown(int index, bool shown);

    engine::Ref<engine::Object> m_FukidashiObj;
    std::array<engine::Ref<engine::Object>, 3> m_FukidashiImage;
};

}  // namespace game
