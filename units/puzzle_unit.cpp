// A unit's creation (controls, parts, guide dots, input, starting look), its arrival and
// its drawing; the life of a tap is in unit_tap.cpp, what OK does in unit_judging.cpp.
#include "units/puzzle_unit.h"

#include <algorithm>

#include "core/application_controller.h"
#include "core/lock_steps.h"
#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "units/shikake_pass.h"

namespace game::units {

namespace {
constexpr const char* kUIController = "UIController";
// Scale of a guide dot whose entry is still 0; a filled dot is drawn at 1.0.
constexpr float kGuideEmptyScale = 0.6f;
}  // namespace

// With a shared part, any index from 0 up resolves to part 0, so index 7 gives the same object as
// index 0. The result is null for a negative index, one past the list, or a part whose path found
// nothing, so callers check it.
engine::Object* PuzzleUnit::part(int index) const {
    if (shape_.controls.sharedPart && index >= 0) index = 0;
    if (index < 0 || static_cast<std::size_t>(index) >= m_ButtonObj.size()) return nullptr;
    return m_ButtonObj[static_cast<std::size_t>(index)].get();
}

// Unfilled entries are stored as 0, so asking for code 0 finds a match as long as one entry is
// empty.
bool PuzzleUnit::InInput(int code) const {
    return std::find(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), code) != m_InputAngoTBL.end();
}

// A fixed length wins over the answer's length. Without one, the table is as long as m_Kaito, so
// an empty answer gives an empty table.
std::size_t PuzzleUnit::InputLength() const {
    return shape_.input.fixedLength > 0 ? static_cast<std::size_t>(shape_.input.fixedLength) : m_Kaito.size();
}

std::string PuzzleUnit::me() const { return std::string(type().name) + " on " + object()->Path(); }

// Can be 0 for a palette kind without lamp colours; MakeInput then accepts no kept entry but 0.
int PuzzleUnit::CycleLength(std::size_t entry) const {
    if (shape_.input.cycleLength > 0) return shape_.input.cycleLength;
    if (shape_.look.lamps == Lamps::Palette) return lamps_ ? lamps_->Colours() : 0;
    return look_->Steps(entry);
}

// ---------------------------------------------------------------------------
// Creation

void PuzzleUnit::OnCreate() {
    // The look and the lamp colours are optional base classes of the kind, found by a cast across
    // the finished object. The kind's constructor has run by now; inside PuzzleUnit's own
    // constructor the cast could not see them. Without a look, look_ stays on noLook_ and is never
    // null, while lamps_ may be null and is tested before use.
    if (auto* look = dynamic_cast<UnitLook*>(this)) look_ = look;
    lamps_ = dynamic_cast<const LampColours*>(this);
    FindControls();
    if (shape_.controls.hasParts) FindParts();
    if (shape_.feedback.ownSourceSound) {
        m_AudioSource = object()->GetComponent<engine::AudioSource>();
        if (!m_AudioSource) world().log().Error(me() + ": no audio source on the unit's object to play its sound on");
    }
    MakeInput();
    // The hook may rewrite the input table, so it runs before the first drawing; what it leaves
    // there is what Redraw and DrawStartingLook show.
    OnUnitCreated();
    Redraw();
    DrawStartingLook();
    if (shape_.controls.lockIconAtCreation) SendToTag(kUIController, "DispLockImage", engine::Value(true));
}

void PuzzleUnit::FindControls() {
    m_GrpButtonObj = object()->Find("GrpButtonObj");
    if (m_GrpButtonObj) {
        if (shape_.controls.hideAtCreation) m_GrpButtonObj->SetActive(false);
    } else {
        world().log().Error(me() + ": no child \"GrpButtonObj\"");
    }
    if (const char* group = shape_.controls.displayGroup) {
        m_DisplayObj = object()->Find(group);
        if (m_DisplayObj) {
            // Stays hidden until MoveEnd shows it.
            m_DisplayObj->SetActive(false);
        } else {
            world().log().Error(me() + ": no display group \"" + group + "\"");
        }
    }
}

engine::Object* PuzzleUnit::Root() {
    // The search is made once, even if it fails: a missing root is logged a single time here, and
    // later calls just return null.
    if (!rootSought_) {
        rootSought_ = true;
        root_ = engine::Ref<engine::Object>(FindWithTag(m_TagName));
        if (!root_) {
            world().log().Error(std::string(type().name) + ": no object tagged \"" + m_TagName +
                                "\" to find its parts under");
        }
    }
    return root_.get();
}

engine::Object* PuzzleUnit::FindUnderRoot(const std::string& path, const char* what) {
    engine::Object* root = Root();
    if (!root) return nullptr;
    // An empty path is left without the prefix. With prefix "A/" the path "B" becomes "A/B", while
    // "" stays "" and is reported as not found.
    const bool prefixed = shape_.controls.commonPrefix && !path.empty();
    const std::string full = prefixed ? m_ObjKyotsuPass + path : path;
    engine::Object* found = path.empty() ? nullptr : root->Find(full);
    // A path that comes back to where the search started (empty, ".", a bare slash) names
    // the root or the prefix's group itself, which would then be moved, painted or hidden.
    if (found == root || (prefixed && found == root->Find(m_ObjKyotsuPass))) found = nullptr;
    if (!found) {
        world().log().Error(std::string(type().name) + ": no " + what + " \"" + full + "\" under \"" + m_TagName +
                            "\"");
    }
    return found;
}

void PuzzleUnit::FindParts() {
    m_ButtonObj.clear();
    m_ButtonRenderer.clear();
    m_RestScale.clear();
    const std::vector<std::string> paths = PartPaths();
    // The expected number is the shape's control count or, when that is 0, its fixed input length.
    // If both are 0 the check is skipped, and a mismatch is logged without stopping creation.
    const int controls = shape_.controls.count > 0 ? shape_.controls.count : shape_.input.fixedLength;
    if (controls > 0 && paths.size() != static_cast<std::size_t>(controls)) {
        world().log().Error(std::string(type().name) + ": " + std::to_string(paths.size()) + " part paths for " +
                            std::to_string(controls) + " controls; the controls without a path have no part");
    }
    const bool lamps = shape_.look.lamps != Lamps::None;
    const bool pulse = shape_.feedback.kind == Feedback::ScalePulse;
    for (const std::string& path : paths) {
        engine::Object* p = FindUnderRoot(path, "part");
        // A part that was not found still takes its place as an empty reference. Skipping it would
        // shift the later parts onto the wrong controls; the renderer and rest scale lists keep
        // the same numbering.
        m_ButtonObj.emplace_back(p);
        if (pulse) {
            // A stand-in carries its size in its scale: the pulse grows it from there and
            // brings it back there. No pulse outlives its unit (OnDestroyed), so a part
            // found here stands at its rest scale.
            m_RestScale.push_back(p ? p->localScale() : glm::vec3(1.0f));
        }
        if (!lamps) continue;
        engine::MeshRenderer* r = p ? p->GetComponent<engine::MeshRenderer>() : nullptr;
        if (p && !r) world().log().Error(std::string(type().name) + ": part \"" + path + "\" has no mesh renderer to light");
        m_ButtonRenderer.emplace_back(r);
    }
}

// Runs after the table has its length, since it looks for one dot per entry. Names count from 1
// and indices from 0: entry 0 belongs to checkImage1. A missing dot keeps an empty place in both
// lists, so the others stay with their entries.
void PuzzleUnit::FindGuideDots() {
    m_CheckImageObj.clear();
    m_CheckImage.clear();
    m_GuideObj = object()->Find("GuideObj");
    for (std::size_t i = 1; i <= m_InputAngoTBL.size(); ++i) {
        const std::string path = "GuideObj/checkImage" + std::to_string(i);
        engine::Object* dot = object()->Find(path);
        engine::Image* image = dot ? dot->GetComponent<engine::Image>() : nullptr;
        if (!image) world().log().Error(std::string(type().name) + ": no guide dot image at \"" + path + "\"");
        m_CheckImageObj.emplace_back(dot);
        m_CheckImage.emplace_back(image);
    }
}

void PuzzleUnit::MakeInput() {
    engine::Log& log = world().log();
    // The table starts as all zeros, and 0 is what the guide dots show as empty.
    m_InputAngoTBL.assign(InputLength(), 0);
    if (shape_.input.guideDots) FindGuideDots();
    const JudgingShape& j = shape_.judging;
    if (j.rule == AnswerRule::FixedCount && m_Kaito.size() < static_cast<std::size_t>(j.compareCount)) {
        log.Error(me() + ": the answer has " + std::to_string(m_Kaito.size()) + " entries, " +
                  std::to_string(j.compareCount) + " are compared; it can never be met");
    }
    if (j.rule == AnswerRule::Shown && m_KaitoText.size() < m_InputAngoTBL.size()) {
        log.Error(me() + ": the answer \"" + m_KaitoText + "\" has fewer characters than the unit's " +
                  std::to_string(m_InputAngoTBL.size()) + " entries; it can never be met");
    }
    // The look is found and checked before the kept entries are read, because CycleLength may ask
    // it for an entry's steps below.
    look_->FindLook(*this);
    look_->CheckLook(*this);
    if (!m_PassKey.empty()) {
        // Records that the key exists, whatever its values are: a kept input of all zeros still
        // counts as kept when the starting look is drawn.
        m_Kept = ApplicationController::State().shikakePass.count(m_PassKey) > 0;
        m_InputAngoTBL = ReadPass(m_PassKey, InputLength(), shape_.input.passWidth);
        if (shape_.input.rule == InputRule::Cycle) {
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                int& v = m_InputAngoTBL[i];
                // Valid entries run from 0 to the cycle length minus 1: with 4 steps, 3 is
                // accepted, while 4 and -1 become 0. Zero passes without asking for the length, so
                // it is valid even where the length is 0.
                if (v < 0 || (v > 0 && v >= CycleLength(i))) {
                    log.Error(me() + ": kept entry " + std::to_string(i) + " = " + std::to_string(v) +
                              " is past its " + std::to_string(CycleLength(i)) + " steps; taken as 0");
                    v = 0;
                }
            }
        }
    }
    m_InputAngoIndex = 0;
    // Sized by the parts found, so FindParts has to run before this.
    m_Lit.assign(m_ButtonObj.size(), 0);
}

void PuzzleUnit::DrawStartingLook() {
    switch (shape_.look.atCreation) {
        case AtCreation::Keep:
            return;
        case AtCreation::ResetUnlessKept:
            // With a kept input the parts keep the rotation they already have; otherwise each
            // entry's part goes back to no rotation.
            if (m_Kept) return;
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                if (engine::Object* p = part(static_cast<int>(i))) p->SetLocalRotation(glm::quat(1, 0, 0, 0));
            }
            return;
        case AtCreation::Draw:
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) look_->DrawEntry(*this, i, m_InputAngoTBL[i], false);
            return;
    }
}

void PuzzleUnit::MoveEnd() {
    ShowLock(*this, m_GrpButtonObj.get());
    // Empty for kinds whose shape names no display group.
    if (m_DisplayObj) m_DisplayObj->SetActive(true);
}

// ---------------------------------------------------------------------------
// Drawing

void PuzzleUnit::Redraw() {
    RedrawGuide();
    PaintLamps();
    // Looks that do not ask for it are left alone on a redraw; their entries are drawn at creation
    // if the shape says AtCreation::Draw.
    if (look_->DrawsEveryEntry()) {
        for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) look_->DrawEntry(*this, i, m_InputAngoTBL[i], false);
    }
    OnInputChanged();
}

// Order kinds fill their entries in tap order, so an entry's index does not name a control; their
// lamps follow m_Lit, which has one value per control. The other kinds light lamp i from entry i.
// allOff paints each lamp as state 0 and leaves the input itself unchanged.
void PuzzleUnit::PaintLamps(bool allOff) {
    if (!lamps_) return;
    // The renderer holds its own material, so painting one lamp leaves the others that
    // were built from the same material alone.
    const std::vector<int>& state = shape_.input.rule == InputRule::Order ? m_Lit : m_InputAngoTBL;
    for (std::size_t i = 0; i < m_ButtonRenderer.size(); ++i) {
        engine::MeshRenderer* r = m_ButtonRenderer[i].get();
        engine::Color32 colour;
        // A lamp past the end of the state list counts as 0. When LampColour returns false the
        // material keeps its present colour.
        if (r && lamps_->LampColour(allOff || i >= state.size() ? 0 : state[i], colour)) {
            r->material().color = colour.ToColor();
        }
    }
}

void PuzzleUnit::OnDestroyed() {
    if (shape_.look.lampsOffWhenDestroyed) PaintLamps(true);
    // A pulse cut short by leaving the screen leaves its part at the rest scale, so the
    // next entry reads the true rest scale.
    if (!m_RestScale.empty() && m_FeedbackRun.IsActive()) {
        // The tween is stopped before the scales are written, so it cannot overwrite them.
        // FindParts fills m_RestScale and m_ButtonObj together, so one index serves both.
        m_FeedbackRun.Kill();
        for (std::size_t i = 0; i < m_RestScale.size(); ++i) {
            if (engine::Object* p = m_ButtonObj[i].get()) p->SetLocalScale(m_RestScale[i]);
        }
    }
}

// Filled means not 0. Input {3, 0, 0} shows the first dot at full size in the on colour and the
// other two at 0.6 in the off colour.
void PuzzleUnit::RedrawGuide() {
    for (std::size_t i = 0; i < m_CheckImage.size(); ++i) {
        const bool filled = i < m_InputAngoTBL.size() && m_InputAngoTBL[i] != 0;
        if (engine::Image* image = m_CheckImage[i].get()) {
            image->SetColor((filled ? m_GuideColorOn : m_GuideColorOff).ToColor());
        }
        if (engine::Object* dot = m_CheckImageObj[i].get()) {
            dot->SetLocalScale(glm::vec3(filled ? 1.0f : kGuideEmptyScale));
        }
    }
}

}  // namespace game::units
