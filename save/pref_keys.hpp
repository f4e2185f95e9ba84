#pragma once
// Every key of the preference store, declared once. The player record is the one
// encrypted entry, under the hashed name `gameData` (prefs_pro2.hpp); every other key
// is plain. The store gives 0 for a missing int and "" for a missing text, so a key
// that was never written reads as its "off" or "none" value.

namespace save::keys {

// The name of the encrypted player record. Only its MD5-derived form is a store key;
// "gameData" itself never appears in the store.
inline constexpr const char* gameData = "gameData";
// Prefix of the plain keys under which a stored record that could not be read, or
// read only in part, is kept, verbatim, before a new record may replace it:
// "gameData.unreadable.1", ".2", ...
inline constexpr const char* gameData_unreadable = "gameData.unreadable.";

// text: the player id ("40213Player"), made once by DataManager::CheckID and by the
// reward-offer screen with the same rule (save::make_player_id).
inline constexpr const char* USERID = "USERID";
// int: language 0 to 9 (English, Korean, Japanese, Chinese, Thai, Indonesian, Russian,
// Vietnamese, Portuguese, German); set on the first run from the device language and
// by the language buttons; read by every text lookup.
inline constexpr const char* Language = "Language";
// text: the build's version name, stored by Global_GameData on creation.
inline constexpr const char* VERSION = "VERSION";
// int: the wave within the current lobby stage, stored by the wave spawner at each
// lobby kill and read when it starts.
inline constexpr const char* Wave = "Wave";
// int: 1 once the comic tutorial was seen.
inline constexpr const char* TUTOEND = "TUTOEND";
// int: 1 while a cloud backup started from the lobby is in progress; the lobby sets
// it to 0 whenever it is created.
inline constexpr const char* SAVE = "SAVE";
// int: the mode of the next battle (1 defense, 2 boss raid), and its stage number;
// written by mode entry, read by the battle scene.
inline constexpr const char* GAME_MODE = "GAME_MODE";
inline constexpr const char* GAME_STAGE = "GAME_STAGE";
// int: purple currency and gold of the last return reward, shown by "6_Return".
inline constexpr const char* GETPUPPLE = "GETPUPPLE";
inline constexpr const char* GETGOLD_RETURN = "GETGOLD_RETURN";
// int: app-wide music mode (0 audible unless switched off, 1 plays muted).
inline constexpr const char* bgm = "bgm";
// int: nonzero when the player switched music off.
inline constexpr const char* bgmoff = "bgmoff";
// int: nonzero when the player switched sound effects off.
inline constexpr const char* effectoff = "effectoff";
// int: frame-rate choice, 0: 60, 1: 30, 2: 15 frames a second.
inline constexpr const char* frame = "frame";
// int: nonzero hides hit and death effects.
inline constexpr const char* effect_on = "effect_on";
// int: nonzero hides the bone effect.
inline constexpr const char* bone_on = "bone_on";
// int: nonzero hides damage numbers.
inline constexpr const char* texton1 = "texton1";
// int: the option screen's quality switch.
inline constexpr const char* quality_high = "quality_high";
// int: read by the option screen, written by nothing, so always 0.
inline constexpr const char* admob_banner = "admob_banner";
// int: 1 while auto attack is on (lobby and mode battle auto buttons).
inline constexpr const char* auto_attack = "auto_attack";
// int: 1 while the mode battle shows turret ranges.
inline constexpr const char* inbattle_range_view = "inbattle_range_view";
// int: camera size 0, 1 or 2, set by the camera size button.
inline constexpr const char* CAM = "CAM";
// int: 1 would mark the bag tab with a red dot; set to 0 when the turret page opens.
inline constexpr const char* inven_on = "inven_on";
// int: remote event numbers of the logo driver's event table, read by the lobby's
// event panel; NOTICE1 is the notice text of the same row.
inline constexpr const char* EVENT1 = "EVENT1";
inline constexpr const char* EVENT2 = "EVENT2";
inline constexpr const char* EVENT3 = "EVENT3";
inline constexpr const char* NOTICE1 = "NOTICE1";
// int: 1 once the player accepted the consent screen.
inline constexpr const char* GDPR = "GDPR";
// text: the reward manager's reward-offer state, one key per offer.
inline constexpr const char* RM_01 = "RM_01";
inline constexpr const char* RM_02 = "RM_02";
inline constexpr const char* RM_03 = "RM_03";
inline constexpr const char* RM_04 = "RM_04";
inline constexpr const char* RM_05 = "RM_05";
inline constexpr const char* RM_06 = "RM_06";
inline constexpr const char* RM_07 = "RM_07";
inline constexpr const char* RM_08 = "RM_08";
inline constexpr const char* RM_09 = "RM_09";
inline constexpr const char* RM_10 = "RM_10";
// The ten reward-offer keys in order, for code that walks them.
inline constexpr const char* RM[10] = {RM_01, RM_02, RM_03, RM_04, RM_05,
                                       RM_06, RM_07, RM_08, RM_09, RM_10};

}  // namespace save::keys
