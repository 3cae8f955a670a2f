// Game state, save format and start-up order.
#include <gtest/gtest.h>

#include <functional>

#include "core/item_cell.h"
#include "core/item_controller.h"
#include "core/screen_shape.h"
#include "core/ui_controller.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

using game::ApplicationController;
namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;

// An "ItemInfo" value: every item NO_ITEM but those given with their state.
std::string ItemStates(std::initializer_list<std::pair<int, int>> states) {
    // The text holds one character per item, and an item's number is its index. The numbers are
    // used as plain indexes, so callers must keep them from 0 up to but not including
    // Const::ITEM_COUNT.
    std::string text(Const::ITEM_COUNT, '0');
    // A state becomes a single digit character, so this works for states 0 to 9 only. The pair
    // {17, 9} puts '9' at index 17, while a state of 10 would give a character that is no digit.
    for (const auto& [item, st] : states) text[static_cast<std::size_t>(item)] = static_cast<char>('0' + st);
    return text;
}

// Fixture for tests that drive the loading and saving methods directly. The usual sequence is to
// build a controller, fill the store, call DataLoadProc and then compare state() with what the
// store holds. The game state is reached through static functions and outlives a world, so tests
// that run several cases must not rely on it starting out empty.
class AppStateTest : public testsupport::GameTest {
protected:
    // Builds a world with one ApplicationController and stops there. No frame is stepped, so
    // start-up has not run and nothing is loaded until the test calls DataLoadProc or Step. That
    // gap is where tests put their stored values.
    ApplicationController& MakeController(int setVersion = 5, const testsupport::WorldOptions& o = {}) {
        MakeWorld(o);
        engine::Object* obj = world().CreateObject("ApplicationController");
        auto* c = obj->AddComponent<ApplicationController>();
        // These two numbers must be in place before the load, because DataLoadProc compares the
        // version with the stored one and takes the build number into the state.
        c->setVersionNo = setVersion;
        c->setBuildNo = 42;
        return *c;
    }
    // The store as the game sees it, for reading and planting values. Tests that also need write
    // counts or the unsaved flag go through memoryStore() instead.
    engine::SettingsStore& store() { return *world().services().store; }
};

// With nothing stored, the load has to fill the whole state from defaults. It writes just what
// must survive to the next start, which here is the version and the drawn riddle pattern; sound,
// language and sockets stay out of the store.
TEST_F(AppStateTest, FirstStartOnAnEmptyStore) {
    auto& c = MakeController();
    c.DataLoadProc();
    const auto& s = state();
    EXPECT_EQ(s.versionNo, 5);
    EXPECT_EQ(store().GetInt(Key::VersionNo), 5);
    EXPECT_EQ(s.buildNo, 42);
    EXPECT_EQ(s.soundOn, Const::Sound::SOUND_ON);
    // The default lives in the state alone. A missing key keeps its meaning of "never chosen",
    // which the later HasKey checks for the language and the sockets rely on too.
    EXPECT_FALSE(store().HasKey(Key::SoundOn));
    EXPECT_EQ(s.musicVolume, 1.0f);
    EXPECT_EQ(s.effectVolume, 1.0f);
    EXPECT_EQ(s.saveGameOn, Const::SaveGame::DATA_NASHI);
    for (bool f : s.eventInfo) EXPECT_FALSE(f);
    for (int i : s.itemInfo) EXPECT_EQ(i, Const::ItemInfo::NO_ITEM);
    // 99 marks an empty slot. Zero can't serve for that, since 0 is a real item number.
    for (int slot : s.itemTBL) EXPECT_EQ(slot, 99);
    EXPECT_EQ(s.language, Const::Language::ENGLISH);
    EXPECT_FALSE(store().HasKey(Key::Language));
    // The pattern is drawn during the load, so it has to be stored at once. Otherwise the next
    // start would draw again and the riddle could change in the middle of a game.
    ASSERT_TRUE(store().TryGetInt(Key::NezumiNazoPattern));
    EXPECT_EQ(store().GetInt(Key::NezumiNazoPattern), s.nezumiNazoPattern);
    // 9 marks an empty socket, as the ball numbers start at 0.
    for (int socket : s.energyBallPassPos) EXPECT_EQ(socket, 9);
    EXPECT_FALSE(store().HasKey(Key::EnergyBallPassPos));
    // Whatever the load wrote must also have been saved by the load itself, since no later call in
    // this test would do it.
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

// The loaded version is the larger of the stored one and the build's. Stored 3 with build 5 loads
// 5 and rewrites the key; stored 3 with build 2 keeps 3, so an older build doesn't lower it; equal
// numbers cause no write.
TEST_F(AppStateTest, StoredVersionIsOnlyRaised) {
    struct Case {
        int stored, build, loaded;
        bool rewritten;
    } cases[] = {{3, 5, 5, true}, {3, 2, 3, false}, {5, 5, 5, false}};
    for (const auto& k : cases) {
        auto& c = MakeController(k.build);
        store().SetInt(Key::VersionNo, k.stored);
        store().Save();
        // The planting above counts as a write of the same key, so the counters are cleared to
        // leave just what DataLoadProc does.
        memoryStore().ResetCounters();
        c.DataLoadProc();
        EXPECT_EQ(state().versionNo, k.loaded) << k.stored << " vs " << k.build;
        EXPECT_EQ(store().GetInt(Key::VersionNo), k.loaded);
        EXPECT_EQ(memoryStore().SetCount(Key::VersionNo), k.rewritten ? 1u : 0u);
    }
}

// Setting one flag stores the complete flag string, and setting a flag that is already set touches
// the store no more. Both halves are checked with counters, because the stored text alone would
// look the same after a needless second write.
TEST_F(AppStateTest, EventFlagIsWrittenOnceAsTheWholeString) {
    // Each of the two refused calls at the end logs one of these lines, which is where the final
    // count of 2 comes from.
    testsupport::ExpectErrorLine("SaveEventInfoProc: event 128 is out of range");
    testsupport::ExpectErrorLine("SaveEventInfoProc: event -1 is out of range");
    MakeController();
    memoryStore().ResetCounters();
    ApplicationController::SaveEventInfoProc(3);
    EXPECT_EQ(memoryStore().SetCount(Key::EventInfo), 1u);
    EXPECT_EQ(memoryStore().SaveCount(), 1u);
    const std::string stored = store().GetString(Key::EventInfo);
    // Flag 3 is the fourth character, hence "00010" for the first five. The length is checked as
    // well because the string has to cover the flags that were never set.
    ASSERT_EQ(stored.size(), 128u);
    EXPECT_EQ(stored.substr(0, 5), "00010");
    ApplicationController::SaveEventInfoProc(3);
    EXPECT_EQ(memoryStore().SetCount(Key::EventInfo), 1u);
    EXPECT_EQ(memoryStore().SaveCount(), 1u);
    // Numbers outside the flags are refused instead of writing past the array.
    ApplicationController::SaveEventInfoProc(128);
    ApplicationController::SaveEventInfoProc(-1);
    EXPECT_EQ(memoryStore().SaveCount(), 1u);
    EXPECT_EQ(world().log().CountContaining("ERROR"), 2u);
}

// The slot save takes an index from 0 while the stored keys count from 1, so index 2 lands in
// "Item3". The item save writes the states as one digit string.
TEST_F(AppStateTest, SlotAndItemSavesWriteTheirKeys) {
    MakeController();
    // No load has run in this test, so the slots are emptied by hand before one is filled.
    state().itemTBL.fill(99);
    state().itemTBL[2] = 17;
    state().itemInfo[17] = Const::ItemInfo::GET_ITEM;
    state().itemInfo[59] = Const::ItemInfo::DELETE_ITEM;
    memoryStore().ResetCounters();
    ApplicationController::SaveItemTBLProc(2);
    ApplicationController::SaveItemInfoProc();
    EXPECT_EQ(store().GetInt("Item3"), 17);
    const std::string items = store().GetString(Key::ItemInfo);
    // This has to be an ASSERT: with a shorter string the test must stop before index 59 is read.
    ASSERT_EQ(items.size(), 60u);
    EXPECT_EQ(items[17], '1');
    EXPECT_EQ(items[59], '9');
    // One save for each of the two calls; neither leaves its value waiting for the other.
    EXPECT_EQ(memoryStore().SaveCount(), 2u);
}

// Starting over must clear the progress both in the store and in the loaded state, yet leave the
// player's settings and the records that don't belong to one game. The test therefore fills both
// groups of keys first and loads them, so that the wipe has something to remove in each place.
TEST_F(AppStateTest, NewGameWipeKeepsSettingsAndRedrawsTheRiddle) {
    auto& c = MakeController();
    store().SetInt(Key::SoundOn, 0);
    store().SetFloat(Key::MusicVolume, 0.25f);
    store().SetFloat(Key::EffectVolume, 0.5f);
    store().SetInt(Key::Language, Const::Language::GERMAN);
    store().SetString("ThumbnailInfo", "1010");
    store().SetString(Key::SaveEventInfo, std::string(128, '1'));
    store().SetInt(Key::SaveGameOn, 1);
    store().SetString(Key::EventInfo, std::string(128, '1'));
    // Item 4 is marked as held to match the slot stored just below. A slot whose item isn't held
    // would be mended by the load before the wipe got to it.
    store().SetString(Key::ItemInfo, ItemStates({{4, Const::ItemInfo::GET_ITEM}, {9, Const::ItemInfo::DELETE_ITEM}}));
    store().SetInt("Item1", 4);
    store().SetString(Key::HintInfo, std::string(128, '1'));
    store().SetString(Key::AnswerInfo, std::string(128, '1'));
    store().SetString(Key::EnergyBallPassPos, "012345");
    store().SetInt(Key::NezumiNazoPattern, 1);
    store().Save();
    c.DataLoadProc();
    // These two are set in memory after the load, so only the wipe can be what clears them again.
    state().shikakePass["Dial6"] = "123";
    state().onDispHint = true;
    memoryStore().ResetCounters();

    c.DeleteDataProc();
    const auto& s = state();
    EXPECT_EQ(s.saveGameOn, Const::SaveGame::DATA_NASHI);
    for (bool f : s.eventInfo) EXPECT_FALSE(f);
    for (int slot : s.itemTBL) EXPECT_EQ(slot, 99);
    for (int socket : s.energyBallPassPos) EXPECT_EQ(socket, 9);
    EXPECT_TRUE(s.shikakePass.empty());
    EXPECT_FALSE(s.onDispHint);
    // The first and the last slot key stand for the whole row of slots.
    for (const char* gone : {Key::SaveGameOn, Key::EventInfo, Key::ItemInfo, "Item1", "Item20", Key::HintInfo,
                             Key::AnswerInfo, Key::EnergyBallPassPos}) {
        EXPECT_FALSE(store().HasKey(gone)) << gone;
    }
    EXPECT_EQ(store().GetInt(Key::SoundOn), 0);
    EXPECT_EQ(store().GetFloat(Key::MusicVolume), 0.25f);
    EXPECT_EQ(store().GetFloat(Key::EffectVolume), 0.5f);
    EXPECT_EQ(store().GetInt(Key::Language), Const::Language::GERMAN);
    EXPECT_EQ(store().GetString("ThumbnailInfo"), "1010");
    // This key is separate from Key::EventInfo, which the wipe removes, and it has to survive.
    EXPECT_TRUE(store().HasKey(Key::SaveEventInfo));
    // The new pattern may happen to equal the old value 1, so a test for a different number would
    // fail now and then. Agreement between store and state, together with exactly one write, shows
    // that a pattern was drawn and stored.
    EXPECT_EQ(store().GetInt(Key::NezumiNazoPattern), s.nezumiNazoPattern);
    EXPECT_EQ(memoryStore().SetCount(Key::NezumiNazoPattern), 1u);
    // The removals and the new pattern go out in a single save, so a stop between two saves can't
    // leave a half-wiped game behind.
    EXPECT_EQ(memoryStore().SaveCount(), 1u);
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
}

// Without a stored choice the language comes from the system's locale name. Plain "zh" counts as
// simplified and "zh_TW" as traditional, so the region matters there, while "pt_BR" needs its
// first part alone. Unsupported names such as "nl_NL.UTF-8" or "C" fall back to English.
TEST_F(AppStateTest, LanguageFollowsTheSystemWhenNoneIsStored) {
    struct Case {
        const char* system;
        int language;
        const char* code;
    } cases[] = {
        {"ja_JP.UTF-8", Const::Language::JAPANESE, "ja"},
        {"zh", Const::Language::CHINESE_SIMPLIFIED, "zh-CN"},
        {"zh_CN.UTF-8", Const::Language::CHINESE_SIMPLIFIED, "zh-CN"},
        {"zh_TW.UTF-8", Const::Language::CHINESE_TRADITIONAL, "zh-TW"},
        {"ar_EG", Const::Language::ARABIC, "ar"},
        {"pt_BR", Const::Language::PORTUGUESE, "pt"},
        {"nl_NL.UTF-8", Const::Language::ENGLISH, "en"},
        {"C", Const::Language::ENGLISH, "en"},
    };
    for (const auto& k : cases) {
        testsupport::WorldOptions o;
        o.systemLanguage = k.system;
        auto& c = MakeController(5, o);
        c.DataLoadProc();
        c.LocalizeProc();
        EXPECT_EQ(state().language, k.language) << k.system;
        EXPECT_EQ(world().services().locale->CurrentLanguage(), k.code) << k.system;
        // A detected language isn't stored, so the next start looks at the system again. Storing
        // it would turn a guess into the player's choice.
        EXPECT_FALSE(store().HasKey(Key::Language));
    }
}

// A stored number in 0..11 picks its language, and both sides of that range are tried: 11 gives
// "ar", while 12 and -3 give "en" with an error line each.
TEST_F(AppStateTest, StoredLanguageSetsItsCode) {
    testsupport::ExpectErrorLine("stored Language 12 is outside 0..11");
    testsupport::ExpectErrorLine("stored Language -3 is outside 0..11");
    struct Case {
        int stored;
        const char* code;
    } cases[] = {{11, "ar"}, {1, "ja"}, {0, "en"}, {12, "en"}, {-3, "en"}};
    for (const auto& k : cases) {
        auto& c = MakeController();
        store().SetInt(Key::Language, k.stored);
        c.DataLoadProc();
        c.LocalizeProc();
        EXPECT_EQ(world().services().locale->CurrentLanguage(), k.code) << k.stored;
        // LanguageCode gets the raw stored number here, not the repaired state, so it must handle
        // values out of range by itself.
        EXPECT_EQ(ApplicationController::LanguageCode(k.stored), std::string(k.code));
    }
}

// Stored values that no writer of the game produces load to safe defaults.
TEST_F(AppStateTest, GarbledStoredValuesLoadToDefaults) {
    testsupport::ExpectErrorLine("stored EventInfo \"1x1\" is malformed");
    testsupport::ExpectErrorLine("stored ItemInfo \"17a\" is malformed");
    // Two slots produce this line, the one with 60 and the one with -5.
    testsupport::ExpectErrorLine("is no item number; the slot stays empty");
    testsupport::ExpectErrorLine("stored EnergyBallPassPos \"0679\" is malformed");
    testsupport::ExpectErrorLine("stored NezumiNazoPattern 7 is outside 0..2");
    testsupport::ExpectErrorLine("stored Language 99 is outside 0..11");
    testsupport::ExpectErrorLine("stored MusicVolume 4.000000 is outside 0..1");
    testsupport::ExpectErrorLine("stored Item3 holds item 12, which is not held");
    testsupport::ExpectErrorLine("stored ItemInfo holds item 0 as held, but no slot holds it; it takes Item1");
    testsupport::ExpectErrorLine("stored HintInfo is 200 characters long where 128 belong");
    auto& c = MakeController();
    store().SetString(Key::EventInfo, "1x1");         // short, with a non-digit
    store().SetString(Key::ItemInfo, "17a");          // 7 is no item state
    store().SetInt("Item1", 60);                      // no such item
    store().SetInt("Item2", -5);
    store().SetInt("Item3", 12);
    store().SetString(Key::EnergyBallPassPos, "0679"); // 6 and 7 are no ball numbers; short
    store().SetInt(Key::NezumiNazoPattern, 7);
    store().SetInt(Key::Language, 99);
    store().SetString(Key::SoundOn, "1");              // wrong type: missing
    store().SetFloat(Key::MusicVolume, 4.0f);
    store().SetString(Key::HintInfo, std::string(200, '1'));  // longer: cut to 128
    c.DataLoadProc();
    const auto& s = state();
    // The text is judged character by character, so one bad character doesn't discard its
    // neighbours. In "1x1" flags 0 and 2 are set, the x leaves flag 1 unset, and everything past
    // the end stays unset.
    EXPECT_TRUE(s.eventInfo[0]);
    EXPECT_FALSE(s.eventInfo[1]);
    EXPECT_TRUE(s.eventInfo[2]);
    EXPECT_FALSE(s.eventInfo[3]);
    // The same rule for "17a": the 1 is kept, while 7 and a fall back to state 0.
    EXPECT_EQ(s.itemInfo[0], 1);
    EXPECT_EQ(s.itemInfo[1], 0);
    EXPECT_EQ(s.itemInfo[2], 0);
    EXPECT_EQ(s.itemTBL[0], 0);   // item 0 is held ("1") and takes the first free slot
    EXPECT_EQ(s.itemTBL[1], 99);
    EXPECT_EQ(s.itemTBL[2], 99);  // item 12 is not held (the short states leave it NO_ITEM)
    // From "0679" just the 0 is a ball number. The 6 and 7 become 9, the last character already is
    // 9, and the two missing sockets are filled with 9.
    EXPECT_EQ(s.energyBallPassPos, (std::array<int, 6>{0, 9, 9, 9, 9, 9}));
    // The replacement for a bad pattern is drawn, so only its range and its agreement with the
    // store can be checked.
    EXPECT_GE(s.nezumiNazoPattern, 0);
    EXPECT_LE(s.nezumiNazoPattern, 2);
    EXPECT_EQ(store().GetInt(Key::NezumiNazoPattern), s.nezumiNazoPattern);
    EXPECT_EQ(s.language, Const::Language::ENGLISH);
    EXPECT_EQ(s.soundOn, Const::Sound::SOUND_ON);
    EXPECT_EQ(s.musicVolume, 1.0f);
    EXPECT_TRUE(s.hintInfo[127]);
    // The cut string is written back, so the next load finds a string of the right length.
    EXPECT_EQ(store().GetString(Key::HintInfo), std::string(128, '1'));
    // One line per repaired key: events, items, three slots, sockets, riddle, language,
    // volume, the hint flags' length, and the held item 0 given a slot.
    EXPECT_EQ(world().log().CountContaining("ERROR"), 11u);
}

// A value stored as another type is kept when it says a valid value; anything else
// takes the key's default with exactly one error line.
TEST_F(AppStateTest, StoredValuesAreCheckedAsTheyAreRead) {
    testsupport::ExpectErrorLine("stored SaveGameOn 5 is neither 0 nor 1");
    testsupport::ExpectErrorLine("is neither on (1) nor off (0)");
    testsupport::ExpectErrorLine("where a whole number belongs");
    testsupport::ExpectErrorLine("where a number belongs");
    testsupport::ExpectErrorLine("where text belongs");
    testsupport::ExpectErrorLine("stored Language 12 is outside 0..11");
    using Setup = std::function<void(engine::SettingsStore&)>;
    using Check = std::function<int(const game::GameState&)>;
    // Every check reduces its part of the state to an int, which lets one table cover sound,
    // volume, slots, flags and language.
    const Check sound = [](const game::GameState& s) { return s.soundOn; };
    const Check saveGame = [](const game::GameState& s) { return s.saveGameOn; };
    // The cast drops fractions, so the expected volumes are ones a float holds exactly: 0.5 gives
    // 50 and 1.0 gives 100.
    const Check music = [](const game::GameState& s) { return static_cast<int>(s.musicVolume * 100); };
    const Check slot1 = [](const game::GameState& s) { return s.itemTBL[0]; };
    // Flag 3 is the telling one for the stored number 1111: if that number were read as the text
    // "1111", this flag would be set.
    const Check event3 = [](const game::GameState& s) { return s.eventInfo[3] ? 1 : 0; };
    const Check language = [](const game::GameState& s) { return s.language; };
    struct Case {
        const char* what;
        Setup setup;
        Check check;
        int expected;
        std::size_t errors;
    } cases[] = {
        {"SoundOn 5", [](auto& st) { st.SetInt(Key::SoundOn, 5); }, sound, Const::Sound::SOUND_ON, 1},
        {"SoundOn -1", [](auto& st) { st.SetInt(Key::SoundOn, -1); }, sound, Const::Sound::SOUND_ON, 1},
        {"SoundOn 0", [](auto& st) { st.SetInt(Key::SoundOn, 0); }, sound, Const::Sound::SOUND_OFF, 0},
        {"SoundOn text 0", [](auto& st) { st.SetString(Key::SoundOn, "0"); }, sound, Const::Sound::SOUND_OFF, 0},
        {"SoundOn float 0", [](auto& st) { st.SetFloat(Key::SoundOn, 0.0f); }, sound, Const::Sound::SOUND_OFF, 0},
        {"SoundOn text off", [](auto& st) { st.SetString(Key::SoundOn, "off"); }, sound, Const::Sound::SOUND_ON, 1},
        {"SoundOn float 0.5", [](auto& st) { st.SetFloat(Key::SoundOn, 0.5f); }, sound, Const::Sound::SOUND_ON, 1},
        {"SaveGameOn 5 with progress",
         [](auto& st) {
             // When SaveGameOn itself is unusable, the answer is taken from other signs of a game.
             // Stored event flags are enough, even if they are all 0; the next case has none and
             // ends as DATA_NASHI.
             st.SetInt(Key::SaveGameOn, 5);
             st.SetString(Key::EventInfo, std::string(128, '0'));
         },
         saveGame, Const::SaveGame::DATA_ARI, 1},
        {"SaveGameOn 5 without progress", [](auto& st) { st.SetInt(Key::SaveGameOn, 5); }, saveGame,
         Const::SaveGame::DATA_NASHI, 1},
        {"SaveGameOn text with a held slot",
         [](auto& st) {
             // Here the sign of a game is a held slot. The item's state is stored along with it,
             // because a slot without a held item would add a second error line to the expected
             // one.
             st.SetString(Key::SaveGameOn, "yes");
             st.SetInt("Item4", 3);
             st.SetString(Key::ItemInfo, ItemStates({{3, Const::ItemInfo::GET_ITEM}}));
         },
         saveGame, Const::SaveGame::DATA_ARI, 1},
        {"SaveGameOn text 1", [](auto& st) { st.SetString(Key::SaveGameOn, "1"); }, saveGame,
         Const::SaveGame::DATA_ARI, 0},
        {"MusicVolume text 0.5", [](auto& st) { st.SetString(Key::MusicVolume, "0.5"); }, music, 50, 0},
        {"MusicVolume whole 0", [](auto& st) { st.SetInt(Key::MusicVolume, 0); }, music, 0, 0},
        {"MusicVolume text loud", [](auto& st) { st.SetString(Key::MusicVolume, "loud"); }, music, 100, 1},
        {"Item1 text 12",
         [](auto& st) {
             st.SetString("Item1", "12");
             st.SetString(Key::ItemInfo, ItemStates({{12, Const::ItemInfo::GET_ITEM}}));
         },
         slot1, 12, 0},
        {"Item1 text x", [](auto& st) { st.SetString("Item1", "x"); }, slot1, 99, 1},
        {"EventInfo a number", [](auto& st) { st.SetInt(Key::EventInfo, 1111); }, event3, 0, 1},
        {"Language 12", [](auto& st) { st.SetInt(Key::Language, 12); }, language, Const::Language::ENGLISH, 1},
        {"Language text", [](auto& st) { st.SetString(Key::Language, "ja"); }, language, Const::Language::ENGLISH, 1},
        {"Language text 1", [](auto& st) { st.SetString(Key::Language, "1"); }, language, Const::Language::JAPANESE, 0},
    };
    for (const auto& k : cases) {
        testsupport::WorldOptions o;
        o.systemLanguage = "ko_KR.UTF-8";  // never what a bad stored language gives
        auto& c = MakeController(5, o);
        // The values can be planted only now, since the store belongs to the world that
        // MakeController has just built.
        k.setup(store());
        c.DataLoadProc();
        EXPECT_EQ(k.check(state()), k.expected) << k.what;
        // The number of lines matters as much as the value: a readable value of another type must
        // load silently, and a bad one must report exactly once.
        EXPECT_EQ(world().log().CountContaining("ERROR"), k.errors) << k.what;
        // The world goes first and the static state is reset after it, so the next case can't pass
        // on values left by this one.
        world_.reset();
        ApplicationController::ResetState();
    }
}

// Slots and item states that are each well formed but contradict each other are mended
// at load, one error line per mended key: an item keeps its first slot only, a slot of an
// item that is not held goes, a held item in no slot takes the first free one. The mended
// slots are stored, and the continued game's bar shows every held item once, so no
// route needs an item the bar has lost.
TEST_F(AppStateTest, ContradictingSlotsAndStatesAreMendedAtLoad) {
    testsupport::ExpectErrorLine("holds item 21, which Item1 holds already; the slot is emptied");
    testsupport::ExpectErrorLine("as held, but no slot holds it; it takes Item");
    testsupport::ExpectErrorLine("stored Item4 holds item 7, which is not held (its state is 9)");
    testsupport::ExpectErrorLine("holds item 13, which Item1 holds already");
    namespace Item = Const::ItemInfo;
    // A case describes the stored contradiction and the single item order expected afterwards in
    // three places: the state, the store and the bar on screen.
    struct Case {
        const char* what;
        std::string itemInfo;
        std::vector<std::pair<int, int>> slots;  // slot number from 1, item
        std::vector<int> bar;                     // the slots after the load, empty ones left out
        std::size_t errors;
    };
    std::vector<std::pair<int, int>> twenty;
    // Slots 1 to 20 all name item 13. The first keeps it and the other 19 are emptied, hence the
    // 19 errors of that case.
    for (int slot = 1; slot <= Const::ITEM_SLOT_COUNT; ++slot) twenty.emplace_back(slot, 13);
    // In the first case slots 2 and 3 repeat item 21 and are emptied, which makes two errors.
    // Items 24 and 25 are held without a slot and take the freed slots 2 and 3, which makes two
    // more. The emptying must therefore come before the placing.
    const Case cases[] = {
        {"one item in three slots, two held in none",
         ItemStates({{21, Item::GET_ITEM}, {24, Item::GET_ITEM}, {25, Item::GET_ITEM}}),
         {{1, 21}, {2, 21}, {3, 21}},
         {21, 24, 25},
         4},
        {"a held item in no slot", ItemStates({{30, Item::SELECT_ITEM}}), {}, {30}, 1},
        {"a slot of a used item", ItemStates({{7, Item::DELETE_ITEM}, {8, Item::GET_ITEM}}), {{3, 8}, {4, 7}}, {8}, 1},
        {"twenty slots of one item", ItemStates({{13, Item::GET_ITEM}}), twenty, {13}, 19},
        {"selected and zoomed items are held",
         ItemStates({{5, Item::SELECT_ITEM}, {6, Item::ZOOM_ITEM}, {16, Item::PUT_ITEM}}),
         {{2, 5}, {5, 6}},
         {5, 6},
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The store is filled before the world exists and then handed over, because the scene's
        // own start-up does the loading in this test.
        auto store = std::make_unique<engine::MemoryStore>();
        store->SetInt(Key::SaveGameOn, Const::SaveGame::DATA_ARI);
        store->SetString(Key::ItemInfo, k.itemInfo);
        for (const auto& [slot, item] : k.slots) store->SetInt("Item" + std::to_string(slot), item);
        store->Save();
        MakeWorld({}, std::move(store));
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        // One frame is enough for start-up to run and load the store; the saved game can be
        // continued only after that.
        Step();
        game::ContinueSavedGame(world());
        Step(90);
        std::vector<int> slots;
        // Empty slots are skipped, so the comparison covers the items and their order but not the
        // slot numbers.
        for (int item : state().itemTBL) {
            if (item != Const::EMPTY_SLOT) slots.push_back(item);
        }
        EXPECT_EQ(slots, k.bar);
        std::vector<int> stored;
        for (const char* key : Key::Item) {
            // The this-> is needed because the local store above hides the method of that name,
            // and the local one has already been moved from. A missing key reads as an empty slot.
            const int item = this->store().GetInt(key, Const::EMPTY_SLOT);
            if (item != Const::EMPTY_SLOT) stored.push_back(item);
        }
        EXPECT_EQ(stored, k.bar);
        std::vector<int> cells;
        auto* bar = world().FindWithTag("ItemController")->GetComponent<game::ItemController>();
        for (game::ItemCell* cell : bar->Cells()) cells.push_back(cell->itemNo());
        EXPECT_EQ(cells, k.bar);
        EXPECT_EQ(world().log().CountContaining("ERROR"), k.errors);
        world_.reset();
        ApplicationController::ResetState();
    }
}

// A digit string longer than its format (written by something else, or damaged) is cut
// to its length with one error line naming the key, and stored cut: the next start reads
// the short form. However long it was, the rest of the load goes on.
TEST_F(AppStateTest, OverlongDigitStringsAreCutToTheirFormat) {
    testsupport::ExpectErrorLine("stored EventInfo is 100000 characters long where 128 belong; cut to its first 128");
    testsupport::ExpectErrorLine("stored ItemInfo is 67108864 characters long where 60 belong");
    testsupport::ExpectErrorLine("stored EnergyBallPassPos is 7 characters long where 6 belong");
    auto& c = MakeController();
    // Two chosen characters and 99998 ones make the 100000 named in the error line. The leading
    // "01" shows that the front of the string is what gets kept.
    store().SetString(Key::EventInfo, "01" + std::string(100000 - 2, '1'));
    std::string items = ItemStates({{2, Const::ItemInfo::GET_ITEM}});
    // 64 shifted left by 20 is 67108864, the length in the expected message. The filler is '1', a
    // valid state, so only the length can be at fault.
    items.resize(64u << 20, '1');
    store().SetString(Key::ItemInfo, items);
    // Item 2 is held, so it needs its slot; without one the load would log a fourth error.
    store().SetInt("Item1", 2);
    store().SetString(Key::EnergyBallPassPos, "0123459");
    c.DataLoadProc();
    EXPECT_FALSE(state().eventInfo[0]);
    EXPECT_TRUE(state().eventInfo[1]);
    EXPECT_TRUE(state().eventInfo[127]);
    EXPECT_EQ(state().itemInfo[2], Const::ItemInfo::GET_ITEM);
    // Index 59 is the last character that belongs. It is '0' in the proper part, so a '1' here
    // would mean that filler had slipped in.
    EXPECT_EQ(state().itemInfo[59], Const::ItemInfo::NO_ITEM);
    EXPECT_EQ(state().itemTBL[0], 2);
    EXPECT_EQ(state().energyBallPassPos, (std::array<int, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(store().GetString(Key::EventInfo).size(), 128u);
    EXPECT_EQ(store().GetString(Key::ItemInfo), items.substr(0, 60));
    EXPECT_EQ(store().GetString(Key::EnergyBallPassPos), "012345");
    EXPECT_EQ(world().log().CountContaining("ERROR"), 3u);
}

// The shape is the longer side divided by the shorter, so turning the screen changes nothing. A
// screen falls into one class at most, and there are gaps between them: 1.35, 1.6 and 2.001 match
// none. Sides of zero or below match none either.
TEST(AspectTest, ClassesAtAndAroundTheirBounds) {
    struct Case {
        int w, h;
        bool a34, a4159, a23, a919, a12;
    } cases[] = {
        {1536, 2048, true, false, false, false, false},  // 1.3333
        {2048, 1536, true, false, false, false, false},  // landscape is the same shape
        {1080, 1920, false, false, false, false, false}, // 1.7778
        {1440, 3120, false, false, false, true, false},  // 2.1667
        {1080, 2340, false, false, false, true, false},
        {1080, 2160, false, false, false, false, true},  // exactly 2
        {1600, 2560, false, false, false, false, false}, // 1.6
        {1000, 1300, false, false, false, false, false}, // 1.3: the bound itself is out
        {1000, 1350, false, false, false, false, false},
        {1000, 1435, false, true, false, false, false},
        {1000, 1500, false, false, true, false, false},
        {1000, 2001, false, false, false, false, false},
        {0, 2340, false, false, false, false, false},
        {1080, -1, false, false, false, false, false},
    };
    for (const auto& k : cases) {
        game::GetAspect a(k.w, k.h);
        EXPECT_EQ(a.CheckAspect34(), k.a34) << k.w << "x" << k.h;
        EXPECT_EQ(a.CheckAspect4159(), k.a4159) << k.w << "x" << k.h;
        EXPECT_EQ(a.CheckAspect23(), k.a23) << k.w << "x" << k.h;
        EXPECT_EQ(a.CheckAspect919(), k.a919) << k.w << "x" << k.h;
        EXPECT_EQ(a.CheckAspect12(), k.a12) << k.w << "x" << k.h;
    }
    // A zero side gives the ratio 0, a value that none of the classes accepts, instead of a
    // division by zero.
    EXPECT_EQ(game::GetAspect(0, 100).KeisanAspectHi(), 0.0f);
}

// Stands in for the controllers start-up talks to, recording what reached them.
class StartupRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(StartupRecorder)
public:
    // Start-up sends its messages by name, so a method can be reached only if it is registered
    // here under that exact name.
    static void Describe(engine::TypeBuilder<StartupRecorder>& t) {
        t.Op("DispTitle", &StartupRecorder::DispTitle);
        t.Op("InitSoundVolume", &StartupRecorder::InitSoundVolume);
        t.Op("DispDebugUI", &StartupRecorder::DispDebugUI);
    }
    // Static because the component is created by AddComponent, which gets no arguments here. It
    // must point to a live vector before the first frame, since Record uses it without a check.
    static inline std::vector<std::string>* out = nullptr;
    void DispTitle() { Record("DispTitle"); }
    void InitSoundVolume() { Record("InitSoundVolume"); }
    void DispDebugUI() { Record("DispDebugUI"); }
    // The suffix is the proof of order: the state shows version 5 once the load has taken it from
    // the controller, so a message sent too early is recorded without "+loaded".
    void Record(const std::string& what) {
        // The state is loaded and the language set before the title is asked for.
        out->push_back(what + (game::ApplicationController::State().versionNo == 5 ? "+loaded" : ""));
    }
};

// Start-up must do its work in the first frame and not before, in a fixed order: load, then title,
// then volume, and the debug display last and only in debug mode.
TEST_F(AppStateTest, StartUpRunsInOrderAtTheFirstFrame) {
    std::vector<std::string> seen;
    StartupRecorder::out = &seen;
    for (bool debug : {false, true}) {
        seen.clear();
        // 2160 by 1080 is exactly 2, the one shape that sets onAspect12, so the check below shows
        // that start-up measured the screen.
        auto& c = MakeController(5, {.width = 1080, .height = 2160});
        c.m_OnDebug = debug;
        c.State().onDebugMode = debug;
        engine::Object* ui = world().CreateObject("UI");
        // Messages find their receiver by tag. Both recorders write to the same list, which makes
        // the order between the two controllers visible.
        ui->SetTag("UIController");
        ui->AddComponent<StartupRecorder>();
        engine::Object* audio = world().CreateObject("Audio");
        audio->SetTag("AudioMixerController");
        audio->AddComponent<StartupRecorder>();
        // Switched on by hand, so finding it off after the step shows that start-up cleared it.
        state().m_OnDispButtonArea = true;
        EXPECT_TRUE(seen.empty());
        Step();
        std::vector<std::string> expected{"DispTitle+loaded", "InitSoundVolume+loaded"};
        if (debug) expected.push_back("DispDebugUI+loaded");
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(state().onAspect12);
        EXPECT_FALSE(state().m_OnDispButtonArea);
    }
    // The pointer refers to a local vector, so it must be cleared before the test ends.
    StartupRecorder::out = nullptr;
}

}  // namespace
