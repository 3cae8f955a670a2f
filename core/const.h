/*
 * Plain compile-time values in nested namespaces: storage keys, small integer codes, one colour
 * and the sizes of the state arrays. Each namespace keeps its codes apart, yet they are ordinary
 * ints, so the compiler does not notice when a code of one group is passed for another. The key
 * arrays and the counts at the end are separate literals that have to be kept in step by hand.
 */
#pragma once
// The game's constant tables. Each storage key equals its own name.
#include <array>
#include <cstdint>

namespace game::Const {

namespace PlayerPrefsKey {
inline constexpr const char* VersionNo = "VersionNo";
inline constexpr const char* SoundOn = "SoundOn";
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* EffectVolume = "EffectVolume";
inline constexpr const char* SaveGameOn = "SaveGameOn";
inline constexpr const char* EventInfo = "EventInfo";
inline constexpr const char* ItemInfo = "ItemInfo";
// The index starts at 0 and the names at 1: Item[0] is "Item1" and Item[19] is "Item20".
inline constexpr std::array<const char*, 20> Item = {
    "Item1",  "Item2",  "Item3",  "Item4",  "Item5",  "Item6",  "Item7",  "Item8",  "Item9",  "Item10",
    "Item11", "Item12", "Item13", "Item14", "Item15", "Item16", "Item17", "Item18", "Item19", "Item20"};
inline constexpr const char* Language = "Language";
inline constexpr const char* HintInfo = "HintInfo";
inline constexpr const char* AnswerInfo = "AnswerInfo";
inline constexpr const char* SaveEventInfo = "SaveEventInfo";
inline constexpr const char* SaveItemInfo = "SaveItemInfo";
// Same order as Item, so one index gives both keys of a pair: index 4 gives "Item5" and
// "SaveItem5".
inline constexpr std::array<const char*, 20> SaveItem = {
    "SaveItem1",  "SaveItem2",  "SaveItem3",  "SaveItem4",  "SaveItem5",  "SaveItem6",  "SaveItem7",
    "SaveItem8",  "SaveItem9",  "SaveItem10", "SaveItem11", "SaveItem12", "SaveItem13", "SaveItem14",
    "SaveItem15", "SaveItem16", "SaveItem17", "SaveItem18", "SaveItem19", "SaveItem20"};
inline constexpr const char* SaveHintInfo = "SaveHintInfo";
inline constexpr const char* SaveAnswerInfo = "SaveAnswerInfo";
inline constexpr const char* NezumiNazoPattern = "NezumiNazoPattern";
inline constexpr const char* SaveNezumiNazoPattern = "SaveNezumiNazoPattern";
inline constexpr const char* EnergyBallPassPos = "EnergyBallPassPos";
inline constexpr const char* SaveEnergyBallPassPos = "SaveEnergyBallPassPos";
}  // namespace PlayerPrefsKey

namespace CameraPos {
inline constexpr int TITLE = 1;
inline constexpr int CLEAR = 9;
}  // namespace CameraPos

namespace ThemeColor {
// Values are given in member order, so reordering the members would change the colour below.
struct Rgba8 {
    std::uint8_t r, g, b, a;
};
inline constexpr Rgba8 COLOR = {255, 172, 39, 255};
}  // namespace ThemeColor

namespace Sound {
inline constexpr int SOUND_OFF = 0;
inline constexpr int SOUND_ON = 1;
}  // namespace Sound

namespace SaveGame {
inline constexpr int DATA_NASHI = 0;
inline constexpr int DATA_ARI = 1;
}  // namespace SaveGame

namespace ItemInfo {
inline constexpr int NO_ITEM = 0;
inline constexpr int GET_ITEM = 1;
inline constexpr int SELECT_ITEM = 2;
inline constexpr int PUT_ITEM = 3;
inline constexpr int PUT_ITEM2 = 4;
inline constexpr int ZOOM_ITEM = 5;
inline constexpr int DELETE_ITEM = 9;
// The codes have a gap, so a plain range test is not enough: 5 and 9 pass, while 6, 7, 8 and
// negative numbers fail. A new code in the gap must be let in here too.
constexpr bool IsValid(int v) { return (v >= NO_ITEM && v <= ZOOM_ITEM) || v == DELETE_ITEM; }
}  // namespace ItemInfo

namespace Language {
inline constexpr int ENGLISH = 0;
inline constexpr int JAPANESE = 1;
inline constexpr int CHINESE_SIMPLIFIED = 2;
inline constexpr int CHINESE_TRADITIONAL = 3;
inline constexpr int KOREAN = 4;
inline constexpr int SPANISH = 5;
inline constexpr int GERMAN = 6;
inline constexpr int FRENCH = 7;
inline constexpr int RUSSIAN = 8;
inline constexpr int ITALIAN = 9;
inline constexpr int PORTUGUESE = 10;
inline constexpr int ARABIC = 11;
// One more than the highest code. The codes run from 0 to 11 without a gap, so an array of COUNT
// entries can be indexed by them.
inline constexpr int COUNT = 12;
}  // namespace Language

namespace ZoomItemType {
// These names also occur in ItemInfo with other values: ZOOM_ITEM is 1 here and 5 there.
inline constexpr int GET_ITEM = 0;
inline constexpr int ZOOM_ITEM = 1;
}  // namespace ZoomItemType

namespace MoveScreenButton {
inline constexpr int NONE = 0;
inline constexpr int BACK = 1;
}  // namespace MoveScreenButton

namespace EventInfo {
inline constexpr int OFF = 0;
inline constexpr int ON = 1;
}  // namespace EventInfo

// Sizes of the state arrays.
inline constexpr int EVENT_COUNT = 128;
inline constexpr int ITEM_COUNT = 60;
// Equals the length of Item and SaveItem; a loop over the slots stays inside both only while the
// three agree.
inline constexpr int ITEM_SLOT_COUNT = 20;
inline constexpr int SOCKET_COUNT = 6;
// With 60 items, 99 is no item number, whether counting starts at 0 or 1.
inline constexpr int EMPTY_SLOT = 99;
inline constexpr int EMPTY_SOCKET = 9;

}  // namespace game::Const
