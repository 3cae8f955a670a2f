#pragma once
// The whole game state: one copy per process, owned by ApplicationController and
// reached through ApplicationController::State(). Arrays are fixed in size and
// only ever overwritten element by element.
#include <array>
#include <map>
#include <string>

#include "core/const.h"

namespace engine {
class World;
}

namespace game {

struct GameState {
    std::array<bool, Const::EVENT_COUNT> eventInfo{};
    std::array<int, Const::ITEM_COUNT> itemInfo{};
    // An empty bar until a game is loaded: every slot holds the empty mark.
    std::array<int, Const::ITEM_SLOT_COUNT> itemTBL = [] {
        std::array<int, Const::ITEM_SLOT_COUNT> slots{};
        slots.fill(Const::EMPTY_SLOT);
        return slots;
    }();
    std::array<bool, Const::EVENT_COUNT> hintInfo{};
    std::array<bool, Const::EVENT_COUNT> answerInfo{};
    int hintNo = 0;
    int nezumiNazoPattern = 0;
    std::array<int, Const::SOCKET_COUNT> energyBallPassPos{};
    int soundOn = 0;
    float musicVolume = 0.0f;
    float effectVolume = 0.0f;
    int language = 0;
    int saveGameOn = 0;
    int versionNo = 0;
    int buildNo = 0;
    bool onMoveLock = false;
    int nowScreenNo = 0;
    int beforeScreenNo = 0;
    int moveScreenButton = 0;
    bool onDispHint = false;
    bool onDispAnswer = false;
    std::map<std::string, std::string> shikakePass;
    bool onAspect34 = false;
    bool onAspect4159 = false;
    bool onAspect23 = false;
    bool onAspect919 = false;
    bool onAspect12 = false;
    bool onDebugMode = false;
    bool m_OnDispButtonArea = false;
    bool onGDPR = false;
    bool onDispConsentForm = false;

    // The world the state saves through (its settings store, log and random numbers);
    // set when the controller is created.
    engine::World* world = nullptr;
};

}  // namespace game
