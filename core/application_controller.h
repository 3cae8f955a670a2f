#pragma once
// The holder of the game state and its save format, and the start-up sequence
// that brings the game from its scene to the title.
#include <string>

#include "core/game_state.h"
#include "engine/color.h"
#include "engine/locale.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace game {

class ApplicationController : public engine::Component {
    ESC_COMPONENT_TYPE(ApplicationController)
public:
    static void Describe(engine::TypeBuilder<ApplicationController>& t);

    // The one accessor of the process-wide state; ResetState puts every field back to
    // its initial value (tests start from it).
    static GameState& State();
    static void ResetState();
    // The world the static procedures save through; set by the controller when created.
    static void AttachWorld(engine::World* world);

    // Callable from anywhere, with or without a controller object.
    static void SaveEventInfoProc(int eventNo);
    static void SavePlayerPrefsEventInfo();
    // Write the whole shown-hint or shown-answer flags and save at once.
    static void SavePlayerPrefsHintInfo();
    static void SavePlayerPrefsAnswerInfo();
    static void SaveItemInfoProc();
    static void SaveItemTBLProc(int index);
    // The six sockets to their key, saved at once.
    static void SavePlayerPrefsEnergyBallPassPos();
    // The flags, the item states, the twenty bar slots and `saveGameOn` to their keys,
    // saved at once as one change.
    static void SavePlayerPrefsProgress();
    static void SetNezumiNazoPattern();
    static void SetEnergyBallPassPos();
    static void NoSaveGameDataInit();
    // The developer snapshot of the progress (flags, items, slots, hints, answers, riddle
    // variant, sockets) under the "Save..." keys. Loading puts it into the state and the
    // live keys, with the defaults for whatever the snapshot lacks; both save the store.
    static void SaveProgressSnapshot();
    static void LoadProgressSnapshot();
    // The language code that matches a Const::Language value ("en" for any other).
    static const char* LanguageCode(int language);
    // The game language for the device's language.
    static int LanguageFromSystem(engine::Language system);

    void DataLoadProc();
    void DeleteDataProc();
    void SetAspect();
    void LocalizeProc();
    void UmpCallback(bool onGDPR, bool onDispConsentForm);
    // Fades on the fade layer, each over `time` seconds: to black and back, to white
    // and back. Covering catches taps at once; uncovering lets them through when done.
    void FadeOut(float time);
    void FadeIn(float time);
    void FlashOut(float time);
    void FlashIn(float time);

    // Editor settings.
    int setVersionNo = 1;
    int setBuildNo = 1;
    bool m_OnDebug = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void StartConsentFlow();
    void ApplyFadeLayerDefaults();
    void Cover(const engine::Ref<engine::Object>& imageObj, engine::Color color, float time, const char* op);
    void Uncover(const engine::Ref<engine::Object>& imageObj, engine::Color color, float time, const char* op);
    engine::Image* FadeLayerImage(const engine::Ref<engine::Object>& imageObj, const char* op);

    engine::Ref<engine::Object> m_FadeImageObj;
    engine::Ref<engine::Object> m_FlashImageObj;
};

}  // namespace game
