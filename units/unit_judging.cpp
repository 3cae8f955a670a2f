// What OK does: the hint gate, the answer check, the failure reset and the success
// sequence with its options.
#include <algorithm>

#include "core/application_controller.h"
#include "core/lock_steps.h"
#include "core/screen_controller.h"
#include "engine/object.h"
#include "engine/world.h"
#include "units/puzzle_unit.h"
#include "units/shikake_pass.h"

namespace game::units {

namespace {
constexpr const char* kAudioMixer = "AudioMixerController";
constexpr const char* kItemController = "ItemController";
}  // namespace

// With m_OnHint off the gate stands open. Otherwise the shape picks the test: the single event
// m_HintEventNo, or the list m_HintNo, where one unset event keeps the gate shut and an empty list
// leaves it open.
bool PuzzleUnit::CheckHint() const {
    if (!m_OnHint) return true;
    if (!shape_.judging.hintList) return EventIsSet(m_HintEventNo);
    return std::all_of(m_HintNo.begin(), m_HintNo.end(), EventIsSet);
}

// Entries run together without a separator: {1, 0, 3} gives "103", the form in which m_KaitoText
// is compared.
std::string PuzzleUnit::JoinedInput() const {
    std::string out;
    for (int e : m_InputAngoTBL) out += std::to_string(e);
    return out;
}

// Compares the first count entries and refuses at once when the answer has fewer. Reversed, the
// answer is read from its far end: with count 3, input entry 0 meets answer entry 2.
bool PuzzleUnit::MatchesEntries(std::size_t count, bool reversed) const {
    if (m_Kaito.size() < count) return false;
    // An entry past the end of the input reads as empty.
    const int modulo = shape_.judging.answerModulo;
    for (std::size_t i = 0; i < count; ++i) {
        const int v = i < m_InputAngoTBL.size() ? m_InputAngoTBL[i] : 0;
        // With answerModulo 4 an input of 5 is compared as 1; a modulo of 0 compares the value as
        // it is.
        if ((modulo > 0 ? v % modulo : v) != AnswerEntry(reversed ? count - 1 - i : i)) return false;
    }
    return true;
}

bool PuzzleUnit::CheckAngo() const {
    const JudgingShape& j = shape_.judging;
    switch (j.rule) {
        case AnswerRule::EntryWise:
            return MatchesEntries(m_Kaito.size(), false);
        case AnswerRule::FixedCount:
            // Exactly compareCount entries: a shorter answer can never be met.
            return MatchesEntries(static_cast<std::size_t>(j.compareCount), false);
        case AnswerRule::Joined:
            return JoinedInput() == m_KaitoText;
        case AnswerRule::Shown:
            // A wheel past the answer's end has no letter to match.
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                // The wheel is judged by the text the look gives for its value, not by the value
                // itself, so this rule needs a look. The length test stands first to keep the
                // index into m_KaitoText in range.
                if (i >= m_KaitoText.size() ||
                    look_->EntryText(i, m_InputAngoTBL[i]) != std::string(1, m_KaitoText[i])) {
                    return false;
                }
            }
            return true;
        case AnswerRule::Own:
            return InputMatches();
    }
    return false;
}

void PuzzleUnit::WriteOkLog() const {
    const OkLog& l = shape_.judging.okLog;
    if (!l.prefix || (l.pastGateOnly && !CheckHint())) return;
    std::string line = l.prefix;
    for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
        if (i > 0) line += l.separator;
        line += std::to_string(m_InputAngoTBL[i]);
    }
    world().log().Info(line);
}

// False also covers a unit already solved, so a caller that takes false for a wrong answer tests
// m_Solved first, as OnOKButton does.
bool PuzzleUnit::TryUnlock() {
    if (m_Solved || !CheckHint() || !CheckAngo()) return false;
    Unlock();
    return true;
}

void PuzzleUnit::OnOKButton() {
    if (m_Solved || (shape_.judging.okWaitsForTap && m_OnButton)) return;
    WriteOkLog();
    if (TryUnlock()) return;
    SendToTag(kAudioMixer, "PlayLockKeySound");
    if (shape_.judging.clearOnFailure) ClearAngo();
}

// ---------------------------------------------------------------------------
// Success

void PuzzleUnit::Unlock() {
    // Set before the steps below, so that an OK arriving after this point neither judges again nor
    // repeats the messages and deletions.
    m_Solved = true;
    OpenLock(*this, m_GrpButtonObj.get());
    if (shape_.input.hideGuideOnSuccess && m_GuideObj) m_GuideObj->SetActive(false);
    ApplicationController::SaveEventInfoProc(m_EventNo);
    // ReadPass gives zeros for a missing key, so the finished input does not come back at a later
    // entry.
    if (!m_PassKey.empty()) RemovePass(m_PassKey);
    const OptionsShape& o = shape_.options;
    if (o.message && m_OnSendMessage) SendToTag(m_SendTag, m_SendMessage);
    if (o.item && m_OnDeleteItem) {
        if (o.itemList) {
            for (int item : m_DeleteItemNoList) SendToTag(kItemController, "DeleteItem", engine::Value(item));
        } else {
            SendToTag(kItemController, "DeleteItem", engine::Value(m_DeleteItemNo));
        }
    }
    if (m_OnMoveScreenAfterUnlock) MoveOnAfter(*this, m_MoveScreenTime, m_MoveScreenNo);
}

engine::Co PuzzleUnit::MoveScreen() { return CoMoveScreen(world(), m_MoveScreenTime, m_MoveScreenNo); }

}  // namespace game::units
