/*
 * Keeps the game's progress and settings in one process-wide GameState, moves them to and from the
 * world's settings store, and runs the start-up sequence and the screen fades. OnCreate attaches
 * the world, without which the store helpers do nothing; OnStart then loads the store into the
 * state, sets the locale, notifies the UI and audio objects and starts the consent flow. Loading
 * goes through typed readers that replace unusable values with defaults and log them, and a final
 * pass makes the item bar agree with the item states. Saving encodes the state back under the same
 * keys, or under a second set of keys for the developer snapshot. The fades tween two full-screen
 * images and decide when taps are blocked.
 */
#include "core/application_controller.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <type_traits>

#include "core/consent_flow.h"
#include "core/screen_shape.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace game {

namespace Key = Const::PlayerPrefsKey;

namespace {

// The single instance behind every static method here. It is built on first use and outlives any
// one controller, so it carries over when a controller is destroyed unless ResetState is called.
GameState& TheState() {
    static GameState state;
    return state;
}

// Null while no world is attached or the world has no settings store. Callers test for that and
// skip the write, so the state in memory can change without being persisted.
engine::SettingsStore* Store() {
    engine::World* w = TheState().world;
    return w ? w->services().store.get() : nullptr;
}

// Without an attached world the message is dropped, since the log belongs to the world.
void LogError(const std::string& text) {
    if (engine::World* w = TheState().world) w->log().Error(text);
}

// One character per flag, in index order: {true, false, true} becomes "101". The position is the
// flag's identity, so reordering the event, hint or answer numbers changes the meaning of stored
// text.
template <std::size_t N>
std::string EncodeFlags(const std::array<bool, N>& flags) {
    std::string s(N, '0');
    for (std::size_t i = 0; i < N; ++i) s[i] = flags[i] ? '1' : '0';
    return s;
}

// One character per value, so only 0 to 9 can be represented. Anything else is written as '0' to
// keep the string at N characters and the later positions aligned: {2, 12, 5} becomes "205".
template <std::size_t N>
std::string EncodeDigits(const std::array<int, N>& values) {
    std::string s(N, '0');
    for (std::size_t i = 0; i < N; ++i) s[i] = static_cast<char>('0' + (values[i] >= 0 && values[i] <= 9 ? values[i] : 0));
    return s;
}

// A stored digit string is trusted only as far as it is well formed: each element
// takes its digit when that is a valid value, else its default; a short string leaves
// the tail at the default. One error line per key that needed repair.
template <std::size_t N, class Valid, class Assign>
void DecodeDigits(const char* key, const std::string& text, int fallback, Valid valid, Assign assign) {
    // With N = 4, fallback 0 and text "1x", the elements become 1, 0, 0, 0 and the count is 3: one
    // for the 'x' and two for the missing tail.
    std::size_t repaired = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i >= text.size()) {
            assign(i, fallback);
            ++repaired;
            continue;
        }
        const char c = text[i];
        const int digit = c - '0';
        // The character range is tested before valid() is asked, so the predicate sees only 0 to
        // 9.
        if (c < '0' || c > '9' || !valid(digit)) {
            assign(i, fallback);
            ++repaired;
        } else {
            assign(i, digit);
        }
    }
    if (repaired > 0) {
        LogError(std::string("stored ") + key + " \"" + engine::EscapedForLog(text, 140) + "\" is malformed; " + std::to_string(repaired) +
                 " of " + std::to_string(N) + " entries took their default");
    }
}

const char* TypeName(engine::SettingType type) {
    switch (type) {
        case engine::SettingType::Int: return "whole number";
        case engine::SettingType::Float: return "number";
        case engine::SettingType::String: return "text";
    }
    return "value";
}

// What a key held when read: nothing, a usable value, or something unusable (already
// reported with one error line; the caller takes the key's default).
template <class T>
struct Stored {
    std::optional<T> value;
    // Set only by Bad(), which has already logged the reason. Callers that see it take a default
    // without logging a second time.
    bool bad = false;
    // Tells an absent key from an unusable one. Most readers look only at value and treat both
    // alike, but the language and the saved-game flag choose different defaults for the two.
    bool missing() const { return !value && !bad; }
};

template <class T>
Stored<T> Bad(const char* key, const std::string& why) {
    LogError(std::string("stored ") + key + " " + why + "; using its default");
    return {std::nullopt, true};
}

// Text that is wholly one number, as a value of the key's own type.
template <class T>
std::optional<T> NumberInText(const std::string& text) {
    T out{};
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so one leading plus is stepped over:
    // "+5" reads as 5.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    // The whole text has to be consumed. For a whole number "12" passes, while "12 ", "1.0", an
    // empty text and a number too large for the type all give no value.
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return out;
}

// A number of the key's own type; a value stored as another type is kept when it
// says the same number (1.0 or "1" for a whole number, 1 or "0.5" for a number), so
// nothing valid is thrown away.
template <class T>
Stored<T> ReadNumber(engine::SettingsStore& store, const char* key) {
    // The stored type is asked first, and the matching TryGet call is dereferenced on the strength
    // of that answer. Each case must therefore keep to the getter of its own type.
    const auto type = store.TypeOfKey(key);
    if (!type) return {};
    constexpr bool whole = std::is_same_v<T, int>;
    switch (*type) {
        case engine::SettingType::Int: {
            const int v = *store.TryGetInt(key);
            if constexpr (whole) return {v};
            return {static_cast<float>(v)};
        }
        case engine::SettingType::Float: {
            const float f = *store.TryGetFloat(key);
            // A float is handed over as stored, even when infinite or not a number, so the caller
            // has to check its range.
            if constexpr (!whole) return {f};
            // The bound of 2.0e9 lies below the largest 32-bit int, 2147483647, so the cast cannot
            // overflow. 3.0 becomes 3, while 2.5 and 3.0e9 are reported as bad.
            if (std::isfinite(f) && f == std::trunc(f) && std::fabs(f) < 2.0e9f) return {static_cast<int>(f)};
            return Bad<T>(key, "holds the number " + std::to_string(f) + " where a whole number belongs");
        }
        case engine::SettingType::String: {
            const std::string text = *store.TryGetString(key);
            if (auto v = NumberInText<T>(text)) return {*v};
            return Bad<T>(key, "holds the text \"" + engine::EscapedForLog(text, 40) + "\" where a " +
                                   TypeName(whole ? engine::SettingType::Int : engine::SettingType::Float) +
                                   " belongs");
        }
    }
    return {};
}

// A text key; any other type is unusable.
Stored<std::string> ReadText(engine::SettingsStore& store, const char* key) {
    const auto type = store.TypeOfKey(key);
    if (!type) return {};
    if (*type == engine::SettingType::String) return {store.TryGetString(key)};
    return Bad<std::string>(key, std::string("holds a ") + TypeName(*type) + " where text belongs");
}

// A text key of one character per element, no longer than N: a longer text (a store
// written by something else, or damaged) is cut to its first N characters, with one
// error line, and the cut text is stored in its place.
template <std::size_t N>
std::optional<std::string> ReadDigitText(engine::SettingsStore& store, const char* key) {
    // A missing key and a key of another type both end as no text here; the second has been logged
    // by ReadText.
    auto text = ReadText(store, key).value;
    if (text && text->size() > N) {
        LogError(std::string("stored ") + key + " is " + std::to_string(text->size()) + " characters long where " +
                 std::to_string(N) + " belong; cut to its first " + std::to_string(N));
        text->resize(N);
        // Only set, not saved: the load that called this saves once at its end.
        store.SetString(key, *text);
    }
    return text;
}

// A missing or unusable key clears the whole array, so flags left from an earlier load do not
// survive.
template <std::size_t N>
void LoadFlags(engine::SettingsStore& store, const char* key, std::array<bool, N>& flags) {
    const auto text = ReadDigitText<N>(store, key);
    if (!text) {
        flags.fill(false);
        return;
    }
    // Any digit passes as valid, and only 1 sets the flag: a stored '7' reads as false without
    // counting as a repair. A non-digit also becomes false but is counted and logged.
    DecodeDigits<N>(key, *text, 0, [](int) { return true; }, [&](std::size_t i, int d) { flags[i] = d == 1; });
}

// The progress keys: the live ones and the developer snapshot's, same encodings.
struct ProgressKeys {
    // Both key sets go through the same ReadProgress and WriteProgress, so a progress field added
    // here needs a key in each set and a line in both functions.
    const char* eventInfo;
    const char* itemInfo;
    // Indexed in step with GameState::itemTBL, slot for slot. The loops run to the size of
    // itemTBL, so that array must not grow past these 20 keys.
    const std::array<const char*, 20>& item;
    const char* hintInfo;
    const char* answerInfo;
    const char* nezumiNazoPattern;
    const char* energyBallPassPos;
};
const ProgressKeys kLiveKeys{Key::EventInfo,  Key::ItemInfo,          Key::Item,
                             Key::HintInfo,   Key::AnswerInfo,        Key::NezumiNazoPattern,
                             Key::EnergyBallPassPos};
const ProgressKeys kSnapshotKeys{Key::SaveEventInfo,  Key::SaveItemInfo,          Key::SaveItem,
                                 Key::SaveHintInfo,   Key::SaveAnswerInfo,        Key::SaveNezumiNazoPattern,
                                 Key::SaveEnergyBallPassPos};

// The selected and zoomed states are held items too. A new state that keeps the item in the bar
// has to be added here, or RepairBar will empty its slot on the next load.
bool IsHeld(int state) {
    return state == Const::ItemInfo::GET_ITEM || state == Const::ItemInfo::SELECT_ITEM ||
           state == Const::ItemInfo::ZOOM_ITEM;
}

// The bar's slots and the item states, each valid on its own, must also agree: every
// held item in exactly one slot, every slot an item that is held. A store where they do
// not (written by something else, or by a fault) would show an item twice, or lose a
// held one from the bar for good and with it the route; each contradiction is mended
// here, with one error line naming the key, and the mended slot is stored.
void RepairBar(engine::SettingsStore& store, const ProgressKeys& keys) {
    GameState& s = TheState();
    // Filled by the first pass and read by the second; a null entry means that no slot has been
    // accepted for that item yet.
    std::array<const char*, Const::ITEM_COUNT> slotOf{};  // the key of the slot that keeps the item
    for (std::size_t slot = 0; slot < s.itemTBL.size(); ++slot) {
        const int item = s.itemTBL[slot];
        if (item == Const::EMPTY_SLOT) continue;
        // Usable as an index without a check because ReadProgress lets only item numbers below
        // ITEM_COUNT or EMPTY_SLOT into the table.
        const auto n = static_cast<std::size_t>(item);
        std::string why;
        if (!IsHeld(s.itemInfo[n])) {
            why = "which is not held (its state is " + std::to_string(s.itemInfo[n]) + ")";
        } else if (slotOf[n] != nullptr) {
            why = std::string("which ") + slotOf[n] + " holds already";
        } else {
            // The lowest slot wins. If slots 0 and 2 both hold the held item 3, slot 0 keeps it
            // and slot 2 is emptied.
            slotOf[n] = keys.item[slot];
            continue;
        }
        LogError(std::string("stored ") + keys.item[slot] + " holds item " + std::to_string(item) + ", " + why +
                 "; the slot is emptied");
        s.itemTBL[slot] = Const::EMPTY_SLOT;
        store.SetInt(keys.item[slot], Const::EMPTY_SLOT);
    }
    // Runs after the first pass so that slots emptied there can be given to held items that have
    // none. The item states themselves are left as they are; only the slots are changed.
    for (std::size_t n = 0; n < s.itemInfo.size(); ++n) {
        if (!IsHeld(s.itemInfo[n]) || slotOf[n] != nullptr) continue;
        const auto free = std::find(s.itemTBL.begin(), s.itemTBL.end(), Const::EMPTY_SLOT);
        const std::string what = std::string("stored ") + keys.itemInfo + " holds item " + std::to_string(n) +
                                 " as held, but no slot holds it";
        if (free == s.itemTBL.end()) {
            LogError(what + ", and every slot is taken; it stays out of the bar");
            // The item stays held in its state, and the loop goes on so that each further item
            // without a slot gets its own error line.
            continue;
        }
        const auto slot = static_cast<std::size_t>(free - s.itemTBL.begin());
        LogError(what + "; it takes " + keys.item[slot]);
        *free = static_cast<int>(n);
        slotOf[n] = keys.item[slot];
        store.SetInt(keys.item[slot], *free);
    }
}

// Every progress field from its key, or its default when the key is missing or bad.
void ReadProgress(engine::SettingsStore& store, const ProgressKeys& keys) {
    // The order matters in one place: item states and slots must both be loaded before RepairBar
    // compares them. The fields are filled one by one, so no old value is kept where a key is
    // missing.
    GameState& s = TheState();
    LoadFlags(store, keys.eventInfo, s.eventInfo);
    if (const auto text = ReadDigitText<Const::ITEM_COUNT>(store, keys.itemInfo)) {
        DecodeDigits<Const::ITEM_COUNT>(
            keys.itemInfo, *text, Const::ItemInfo::NO_ITEM, [](int d) { return Const::ItemInfo::IsValid(d); },
            [&](std::size_t i, int d) { s.itemInfo[i] = d; });
    } else {
        s.itemInfo.fill(Const::ItemInfo::NO_ITEM);
    }
    for (std::size_t slot = 0; slot < s.itemTBL.size(); ++slot) {
        // Emptied before the key is read, so a missing, unusable or out-of-range value leaves the
        // slot empty with no further branch.
        s.itemTBL[slot] = Const::EMPTY_SLOT;
        if (const auto v = ReadNumber<int>(store, keys.item[slot]).value) {
            if ((*v >= 0 && *v < Const::ITEM_COUNT) || *v == Const::EMPTY_SLOT) {
                s.itemTBL[slot] = *v;
            } else {
                LogError(std::string("stored ") + keys.item[slot] + " " + std::to_string(*v) +
                         " is no item number; the slot stays empty");
            }
        }
    }
    RepairBar(store, keys);
    LoadFlags(store, keys.hintInfo, s.hintInfo);
    LoadFlags(store, keys.answerInfo, s.answerInfo);
    if (const auto v = ReadNumber<int>(store, keys.nezumiNazoPattern).value) {
        if (*v >= 0 && *v <= 2) {
            s.nezumiNazoPattern = *v;
        } else {
            LogError(std::string("stored ") + keys.nezumiNazoPattern + " " + std::to_string(*v) +
                     " is outside 0..2; drawing a new one");
            // This also writes the live key, even when the snapshot is being read. That does no
            // harm there, because LoadProgressSnapshot writes the same value to the live keys
            // afterwards.
            ApplicationController::SetNezumiNazoPattern();
        }
    } else {
        ApplicationController::SetNezumiNazoPattern();
    }
    // An accepted digit is 0 to 5 or the empty-socket mark; another digit empties just that
    // socket. A missing or unusable key empties all of them.
    if (const auto text = ReadDigitText<Const::SOCKET_COUNT>(store, keys.energyBallPassPos)) {
        DecodeDigits<Const::SOCKET_COUNT>(
            keys.energyBallPassPos, *text, Const::EMPTY_SOCKET,
            [](int d) { return (d >= 0 && d <= 5) || d == Const::EMPTY_SOCKET; },
            [&](std::size_t i, int d) { s.energyBallPassPos[i] = d; });
    } else {
        ApplicationController::SetEnergyBallPassPos();
    }
}

// Every progress field to its key; the caller saves.
void WriteProgress(engine::SettingsStore& store, const ProgressKeys& keys) {
    // The field list and the encodings mirror ReadProgress. The slots and the pattern are stored
    // as ints and the other fields as digit strings, so a change on one side needs the same change
    // on the other.
    const GameState& s = TheState();
    store.SetString(keys.eventInfo, EncodeFlags(s.eventInfo));
    store.SetString(keys.itemInfo, EncodeDigits(s.itemInfo));
    for (std::size_t slot = 0; slot < s.itemTBL.size(); ++slot) store.SetInt(keys.item[slot], s.itemTBL[slot]);
    store.SetString(keys.hintInfo, EncodeFlags(s.hintInfo));
    store.SetString(keys.answerInfo, EncodeFlags(s.answerInfo));
    store.SetInt(keys.nezumiNazoPattern, s.nezumiNazoPattern);
    store.SetString(keys.energyBallPassPos, EncodeDigits(s.energyBallPassPos));
}

}  // namespace

// Copies the state in memory, not the stored live keys, so changes not yet saved are included.
// Version, sound, language and the saved-game flag are not part of the snapshot.
void ApplicationController::SaveProgressSnapshot() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    WriteProgress(*store, kSnapshotKeys);
    store->Save();
}

void ApplicationController::LoadProgressSnapshot() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    // Replaces the progress in memory first, then writes the result over the live keys so that the
    // next start loads it. A snapshot key that is missing reads as its default, and that default
    // replaces the live value too.
    ReadProgress(*store, kSnapshotKeys);
    WriteProgress(*store, kLiveKeys);
    store->Save();
}

void ApplicationController::Describe(engine::TypeBuilder<ApplicationController>& t) {
    // The game-state holder runs its life steps before every other component.
    t.Order(-1000);
    t.Field("setVersionNo", &ApplicationController::setVersionNo);
    t.Field("setBuildNo", &ApplicationController::setBuildNo);
    t.Field("m_OnDebug", &ApplicationController::m_OnDebug);
    t.Op("DataLoadProc", &ApplicationController::DataLoadProc);
    t.Op("NoSaveGameDataInit", &ApplicationController::NoSaveGameDataInit);
    t.Op("DeleteDataProc", &ApplicationController::DeleteDataProc);
    t.Op("SetNezumiNazoPattern", &ApplicationController::SetNezumiNazoPattern);
    t.Op("SetEnergyBallPassPos", &ApplicationController::SetEnergyBallPassPos);
    t.Op("FadeOut", &ApplicationController::FadeOut);
    t.Op("FadeIn", &ApplicationController::FadeIn);
    t.Op("FlashOut", &ApplicationController::FlashOut);
    t.Op("FlashIn", &ApplicationController::FlashIn);
}

GameState& ApplicationController::State() { return TheState(); }

// Replaces the world pointer along with everything else, so AttachWorld has to come after this
// call, not before it.
void ApplicationController::ResetState() { TheState() = GameState{}; }

void ApplicationController::AttachWorld(engine::World* world) { TheState().world = world; }

void ApplicationController::OnDestroyed() {
    // Clears the pointer only if it still refers to this controller's world. When another world
    // has been attached in the meantime, its pointer is kept.
    if (State().world == &world()) State().world = nullptr;
}

void ApplicationController::SaveEventInfoProc(int eventNo) {
    GameState& s = State();
    if (eventNo < 0 || eventNo >= Const::EVENT_COUNT) {
        LogError("SaveEventInfoProc: event " + std::to_string(eventNo) + " is out of range");
        return;
    }
    // An event that is already recorded costs no store write, so callers may report the same event
    // repeatedly.
    if (s.eventInfo[static_cast<std::size_t>(eventNo)]) return;
    s.eventInfo[static_cast<std::size_t>(eventNo)] = true;
    SavePlayerPrefsEventInfo();
}

void ApplicationController::SavePlayerPrefsEventInfo() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    store->SetString(Key::EventInfo, EncodeFlags(State().eventInfo));
    store->Save();
}

void ApplicationController::SavePlayerPrefsHintInfo() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    store->SetString(Key::HintInfo, EncodeFlags(State().hintInfo));
    store->Save();
}

void ApplicationController::SavePlayerPrefsAnswerInfo() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    store->SetString(Key::AnswerInfo, EncodeFlags(State().answerInfo));
    store->Save();
}

// Item states and slots are saved by separate calls. If the game stops between this and
// SaveItemTBLProc, the store can name a held item that has no slot; RepairBar mends that on the
// next load.
void ApplicationController::SaveItemInfoProc() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    store->SetString(Key::ItemInfo, EncodeDigits(State().itemInfo));
    store->Save();
}

// Writes one slot only. Moving an item from slot 1 to slot 4 changes two slots and so needs a call
// for each.
void ApplicationController::SaveItemTBLProc(int index) {
    if (index < 0 || index >= Const::ITEM_SLOT_COUNT) {
        LogError("SaveItemTBLProc: slot " + std::to_string(index) + " is out of range");
        return;
    }
    engine::SettingsStore* store = Store();
    if (!store) return;
    store->SetInt(Key::Item[static_cast<std::size_t>(index)], State().itemTBL[static_cast<std::size_t>(index)]);
    store->Save();
}

void ApplicationController::SavePlayerPrefsEnergyBallPassPos() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    store->SetString(Key::EnergyBallPassPos, EncodeDigits(State().energyBallPassPos));
    store->Save();
}

// Groups events, items, slots and the saved-game flag under a single Save. Hints, answers, the
// pattern and the sockets are not written here.
void ApplicationController::SavePlayerPrefsProgress() {
    engine::SettingsStore* store = Store();
    if (!store) return;
    const GameState& s = State();
    store->SetString(Key::EventInfo, EncodeFlags(s.eventInfo));
    store->SetString(Key::ItemInfo, EncodeDigits(s.itemInfo));
    for (std::size_t slot = 0; slot < s.itemTBL.size(); ++slot) store->SetInt(Key::Item[slot], s.itemTBL[slot]);
    store->SetInt(Key::SaveGameOn, s.saveGameOn);
    store->Save();
}

void ApplicationController::SetNezumiNazoPattern() {
    GameState& s = State();
    // Without a world there is no random source, so the pattern is 0. The value has to stay within
    // 0 to 2, or ReadProgress rejects it on the next load and draws again.
    s.nezumiNazoPattern = s.world ? s.world->RandomRange(0, 2) : 0;
    // The caller (loading or the new-game wipe) saves once at its end.
    if (engine::SettingsStore* store = Store()) store->SetInt(Key::NezumiNazoPattern, s.nezumiNazoPattern);
}

// Changes memory only, unlike SetNezumiNazoPattern. The key is written by
// SavePlayerPrefsEnergyBallPassPos or WriteProgress.
void ApplicationController::SetEnergyBallPassPos() { State().energyBallPassPos.fill(Const::EMPTY_SOCKET); }

// Resets the fields that have no store key. OnStart calls it after loading, and DeleteDataProc
// calls it as part of the wipe.
void ApplicationController::NoSaveGameDataInit() {
    GameState& s = State();
    s.onDispHint = false;
    s.onDispAnswer = false;
    s.shikakePass.clear();
}

// The default covers English itself as well as any number that is no language, so the result is
// never null.
const char* ApplicationController::LanguageCode(int language) {
    switch (language) {
        case Const::Language::JAPANESE: return "ja";
        case Const::Language::CHINESE_SIMPLIFIED: return "zh-CN";
        case Const::Language::CHINESE_TRADITIONAL: return "zh-TW";
        case Const::Language::KOREAN: return "ko";
        case Const::Language::SPANISH: return "es";
        case Const::Language::GERMAN: return "de";
        case Const::Language::FRENCH: return "fr";
        case Const::Language::RUSSIAN: return "ru";
        case Const::Language::ITALIAN: return "it";
        case Const::Language::PORTUGUESE: return "pt";
        case Const::Language::ARABIC: return "ar";
        default: return "en";
    }
}

int ApplicationController::LanguageFromSystem(engine::Language system) {
    using L = engine::Language;
    switch (system) {
        case L::Japanese: return Const::Language::JAPANESE;
        case L::Chinese:
        // The system's unspecific Chinese is taken as the simplified variant.
        case L::ChineseSimplified: return Const::Language::CHINESE_SIMPLIFIED;
        case L::ChineseTraditional: return Const::Language::CHINESE_TRADITIONAL;
        case L::Korean: return Const::Language::KOREAN;
        case L::Spanish: return Const::Language::SPANISH;
        case L::German: return Const::Language::GERMAN;
        case L::French: return Const::Language::FRENCH;
        case L::Russian: return Const::Language::RUSSIAN;
        case L::Italian: return Const::Language::ITALIAN;
        case L::Portuguese: return Const::Language::PORTUGUESE;
        case L::Arabic: return Const::Language::ARABIC;
        default: return Const::Language::ENGLISH;
    }
}

// Without a store this returns at once and leaves the state as it was. Otherwise settings are read
// first and progress after them, and repairs made on the way are saved at the end.
void ApplicationController::DataLoadProc() {
    GameState& s = State();
    engine::SettingsStore* storePtr = Store();
    if (!storePtr) return;
    engine::SettingsStore& store = *storePtr;

    // 1. The stored version is only ever raised.
    if (const auto stored = ReadNumber<int>(store, Key::VersionNo).value) {
        // With setVersionNo 5, a stored 3 becomes 5 and is written back, while a stored 7 stays 7.
        // A missing or unusable version is replaced by setVersionNo.
        s.versionNo = *stored;
        if (*stored < setVersionNo) {
            s.versionNo = setVersionNo;
            store.SetInt(Key::VersionNo, s.versionNo);
            store.Save();
        }
    } else {
        s.versionNo = setVersionNo;
        store.SetInt(Key::VersionNo, s.versionNo);
        store.Save();
    }
    // 2-5.
    s.buildNo = setBuildNo;
    s.soundOn = Const::Sound::SOUND_ON;
    if (const auto v = ReadNumber<int>(store, Key::SoundOn).value) {
        if (*v == Const::Sound::SOUND_ON || *v == Const::Sound::SOUND_OFF) {
            s.soundOn = *v;
        } else {
            LogError("stored SoundOn " + std::to_string(*v) + " is neither on (1) nor off (0); sound stays on");
        }
    }
    // Shared by both volumes. A missing key gives full volume; 1.5 is clamped to 1 and -0.2 to 0,
    // while an infinite or not-a-number value gives 1, as it has no nearest valid volume. The
    // correction stays in memory.
    auto volume = [&](const char* key) {
        const auto v = ReadNumber<float>(store, key).value;
        if (!v) return 1.0f;
        if (!std::isfinite(*v) || *v < 0.0f || *v > 1.0f) {
            LogError(std::string("stored ") + key + " " + std::to_string(*v) + " is outside 0..1");
            return std::isfinite(*v) ? std::clamp(*v, 0.0f, 1.0f) : 1.0f;
        }
        return *v;
    };
    s.musicVolume = volume(Key::MusicVolume);
    s.effectVolume = volume(Key::EffectVolume);
    s.saveGameOn = Const::SaveGame::DATA_NASHI;
    // Kept as a Stored rather than just its value, because an absent flag means no game while an
    // unusable one needs the look at the progress keys below.
    const Stored<int> saveGame = ReadNumber<int>(store, Key::SaveGameOn);
    if (saveGame.value &&
        (*saveGame.value == Const::SaveGame::DATA_ARI || *saveGame.value == Const::SaveGame::DATA_NASHI)) {
        s.saveGameOn = *saveGame.value;
    } else if (!saveGame.missing()) {
        // Taken as "no game" it would hide Continue, and Start would wipe the progress
        // without asking: whatever progress is stored says a game was started.
        bool progress = store.HasKey(Key::EventInfo) || store.HasKey(Key::ItemInfo);
        for (const char* slotKey : Key::Item) progress = progress || store.HasKey(slotKey);
        if (progress) s.saveGameOn = Const::SaveGame::DATA_ARI;
        // A value of the wrong type was logged when it was read, so only a readable number other
        // than the two valid ones is reported here.
        if (saveGame.value) {
            LogError("stored SaveGameOn " + std::to_string(*saveGame.value) + " is neither 0 nor 1; taken as " +
                     (progress ? "a game started (progress is stored)" : "no game started"));
        }
    }

    // 10 (the language is no part of the progress, read before it). A stored value
    // that is no language shows English, as the language code of any other value is.
    const Stored<int> language = ReadNumber<int>(store, Key::Language);
    // Only a missing key follows the system language. The choice is not written to the store here,
    // so while the key stays missing, each start follows the system again.
    if (language.missing()) {
        s.language = LanguageFromSystem(world().services().systemLanguage.language);
    } else if (language.value && *language.value >= 0 && *language.value < Const::Language::COUNT) {
        s.language = *language.value;
    } else {
        if (language.value) {
            LogError("stored Language " + std::to_string(*language.value) + " is outside 0..11; using English");
        }
        s.language = Const::Language::ENGLISH;
    }
    // 6-9, 11-12.
    ReadProgress(store, kLiveKeys);
    // 13.
    store.Save();
}

// Wipes the live progress in memory and in the store. Version, sound, volumes, language and the
// developer snapshot keep their values. Without a store the memory side is still reset.
void ApplicationController::DeleteDataProc() {
    GameState& s = State();
    engine::SettingsStore* store = Store();
    auto erase = [&](const char* key) {
        if (store) store->DeleteKey(key);
    };
    erase(Key::SaveGameOn);
    s.saveGameOn = Const::SaveGame::DATA_NASHI;
    erase(Key::EventInfo);
    s.eventInfo.fill(false);
    erase(Key::ItemInfo);
    s.itemInfo.fill(Const::ItemInfo::NO_ITEM);
    for (std::size_t slot = 0; slot < s.itemTBL.size(); ++slot) {
        s.itemTBL[slot] = Const::EMPTY_SLOT;
        erase(Key::Item[slot]);
    }
    erase(Key::HintInfo);
    s.hintInfo.fill(false);
    erase(Key::AnswerInfo);
    s.answerInfo.fill(false);
    NoSaveGameDataInit();
    erase(Key::NezumiNazoPattern);
    // Must follow the erase above, because it stores the newly drawn pattern under the same key;
    // in the reverse order the new pattern would be deleted.
    SetNezumiNazoPattern();
    erase(Key::EnergyBallPassPos);
    // Nothing is written back for the sockets. The absent key reads as all sockets empty on the
    // next load, which matches the state set here.
    SetEnergyBallPassPos();
    if (store) store->Save();
}

void ApplicationController::SetAspect() {
    const auto& screen = world().services().screen;
    const GetAspect aspect(screen.width, screen.height);
    GameState& s = State();
    s.onAspect34 = aspect.CheckAspect34();
    s.onAspect4159 = aspect.CheckAspect4159();
    s.onAspect23 = aspect.CheckAspect23();
    s.onAspect919 = aspect.CheckAspect919();
    s.onAspect12 = aspect.CheckAspect12();
}

// Uses the language that DataLoadProc put into the state, so it has to run after the load.
void ApplicationController::LocalizeProc() {
    if (auto& locale = world().services().locale) locale->SetCurrentLanguage(LanguageCode(State().language));
}

void ApplicationController::UmpCallback(bool onGDPR, bool onDispConsentForm) {
    world().log().Info("* UmpCallback *");
    GameState& s = State();
    s.onGDPR = onGDPR;
    s.onDispConsentForm = onDispConsentForm;
    // Sent after both consent flags are stored, so a receiver that reads them from the state sees
    // the new answer. Without the canvas or the title object the flags are still kept.
    if (engine::Object* canvas = world().FindWithTag("CanvasUI")) {
        if (engine::Object* title = canvas->Find("TitleUIObj")) title->SendMessage("SetTitleMunuButton");
    }
}

void ApplicationController::OnCreate() {
    // Comes first because logging and the store reach the world through this pointer. The low
    // order set in Describe makes this run before the other components' create steps.
    State().world = &world();
    // If the canvas is missing, the image references stay empty. Start-up goes on, and each later
    // fade logs an error and does nothing.
    if (engine::Object* canvas = world().FindWithTag("CanvasUI")) {
        m_FadeImageObj = canvas->Find("FadeUICanvas/FadeImage");
        m_FlashImageObj = canvas->Find("FadeUICanvas/EscapeFlashImage");
    }
    ApplyFadeLayerDefaults();
    State().onDebugMode = m_OnDebug;
}

void ApplicationController::ApplyFadeLayerDefaults() {
    // Both start transparent and let taps through until an ending or a fade uses them.
    auto setup = [](engine::Object* o, engine::Color color) {
        engine::Image* image = o ? o->GetComponent<engine::Image>() : nullptr;
        if (!image) return;
        image->SetColor(color);
        image->SetRaycastTarget(false);
    };
    setup(m_FadeImageObj.get(), {0, 0, 0, 0});
    setup(m_FlashImageObj.get(), {1, 1, 1, 0});
}

namespace {

constexpr engine::Color kFadeBlack{0, 0, 0, 1};
constexpr engine::Color kFlashWhite{1, 1, 1, 1};

// Takes the colour by value, so the shared constants stay unchanged.
engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

// A duration that is no duration is taken as none, with an error line.
float CheckedDuration(engine::Log& log, const char* op, float time) {
    // The finite test also catches not-a-number. 0 is accepted as an immediate change, while -1 is
    // logged and becomes 0.
    if (std::isfinite(time) && time >= 0.0f) return time;
    log.Error(std::string("ApplicationController: ") + op + " time " + std::to_string(time) +
              " is not a duration; fading at once");
    return 0.0f;
}

}  // namespace

void ApplicationController::FadeOut(float time) { Cover(m_FadeImageObj, kFadeBlack, time, "FadeOut"); }
void ApplicationController::FadeIn(float time) { Uncover(m_FadeImageObj, kFadeBlack, time, "FadeIn"); }
void ApplicationController::FlashOut(float time) { Cover(m_FlashImageObj, kFlashWhite, time, "FlashOut"); }
void ApplicationController::FlashIn(float time) { Uncover(m_FlashImageObj, kFlashWhite, time, "FlashIn"); }

// Looks the image up on every call and logs which operation failed. A null result means the caller
// must stop before touching the image or its object.
engine::Image* ApplicationController::FadeLayerImage(const engine::Ref<engine::Object>& imageObj, const char* op) {
    engine::Image* image = imageObj ? imageObj->GetComponent<engine::Image>() : nullptr;
    if (!image) world().log().Error(std::string("ApplicationController: no fade-layer image for ") + op);
    return image;
}

void ApplicationController::Cover(const engine::Ref<engine::Object>& imageObj, engine::Color color, float time,
                                  const char* op) {
    engine::Image* image = FadeLayerImage(imageObj, op);
    if (!image) return;
    time = CheckedDuration(world().log(), op, time);
    // An uncovering still running would let taps through under the cover when it ends.
    world().tweens().KillTweensOf(image);
    // The flash image is left switched off after an ending.
    imageObj->SetActive(true);
    // The parent is switched on too, since an active image under an inactive layer would not show.
    if (engine::Object* layer = imageObj->parent()) layer->SetActive(true);
    // A cover starts from fully transparent, even if an earlier fade left the image half opaque.
    image->SetColor(WithAlpha(color, 0.0f));
    // Taps are blocked from the first moment of the cover, not from its end. Nothing in Cover
    // lifts this; the matching Uncover has to.
    image->SetRaycastTarget(true);
    world().tweens().ColorTo(
        image, [image] { return image->color(); }, [image](engine::Color c) { image->SetColor(c); }, color, time);
}

// Fades from whatever colour the image has now, so one that interrupts a cover at alpha 0.4 goes
// from 0.4 down to 0. Taps stay blocked until the fade completes.
void ApplicationController::Uncover(const engine::Ref<engine::Object>& imageObj, engine::Color color, float time,
                                    const char* op) {
    engine::Image* image = FadeLayerImage(imageObj, op);
    if (!image) return;
    time = CheckedDuration(world().log(), op, time);
    // A cover still running would otherwise keep pulling the alpha up while this fade lowers it.
    world().tweens().KillTweensOf(image);
    // Held as a Ref because completion comes later: it is checked for null there, in case the
    // image has gone by then.
    engine::Ref<engine::Image> target(image);
    world().tweens()
        .ColorTo(
            image, [image] { return image->color(); }, [image](engine::Color c) { image->SetColor(c); },
            WithAlpha(color, 0.0f), time)
        .OnComplete([target] {
            if (engine::Image* done = target.get()) done->SetRaycastTarget(false);
        });
}

void ApplicationController::OnStart() {
    // 1. Input is single touch on every backend: nothing to switch.
    SetAspect();
    // The load precedes the locale and the UI and audio messages, so those work from the stored
    // language, volumes and progress instead of from defaults.
    DataLoadProc();
    NoSaveGameDataInit();
    LocalizeProc();
    SendToTag("UIController", "DispTitle");
    SendToTag("AudioMixerController", "InitSoundVolume");
    // Skipped in the editor, so UmpCallback is not triggered from here and the consent flags keep
    // the values they had.
    if (!world().services().inEditor) StartConsentFlow();
    if (State().onDebugMode) SendToTag("UIController", "DispDebugUI");
    State().m_OnDispButtonArea = false;
}

void ApplicationController::StartConsentFlow() {
    engine::Object* holder = world().FindWithTag(ConsentFlow::kTag);
    ConsentFlow* ump = holder ? holder->GetComponent<ConsentFlow>() : nullptr;
    if (!ump) {
        world().log().Error("no consent controller in the scene; the consent flow does not run");
        return;
    }
    // The answer may arrive after this controller is destroyed. The callback holds a Ref instead
    // of a plain this pointer and does nothing when the controller is gone.
    engine::Ref<ApplicationController> self(this);
    ump->UpdateConsentInformation([self](bool onGDPR, bool onDispConsentForm) {
        if (ApplicationController* me = self.get()) me->UmpCallback(onGDPR, onDispConsentForm);
    });
}

ESC_REGISTER_COMPONENT(ApplicationController)

}  // namespace game
