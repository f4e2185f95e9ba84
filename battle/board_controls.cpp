/*
 * Builds the turrets on the board from the saved record and drives attacks and skills through the
 * turret in the control slot. Taps and auto attack both go through toattack and share one limit,
 * which Check_Attack_Limit renews. A skill charges in steps, is spent whole by toskill, and stays
 * out of charging until its routine ends. The step and Stream methods advance by one frame or one
 * charge per call, so they rely on being called regularly.
 */
#include "battle/board_controls.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "battle/item_manager.hpp"
#include "battle/list_access.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace battle {

namespace {

constexpr float kFlashSeconds = 0.1f;
constexpr float kAttackWindow = 1.0f;

const engine::Name kClickAttack{"Click_Attack"};
const engine::Name kSetInBattle{"Set_In_Battle"};
// Indexed by skill number, so the order matters; toskill sends nothing for a skill past the end of
// this list.
const char* const kSkillMessages[] = {"Set_Skill_0_Doubleshot", "Set_Skill_1_Crishot",
                                      "Set_Skill_2_DamUp"};

constexpr engine::Color kOnGreen = engine::Color::rgb(0x5cff6a);
constexpr engine::Color kOffGrey = engine::Color::rgb(0x8c8c8c);

}  // namespace

void BoardControls::controls_settings(engine::Settings& s) {
  s.ref("OB_UI_OB_SKILL", OB_UI_OB_SKILL);
  s.ref("OB_TILE_TURRET_BOX", OB_TILE_TURRET_BOX);
  s.ref("OB_TILE_TURRET_SELECT", OB_TILE_TURRET_SELECT);
  s.ref("OB_TILE_TURRET_SELECT_Range", OB_TILE_TURRET_SELECT_Range);
  s.ref("OB_TILE_GREEN_GRID_OB", OB_TILE_GREEN_GRID_OB);
  s.ref("Ob_Attack_Grid_Green_Onoff", Ob_Attack_Grid_Green_Onoff);
  s.ref("OB_UI_SKILL_ON", OB_UI_SKILL_ON);
  s.ref("OB_UI_SKILL_OFF", OB_UI_SKILL_OFF);
  s.ref("Label_UI_Skill", Label_UI_Skill);
  s.ref("Bar_UI_SKILL", Bar_UI_SKILL);
  s.ref("Label_Skill_LastTime", Label_Skill_LastTime);
  s.field("Max_Attack_Sec", Max_Attack_Sec);
  s.ref("Sprite_Btn_Auto", Sprite_Btn_Auto);
  s.ref("Label_Auto", Label_Auto);
}

save::GameData& BoardControls::board_record() const {
  return save::DataManager::Instance(world()).gameData;
}

// ---- Board ----

engine::Object* BoardControls::control_turret() const { return at(OB_TURRET, kControlSlot); }

void BoardControls::build_board() {
  // Every slot starts as an empty reference, so the first fill finds no old turret to destroy.
  OB_TURRET.assign(kSlots, {});
  for (int slot = 0; slot < kSlots; ++slot) SetTurret_In_With_Data(slot);
  show_flash(false);
  Max_Time_AutoAttack = rules::DataBaseScript::Get_Auto_Attack_Speed();
}

// Rebuilds one slot from the record. Whatever stood there is destroyed on each path past the slot
// check, so a slot never keeps a turret the record no longer names.
void BoardControls::SetTurret_In_With_Data(int slot) {
  const std::string where = type().name() + ".SetTurret_In_With_Data";
  if (slot < 0 || slot >= kSlots) {
    engine::log().error(where + ": no slot " + std::to_string(slot));
    return;
  }
  // Lets a single slot be set even before build_board has sized the list.
  if (OB_TURRET.size() < static_cast<std::size_t>(kSlots)) OB_TURRET.resize(kSlots);
  engine::Ref<engine::Object>& held = OB_TURRET[static_cast<std::size_t>(slot)];
  auto clear = [&] {
    if (held) world().destroy(*held);
    held.reset();
  };

  const save::GameData& data = board_record();
  const int turret = at_or_zero(data.Inven_Equiped_Turret_Index, slot);
  // Zero in the record means an empty slot, which is normal and not logged.
  if (turret == 0) return clear();

  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const tables::RefTurret* row = tables ? tables->refTurret.find(turret) : nullptr;
  ItemManager* items = ItemManager::instance.get();
  engine::Object* anchor = at(OB_TILE_TURRET_BOX, slot);
  // The number comes from saved data, so both bounds are checked before it is used as an index; an
  // empty template name counts as no template.
  const bool has_template = items && turret > 0 &&
                            turret < static_cast<int>(items->Turret_Ob.size()) &&
                            !items->Turret_Ob[static_cast<std::size_t>(turret)].empty();
  if (!row || !has_template || !anchor) {
    // A record from a backup can hold any number: the slot stays empty.
    engine::log().error(where + ": slot " + std::to_string(slot) + " holds turret " +
                        std::to_string(turret) +
                        (row ? (anchor ? ", which has no template" : ", but the slot has no anchor")
                             : ", which the turret table does not have"));
    return clear();
  }
  const int damage = rules::DataBaseScript::Get_Damage_With_Lv_Plus(
      row->TR_DAMAGE, at_or_zero(data.Inven_Equiped_Turret_Lv, slot),
      at_or_zero(data.Inven_Equiped_Turret_Plus, slot));
  const float range = row->TR_RANGE * m_board_range;

  // The old turret goes only after the new one's values are worked out, and before the new one is
  // spawned under the same anchor.
  clear();
  engine::Object& t = world().spawn(items->Turret_Ob[static_cast<std::size_t>(turret)], anchor);
  // The position is local to the anchor, so zero centres the turret on its tile.
  t.transform().position = {0, 0, 0};
  held = &t;
  engine::send(t, "Set_Index", turret);
  engine::send(t, "Set_Range", range);
  engine::send(t, "Set_As", row->TR_FIRERATE);
  engine::send(t, "Set_Cri_Per", row->TR_CRI_PER);
  engine::send(t, "Set_Cri_Dam", row->TR_CRI_DAM);
  engine::send(t, "Set_Dam", damage);
  if (m_board_in_battle) engine::send(t, kSetInBattle);
  if (slot == kControlSlot) {
    engine::send(t, "Set_Control_Turret");
    t.transform().scale = {kControlScale, kControlScale, 1};
    // The circle is scaled with the turret: the board's range in the world.
    engine::send(t, "Set_Range", range / kControlScale);
  }
}

// ---- Taps and auto attack ----

void BoardControls::show_flash(bool on) {
  // Each attack restarts the full time, so quick taps keep the grid lit without a gap.
  m_flash_left = on ? kFlashSeconds : 0;
  set_active(Ob_Attack_Grid_Green_Onoff.get(), on);
}

void BoardControls::step_flash() {
  // Zero means no flash is running, so the grid is switched off once and not on every frame.
  if (m_flash_left <= 0) return;
  m_flash_left -= world().time().delta();
  if (m_flash_left <= 0) show_flash(false);
}

// Shared by taps and auto attack. An attack counts towards the limit even when the control slot is
// empty.
void BoardControls::toattack() {
  if (!Can_Attack_Click) return;
  if (engine::Object* control = control_turret()) {
    engine::send(*control, kClickAttack);
    show_flash(true);
  }
  ++Stream_Attack_Sec;
}

// The order matters: the window is renewed first, then the permission, and auto attack comes last
// so that it acts on this frame's permission.
void BoardControls::Check_Attack_Limit() {
  const float dt = world().time().delta();
  Stream_Time_Attack += dt;
  // The window is fixed, not sliding: the count drops to zero at once after a second, however
  // recent the last attack was.
  if (Stream_Time_Attack >= kAttackWindow) {
    Stream_Time_Attack = 0;
    Stream_Attack_Sec = 0;
  }
  Can_Attack_Click = Stream_Attack_Sec <= Max_Attack_Sec;
  if (AutoAttack_On) {
    Stream_Time_AutoAttack += dt;
    if (Stream_Time_AutoAttack >= Max_Time_AutoAttack) {
      toattack();
      // Restarts even if toattack refused, so a blocked shot is skipped and not made up later.
      // Time past the interval is dropped: at 0.5 with frames of 0.2, shots come every 0.6.
      Stream_Time_AutoAttack = 0;
    }
  }
}

void BoardControls::toauto() {
  engine::PrefStore& prefs = engine::prefs_of(world());
  // Any stored value other than 1 counts as off, so the first press on such a value turns auto
  // attack on.
  prefs.set_int(save::keys::auto_attack, prefs.get_int(save::keys::auto_attack) == 1 ? 0 : 1);
  SetUI_AutoBtn();
}

void BoardControls::SetUI_AutoBtn() {
  // The flag is read back from the stored preference, so the button and Check_Attack_Limit follow
  // the same value.
  AutoAttack_On = engine::prefs_of(world()).get_int(save::keys::auto_attack) == 1;
  const engine::Color colour = AutoAttack_On ? kOnGreen : kOffGrey;
  // Only the first sprite changes its picture; the loop below tints all of them.
  if (engine::SpriteWidget* face = at(Sprite_Btn_Auto, 0)) {
    face->set_sprite(AutoAttack_On ? "btn_bg_black_on" : "btn_bg_black_off");
  }
  for (auto& sprite : Sprite_Btn_Auto) {
    if (sprite) sprite->set_color(colour);
  }
  if (Label_Auto) Label_Auto->set_color(colour);
}

// ---- Skills ----

void BoardControls::Set_Skill_Data() {
  // Without the rule book the skills keep the values they have.
  if (auto* book = rules::DataBaseScript::instance.get()) {
    skills.Set_Skill_Data(*book, board_record(), OB_UI_OB_SKILL);
  }
}

void BoardControls::Stream_Skill_Click_Coldtime() {
  for (int i = 0; i < kSkills; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (skills.Skill_Acting[k]) continue;
    // Adds one unit per call and stops at the maximum: 9 of 10 becomes 10 and then stays there.
    skills.Skill_Gauge_Stream[k] = std::min(skills.Skill_Gauge_Stream[k] + 1, skills.Skill_Gauge_Max[k]);
  }
}

// Both effects are placed at the turret's position but not attached to it. Only the loop is told
// how long the skill lasts; an empty entry skips that effect alone.
void BoardControls::spawn_skill_effects(int skill, engine::Object& at_turret) {
  ItemManager* items = ItemManager::instance.get();
  if (!items) return;
  const engine::Vec3 where = at_turret.world_position();
  const float duration = skills.Skill_Duration[static_cast<std::size_t>(skill)];
  const std::string& loop = ItemManager::entry(items->FX_Skill_Loop, "FX_Skill_Loop", skill);
  if (!loop.empty()) {
    engine::Object& fx = world().spawn(loop, where, 0);
    engine::send(fx, "SetTime", duration);
  }
  const std::string& ping = ItemManager::entry(items->FX_Skill_Ping, "FX_Skill_Ping", skill);
  if (!ping.empty()) world().spawn(ping, where, 0);
}

void BoardControls::toskill(int skill) {
  if (skill < 0 || skill >= kSkills) {
    engine::log().error(type().name() + ".toskill: no skill " + std::to_string(skill));
    return;
  }
  const auto k = static_cast<std::size_t>(skill);
  engine::Object* control = control_turret();
  // Checked before anything is spent, so a press without a control turret or with a part-filled
  // gauge costs nothing.
  if (!control || skills.Skill_Gauge_Stream[k] < skills.Skill_Gauge_Max[k]) return;
  // A running skill has an empty gauge, so it cannot be used again until it ends.
  skills.Skill_Gauge_Stream[k] = 0;
  spawn_skill_effects(skill, *control);
  // This copy only feeds the countdown label; the real end of the skill is timed by
  // Wait_Skill_End.
  skills.Skill_LastTime_Duration[k] = skills.Skill_Duration[k];
  if (skill < static_cast<int>(std::size(kSkillMessages))) {
    engine::send(*control, kSkillMessages[skill], skills.Skill_Duration[k]);
  }
  start_routine(Wait_Skill_End(skill));
}

// While the flag is set the gauge gains no charge and the countdown runs. Afterwards charging
// starts again from the zero left by toskill.
engine::Routine BoardControls::Wait_Skill_End(int skill) {
  const auto k = static_cast<std::size_t>(skill);
  skills.Skill_Acting[k] = true;
  co_await engine::seconds(skills.Skill_Duration[k]);
  skills.Skill_Acting[k] = false;
}

void BoardControls::SetUI_Stream_Skill() {
  const float dt = world().time().delta();
  for (int i = 0; i < kSkills; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int charge = skills.Skill_Gauge_Stream[k];
    const int max = skills.Skill_Gauge_Max[k];
    if (engine::Label* label = at(Label_UI_Skill, i)) {
      // Written in place each frame: the label keeps its text when it reads the same.
      char text[32];
      // An int needs at most 11 characters, so the limit of 15 is ample and leaves 16 of the 32
      // for the slash and the maximum.
      char* end = std::to_chars(text, text + 15, charge).ptr;
      *end++ = '/';
      end = std::to_chars(end, text + sizeof text, max).ptr;
      label->set_text(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    if (engine::ProgressBar* bar = at(Bar_UI_SKILL, i)) {
      // A maximum of zero would divide by zero, so the bar shows empty; 3 of 12 shows 0.25.
      bar->set_value(max > 0 ? static_cast<float>(charge) / static_cast<float>(max) : 0.0f);
    }
    const bool ready = charge >= max;
    set_active(at(OB_UI_SKILL_ON, i), ready);
    set_active(at(OB_UI_SKILL_OFF, i), !ready);
    engine::Label* countdown = at(Label_Skill_LastTime, i);
    if (skills.Skill_Acting[k]) {
      // Runs down even when the skill has no label, so the remaining time does not depend on the
      // layout.
      skills.Skill_LastTime_Duration[k] -= dt;
      if (countdown) {
        set_active(&countdown->object(), true);
        char text[16];
        // The cast cuts off the fraction: 2.9 seconds left reads 2, and the last second reads 0.
        const char* end = std::to_chars(text, text + sizeof text,
                                        static_cast<int>(skills.Skill_LastTime_Duration[k])).ptr;
        countdown->set_text(std::string_view(text, static_cast<std::size_t>(end - text)));
      }
    } else if (countdown) {
      // Hidden whenever the skill is not running, which also covers labels that start out visible.
      set_active(&countdown->object(), false);
    }
  }
}

}  // namespace battle
