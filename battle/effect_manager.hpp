#pragma once
// The persistent sound-and-message service and its sibling sound players.
//
// Sounds: each player plays clip n of one of its lists once, over whatever plays,
// through the AudioSource on its own object. Nothing plays while the player has
// switched effects off ("effectoff" nonzero), and a clip number outside the list
// plays nothing (a warning names the list and the number).
//
// System messages: each operation spawns its UI template (a setting naming a file
// of data/templates) under the current scene's UI root and, where the table says
// so, sends the spawned popup one by-name message that requires a receiver:
//   SystemMessage(text, colour)              SystemMessageOb[colour]  "SetLabelMessage" text
//   SystemMessage_Gem(text, colour)          SystemMessageOb_Gem[colour] "SetLabelMessage"
//   SystemMessage_GetGem_Msg(n)              System_GetGem_Msg        "SetUI_GetGem" n
//   SystemMessage_Wave(text)                 SystemMessageOb_wave     "SetLabelMessage"
//   SystemMessage_LVUP(level)                System_Lvup              "GetNum_" level
//   SystemMessage_GET_TURRET(key)            System_GetTurret         "GetNum_" key
//   SystemMessage_GET_TURRET_InBattle(key)   System_GetTurret_Inbattle "GetNum_" key
//   SystemMessage_GET_TURRET_PIECE(key, n)   System_GetTurret_Piece   "GetNum_" {key, n}
//   SystemMessage_GET_TURRET_DRAW(key)       System_GetTurret_Draw    "SetUI_Turret" key
//   SystemMessage_GET_TURRET_DRAW_10X(keys)  System_GetTurret_Draw_10x "SetTurret_10x" keys
//   SystemMessage_GET_Runes(kind, index)     System_GetRunes[kind]    "GetNum_" index
//   SystemMessage_GET_GOAL_PACK(k)           Sys_GOAL_PACK[k]         none
//   SystemMessage_Warning/Victory/Fail       System_Warning/...       none
//   SystemMessage_GetMaterial(index, n)      System_GetMaterial       "SetUI_GetMat" {index, n}
//   SystemMessage_GetMat_Full_One(index, n)  System_GetMaterial_One   "GetNum_" {index, n}
//   SystemMessage_GetMat_Full_10x(ids, ns)   System_GetMaterial_10x   "GETDATA_INDEX_" ids, "GETDATA_NUMB" ns
//   SystemMessage_Tuto_View(k)               System_TutoOb[k]         none
// With no UI root in the scene, or a template missing from the settings, nothing is
// spawned and a warning (once per operation) says which message could not be shown. Each operation
// returns the popup it spawned (null when none), so callers and tests can reach it.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Object;
}

namespace battle {

// Plays clip n of a list through the object's AudioSource, unless effects are off.
// Shared by every sound player of the game.
void play_listed_clip(engine::Component& player, const std::vector<std::string>& list,
                      std::string_view list_name, int n);

class EffectManager final : public engine::Component {
  BRIM_COMPONENT(EffectManager)
 public:
  static engine::Ref<EffectManager> instance;

  static void declare(engine::TypeBuilder<EffectManager>& t);
  void settings(engine::Settings& s) override;
  // Becomes the instance and persistent; a second copy destroys its own object.
  void on_create() override;

  void AudioPlay(int n);
  void AudioPlay_Click(int n);
  void AudioPlay_Success(int n);
  void AudioPlay_Break(int n);

  engine::Object* SystemMessage(const std::string& text, int colour);
  engine::Object* SystemMessage_Gem(const std::string& text, int colour);
  engine::Object* SystemMessage_GetGem_Msg(int n);
  engine::Object* SystemMessage_Wave(const std::string& text);
  engine::Object* SystemMessage_LVUP(int level);
  engine::Object* SystemMessage_GET_TURRET(int key);
  engine::Object* SystemMessage_GET_TURRET_InBattle(int key);
  engine::Object* SystemMessage_GET_TURRET_PIECE(int key, int count);
  engine::Object* SystemMessage_GET_TURRET_DRAW(int key);
  engine::Object* SystemMessage_GET_TURRET_DRAW_10X(const std::vector<int>& keys);
  engine::Object* SystemMessage_GET_Runes(int kind, int index);
  engine::Object* SystemMessage_GET_GOAL_PACK(int k);
  engine::Object* SystemMessage_Warning();
  engine::Object* SystemMessage_Victory();
  engine::Object* SystemMessage_Fail();
  engine::Object* SystemMessage_GetMaterial(int index, int count);
  engine::Object* SystemMessage_GetMat_Full_One(int index, int count);
  engine::Object* SystemMessage_GetMat_Full_10x(const std::vector<int>& indices,
                                                const std::vector<int>& counts);
  engine::Object* SystemMessage_Tuto_View(int k);

  std::vector<std::string> AudioSound_, SFX_Click, SFX_Success, SFX_Break;
  std::string System_Lvup, System_Warning, System_Victory, System_Fail;
  std::vector<std::string> SystemMessageOb;  // by colour
  std::string SystemMessageOb_wave;
  std::vector<std::string> SystemMessageOb_Gem;  // by colour
  std::string System_GetGem_Msg, System_GetMaterial, System_GetTurret,
      System_GetTurret_Inbattle, System_GetTurret_Piece, System_GetTurret_Draw,
      System_GetTurret_Draw_10x;
  std::vector<std::string> System_GetRunes;  // by rune kind
  std::string System_GetMaterial_One, System_GetMaterial_10x;
  std::vector<std::string> Sys_GOAL_PACK, Sys_SHOP_PACK, System_TutoOb;

 private:
  engine::Object* show(std::string_view operation, const std::string& template_name);
  engine::Object* show_listed(std::string_view operation, const std::vector<std::string>& list,
                              int n);
  void warn_once(std::string_view operation, const std::string& why);

  std::set<std::string, std::less<>> m_warned;
};

// The control turret's shot sounds and the hit sounds: one list each.
class EffectManager_Gunfire final : public engine::Component {
  BRIM_COMPONENT(EffectManager_Gunfire)
 public:
  static engine::Ref<EffectManager_Gunfire> instance;
  static void declare(engine::TypeBuilder<EffectManager_Gunfire>& t) {
    t.on("AudioPlay", &EffectManager_Gunfire::AudioPlay);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void AudioPlay(int n);
  std::vector<std::string> AudioSound;
};

class EffectManager_Hit final : public engine::Component {
  BRIM_COMPONENT(EffectManager_Hit)
 public:
  static engine::Ref<EffectManager_Hit> instance;
  static void declare(engine::TypeBuilder<EffectManager_Hit>& t) {
    t.on("AudioPlay", &EffectManager_Hit::AudioPlay);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void AudioPlay(int n);
  std::vector<std::string> AudioSound;
};

// The per-scene effect sounds (bound in the scenes to buttons and animation events).
class InGameEFManager final : public engine::Component {
  BRIM_COMPONENT(InGameEFManager)
 public:
  static engine::Ref<InGameEFManager> instance;
  static void declare(engine::TypeBuilder<InGameEFManager>& t) {
    t.on("PlaySfx", &InGameEFManager::PlaySfx);
  }
  void settings(engine::Settings& s) override;
  void on_create() override { instance = this; }
  void PlaySfx(int n);
  std::vector<std::string> SFX_EF;
};

}  // namespace battle
