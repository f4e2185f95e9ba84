#pragma once
// UIEF_W_Script: the main scene's layer of short-lived UI effects. The three boss
// banners, the flying reward tokens carrying loot to the top bar, and the
// confirmation effects of the upgrade, turret and battle-car screens.
//
// One per scene, reachable through the class-wide `instance` set on creation; on
// creation it also hides every boss banner.
//
// Banners (View_Boss_Out, View_Boss_Clear, View_Boss_Fail): banner 0, 1 or 2 shows
// for 2.5 s and hides. Each request runs its own routine, so banners overlap freely.
//
// Tokens from the field (Make_Gold_UI, Make_Gem_UI, Make_Redgem_UI, Make_Mat_UI with a
// world position and an amount or material number): the position goes through the
// main camera to screen pixels and from there to the 720 x 1280 frame centred on the
// screen (x / width x 720 - 360, y / height x 1280 - 640, z kept); POS_EFFECT moves
// there; the token spawns under POS_EFFECT at (0, 0, 0) and scale 1, is sent its
// amount ("SET_GOLD_NUM", "SET_GEM_NUM", "SET_REDGEM_NUM", "SET_MAT_INDEX") and moves
// under POS_UP keeping its place on screen. Tokens from a tap (Make_UI_Get_Item)
// start at the pointer; Make_UI_Effect spawns UI_EFFECT[n] the same way, no message.
//
// By name: "View_Boss_Out", "View_Boss_Clear", "View_Boss_Fail", "Make_UI_Effect"
// (n), "Make_UI_Get_Item" ([type, index, count]), "LV_EF_TURRET", "PLUS_EF_TURRET",
// "LV_EF_UPGRADE_GOLD" and its five siblings (row), "Make_EF_BATTLECAR", "UNLOCK_EF"
// (n).
//
// Effects on a board tile (the turret screen): Make_EF_Select_Turret spawns
// FX_EF_SELECT_TR at a world position (a turret equipped there), Make_Sprite_EF
// spawns UI_SPRITE_EF[n] there (a level or plus grade gained). Both are world-space
// templates, spawned on their own at that place.

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/transform.hpp"

namespace battle {

class UIEF_W_Script final : public engine::Component {
  BRIM_COMPONENT(UIEF_W_Script)
 public:
  static constexpr double kBannerSeconds = 2.5;

  static engine::Ref<UIEF_W_Script> instance;

  static void declare(engine::TypeBuilder<UIEF_W_Script>& t);
  void settings(engine::Settings& s) override;
  void on_create() override;

  void View_Boss_Out();
  void View_Boss_Clear();
  void View_Boss_Fail();

  // Each returns the token spawned, or nullptr when its template is missing.
  engine::Object* Make_Gold_UI(float x, float y, float z, int amount);
  engine::Object* Make_Gem_UI(float x, float y, float z, int amount);
  engine::Object* Make_Redgem_UI(float x, float y, float z, int amount);
  engine::Object* Make_Mat_UI(float x, float y, float z, int material);
  engine::Object* Make_UI_Get_Item(int type, int index, int count);
  engine::Object* Make_UI_Effect(int n);

  void LV_EF_TURRET();
  void PLUS_EF_TURRET();
  void LV_EF_UPGRADE_GOLD(int row);
  void LV_EF_UPGRADE_REDGEM(int row);
  void LV_EF_UPGRADE_GEM(int row);
  void LV_EF_UPGRADE_PUPPLE(int row);
  void LV_EF_UPGRADE_SKILL(int row);
  void LV_EF_UPGRADE_CRAFT_MATERIAL(int row);
  void Make_EF_BATTLECAR();
  void UNLOCK_EF(int n);
  // Each returns the effect spawned, or nullptr when its template is missing.
  engine::Object* Make_EF_Select_Turret(engine::Vec3 world_position);
  engine::Object* Make_Sprite_EF(int n, engine::Vec3 world_position);

  // The UI frame (720 x 1280, centred, y up) of a world position seen by the main camera.
  engine::Vec3 world_to_ui(engine::Vec3 world) const;

  engine::Ref<engine::Object> POS_UP, POS_EFFECT;
  std::vector<std::string> UI_EFFECT, UI_ITEMS;
  std::string UI_GOLD, UI_GEM, UI_REDGEM, UI_MAT;
  engine::Ref<engine::Animator> LVUP_TURRET, PLUS_TURRET;
  std::vector<engine::Ref<engine::Animator>> LVUP_UPGRADE_GOLD, LVUP_UPGRADE_REDGEM,
      LVUP_UPGRADE_GEM, LVUP_UPGRADE_PUPPLE, LVUP_UPGRADE_SKILL, LVUP_UPGRADE_CRAFT_MATERIAL;
  std::vector<std::string> UI_SPRITE_EF;
  std::vector<engine::Ref<engine::Object>> UI_VIEW_BOSS;
  engine::Ref<engine::Object> POS_EF_BATTLECAR;
  std::string FX_EF_BATTLECAR, FX_EF_SELECT_TR;
  std::vector<engine::Ref<engine::Object>> UI_UNLOCK_EF;
  // The object holding the lobby controller, which the tokens credit.
  engine::Ref<engine::Object> Wallet;

 private:
  engine::Routine banner(int n);
  // The shown object of that name, remembered while it stays shown.
  engine::Object* target(const char* name);
  void view_banner(int n);
  // Spawns `template_name` at the UI point, sends it `message` with `value` (none for
  // an empty message) and parents it as the tokens are.
  engine::Object* make_token(const std::string& template_name, engine::Vec3 ui_point,
                             const char* message, int value);
  void make_token_from_tap(int type, int index, int count);
  void make_token_list(std::vector<int> type_index_count);
  void make_effect(int n);
  void upgrade(std::vector<engine::Ref<engine::Animator>>& row_list, const char* list, int row);

  struct Target {
    const char* name;
    engine::Ref<engine::Object> object;
  };
  std::vector<Target> m_targets;
};

}  // namespace battle
