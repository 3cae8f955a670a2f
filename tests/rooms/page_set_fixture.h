#pragma once
// The game's scene with a new game started, for the room's own hint and answer sets:
// a set is opened on the game's own board and closed by its close button.
#include <string>

#include "engine/object.h"
#include "extras/scene_fixture.h"

namespace roomtest {

class PageSetTest : public extrastest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Start();
        Send("StartNewGame");
        Wait(2.0f);
        state().onMoveLock = false;
    }
    // The answer board for `hintNo`, or the hint board for the step the hint button picks;
    // the set's component of type T (null when the board or the set is missing).
    template <class T>
    T* OpenAnswer(int hintNo) {
        state().hintNo = hintNo;
        Send("DispAnswerBoard");
        Step();
        return SetOf<T>("AnswerBoard/Answer" + std::to_string(hintNo));
    }
    template <class T>
    T* OpenHint(int hintNo) {
        Send("DispHintBoard");
        Step();
        return SetOf<T>("HintBoard/Hint" + std::to_string(hintNo));
    }
    // Closes the set at `setPath` ("AnswerBoard/Answer72") by its close button.
    void CloseSet(const std::string& setPath) {
        ASSERT_TRUE(Tap(setPath + "/HintCloseButton"));
        Wait(0.2f);
        ASSERT_EQ(Board(setPath.substr(0, setPath.find('/'))), nullptr);
    }

private:
    template <class T>
    T* SetOf(const std::string& path) {
        engine::Object* set = Board(path);
        return set ? set->GetComponent<T>() : nullptr;
    }
};

}  // namespace roomtest
