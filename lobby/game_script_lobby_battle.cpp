// GameScript_Lobby's battle side: the board, taps, auto attack, skills, field taps,
// camera zoom, the range preview and the start scores; and the car skin.

#include "lobby/game_script_lobby.hpp"
#include "lobby/ref_lists.hpp"

#include <algorithm>
#include <string>

#include "battle/effect_manager.hpp"
#include "battle/item_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_input.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "save/pref_keys.hpp"
#include "sdk/social_manager.hpp"
#include "sdk/tavix_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

constexpr float kFlashSeconds = 0.1f;
constexpr float kAttackWindow = 1.0f;
constexpr int kZoomLevels = 3;
constexpr int kClickSound = 0;
// Leaderboards reported at the start: total damage per second, player level, returns.
constexpr int kDpsBoard = 3;
constexpr int kLevelBoard = 4;
constexpr int kReturnBoard = 5;

const engine::Name kClickAttack{"Click_Attack"};
const engine::Name kSelectTurret{"Select_Turret"};
const engine::Name kClickChest{"Click_Chest"};
const char* const kSkillMessages[] = {"Set_Skill_0_Doubleshot", "Set_Skill_1_Crishot",
                                      "Set_Skill_2_DamUp"};
const char* const kCamBools[kZoomLevels] = {"OPEN", "OPEN2", "OPEN3"};

constexpr engine::Color kOnGreen = engine::Color::rgb(0x5cff6a);
constexpr engine::Color kOffGrey = engine::Color::rgb(0x8c8c8c);

template <class T>
int at_or_zero(const std::vector<T>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return 0;
  return static_cast<int>(list[static_cast<std::size_t>(i)]);
}

void set_active(engine::Object* object, bool on) {
  if (object && object->active() != on) object->set_active(on);
}

}  // namespace

// ---- Board ----

engine::Object* GameScript_Lobby::control_turret() const { return at(OB_TURRET, kControlSlot); }

void GameScript_Lobby::SetTurret_In_With_Data(int slot) {
  if (slot < 0 || slot >= kSlots) {
    engine::log().error("GameScript_Lobby.SetTurret_In_With_Data: no slot " + std::to_string(slot));
    return;
  }
  if (OB_TURRET.size() < static_cast<std::size_t>(kSlots)) OB_TURRET.resize(kSlots);
  engine::Ref<engine::Object>& held = OB_TURRET[static_cast<std::size_t>(slot)];
  auto clear = [&] {
    if (held) world().destroy(*held);
    held.reset();
  };

  const save::GameData& data = record();
  const int turret = at_or_zero(data.Inven_Equiped_Turret_Index, slot);
  if (turret == 0) return clear();

  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const tables::RefTurret* row = tables ? tables->refTurret.find(turret) : nullptr;
  battle::ItemManager* items = battle::ItemManager::instance.get();
  engine::Object* anchor = at(OB_TILE_TURRET_BOX, slot);
  const bool has_template = items && turret > 0 &&
                            turret < static_cast<int>(items->Turret_Ob.size()) &&
                            !items->Turret_Ob[static_cast<std::size_t>(turret)].empty();
  if (!row || !has_template || !anchor) {
    // A record from a backup can hold any number: the slot stays empty.
    engine::log().error("GameScript_Lobby.SetTurret_In_With_Data: slot " + std::to_string(slot) +
                        " holds turret " + std::to_string(turret) +
                        (row ? (anchor ? ", which has no template" : ", but the slot has no anchor")
                             : ", which the turret table does not have"));
    return clear();
  }
  const int damage = rules::DataBaseScript::Get_Damage_With_Lv_Plus(
      row->TR_DAMAGE, at_or_zero(data.Inven_Equiped_Turret_Lv, slot),
      at_or_zero(data.Inven_Equiped_Turret_Plus, slot));

  clear();
  engine::Object& t = world().spawn(items->Turret_Ob[static_cast<std::size_t>(turret)], anchor);
  t.transform().position = {0, 0, 0};
  held = &t;
  engine::send(t, "Set_Index", turret);
  engine::send(t, "Set_Range", row->TR_RANGE);
  engine::send(t, "Set_As", row->TR_FIRERATE);
  engine::send(t, "Set_Cri_Per", row->TR_CRI_PER);
  engine::send(t, "Set_Cri_Dam", row->TR_CRI_DAM);
  engine::send(t, "Set_Dam", damage);
  if (slot == kControlSlot) {
    engine::send(t, "Set_Control_Turret");
    t.transform().scale = {kControlScale, kControlScale, 1};
    // The circle is scaled with the turret: the table's range in the world.
    engine::send(t, "Set_Range", row->TR_RANGE / kControlScale);
  }
}

// ---- Taps and auto attack ----

void GameScript_Lobby::show_flash(bool on) {
  m_flash_left = on ? kFlashSeconds : 0;
  set_active(Ob_Attack_Grid_Green_Onoff.get(), on);
}

void GameScript_Lobby::toattack() {
  if (!Can_Attack_Click) return;
  if (engine::Object* control = control_turret()) {
    engine::send(*control, kClickAttack);
    show_flash(true);
  }
  ++Stream_Attack_Sec;
}

void GameScript_Lobby::Check_Attack_Limit() {
  const float dt = world().time().delta();
  Stream_Time_Attack += dt;
  if (Stream_Time_Attack >= kAttackWindow) {
    Stream_Time_Attack = 0;
    Stream_Attack_Sec = 0;
  }
  Can_Attack_Click = Stream_Attack_Sec <= Max_Attack_Sec;
  if (AutoAttack_On) {
    Stream_Time_AutoAttack += dt;
    if (Stream_Time_AutoAttack >= Max_Time_AutoAttack) {
      toattack();
      Stream_Time_AutoAttack = 0;
    }
  }
}

void GameScript_Lobby::toauto() {
  engine::PrefStore& prefs = engine::prefs_of(world());
  prefs.set_int(save::keys::auto_attack, prefs.get_int(save::keys::auto_attack) == 1 ? 0 : 1);
  SetUI_AutoBtn();
}

void GameScript_Lobby::SetUI_AutoBtn() {
  AutoAttack_On = engine::prefs_of(world()).get_int(save::keys::auto_attack) == 1;
  const engine::Color colour = AutoAttack_On ? kOnGreen : kOffGrey;
  if (engine::SpriteWidget* face = at(Sprite_Btn_Auto, 0)) {
    face->set_sprite(AutoAttack_On ? "btn_bg_black_on" : "btn_bg_black_off");
  }
  for (auto& sprite : Sprite_Btn_Auto) {
    if (sprite) sprite->set_color(colour);
  }
  if (Label_Auto) Label_Auto->set_color(colour);
}

// ---- Skills ----

void GameScript_Lobby::Stream_Skill_Click_Coldtime() {
  for (int i = 0; i < battle::kSkills; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (skills.Skill_Acting[k]) continue;
    skills.Skill_Gauge_Stream[k] = std::min(skills.Skill_Gauge_Stream[k] + 1, skills.Skill_Gauge_Max[k]);
  }
}

void GameScript_Lobby::spawn_skill_effects(int skill, engine::Object& at_turret) {
  battle::ItemManager* items = battle::ItemManager::instance.get();
  if (!items) return;
  const engine::Vec3 where = at_turret.world_position();
  const float duration = skills.Skill_Duration[static_cast<std::size_t>(skill)];
  const std::string& loop = battle::ItemManager::entry(items->FX_Skill_Loop, "FX_Skill_Loop", skill);
  if (!loop.empty()) {
    engine::Object& fx = world().spawn(loop, where, 0);
    engine::send(fx, "SetTime", duration);
  }
  const std::string& ping = battle::ItemManager::entry(items->FX_Skill_Ping, "FX_Skill_Ping", skill);
  if (!ping.empty()) world().spawn(ping, where, 0);
}

void GameScript_Lobby::toskill(int skill) {
  if (skill < 0 || skill >= battle::kSkills) {
    engine::log().error("GameScript_Lobby.toskill: no skill " + std::to_string(skill));
    return;
  }
  const auto k = static_cast<std::size_t>(skill);
  engine::Object* control = control_turret();
  if (!control || skills.Skill_Gauge_Stream[k] < skills.Skill_Gauge_Max[k]) return;
  // A running skill has an empty gauge, so it cannot be used again until it ends.
  skills.Skill_Gauge_Stream[k] = 0;
  spawn_skill_effects(skill, *control);
  skills.Skill_LastTime_Duration[k] = skills.Skill_Duration[k];
  if (skill < static_cast<int>(std::size(kSkillMessages))) {
    engine::send(*control, kSkillMessages[skill], skills.Skill_Duration[k]);
  }
  start_routine(Wait_Skill_End(skill));
}

engine::Routine GameScript_Lobby::Wait_Skill_End(int skill) {
  const auto k = static_cast<std::size_t>(skill);
  skills.Skill_Acting[k] = true;
  co_await engine::seconds(skills.Skill_Duration[k]);
  skills.Skill_Acting[k] = false;
}

void GameScript_Lobby::SetUI_Stream_Skill() {
  const float dt = world().time().delta();
  for (int i = 0; i < battle::kSkills; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int charge = skills.Skill_Gauge_Stream[k];
    const int max = skills.Skill_Gauge_Max[k];
    if (engine::Label* label = at(Label_UI_Skill, i)) {
      label->set_text(std::to_string(charge) + "/" + std::to_string(max));
    }
    if (engine::ProgressBar* bar = at(Bar_UI_SKILL, i)) {
      bar->set_value(max > 0 ? static_cast<float>(charge) / static_cast<float>(max) : 0.0f);
    }
    const bool ready = charge >= max;
    set_active(at(OB_UI_SKILL_ON, i), ready);
    set_active(at(OB_UI_SKILL_OFF, i), !ready);
    engine::Label* countdown = at(Label_Skill_LastTime, i);
    if (skills.Skill_Acting[k]) {
      skills.Skill_LastTime_Duration[k] -= dt;
      if (countdown) {
        set_active(&countdown->object(), true);
        countdown->set_text(std::to_string(static_cast<int>(skills.Skill_LastTime_Duration[k])));
      }
    } else if (countdown) {
      set_active(&countdown->object(), false);
    }
  }
}

// ---- Field taps ----

bool GameScript_Lobby::on_open_panel(const engine::TouchArea* area) const {
  if (!area) return false;
  const engine::Object& o = area->object();
  const auto covers = [&o](const engine::Object* root) {
    return root && root->active() && (root == &o || root->is_ancestor_of(o));
  };
  // The bottom menu lies over the field at all times, the overlays while they are up.
  if (covers(UI_OPEN_ALWAYS_UI.get())) return true;
  for (std::size_t i = 1; i < UI_OPEN.size(); ++i) {
    if (covers(UI_OPEN[i].get())) return true;
  }
  return false;
}

void GameScript_Lobby::CheckRay() {
  const engine::Input& input = world().input();
  if (!input.pointer_down_this_frame()) return;
  const auto* cameras = world().service<engine::CameraRegistry>();
  const engine::Camera* camera = cameras ? cameras->main_camera() : nullptr;
  const auto* triggers = world().service<engine::TriggerWorld>();
  if (!camera || !triggers) return;
  const auto* ui = world().service<engine::UiInputSystem>();
  const std::vector<engine::PointerEvent>& events = input.pointer_events();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const engine::PointerEvent& event = events[i];
    if (event.kind != engine::PointerEvent::Kind::Down) continue;
    // A tap on an open panel (its buttons, its back) stays off the field below it.
    if (ui && ui->took(i) && on_open_panel(ui->hit_test(event.position))) continue;
    const engine::Vec2 point = camera->view().canvas_to_world(event.position);
    // Detection circles and hit boxes overlap the slots and chests: the first
    // collider under the point that carries one of the two tags is the one tapped.
    for (engine::Collider* collider : triggers->query_all(point)) {
      engine::Object& hit = collider->object();
      if (hit.has_tag("TURRET")) {
        // A turret covers its slot: the pick goes to the slot it stands on.
        engine::Object* target = &hit;
        for (int slot = 0; slot < kSlots; ++slot) {
          if (at(OB_TURRET, slot) == &hit && at(OB_TILE_TURRET_BOX, slot)) {
            target = at(OB_TILE_TURRET_BOX, slot);
            break;
          }
        }
        engine::send(*target, kSelectTurret);
        break;
      }
      if (hit.has_tag("CHEST")) {
        engine::send(hit, kClickChest);
        break;
      }
    }
  }
}

// ---- Camera, range preview, scores ----

void GameScript_Lobby::camsize(int level) {
  engine::prefs_of(world()).set_int(save::keys::CAM, level);
  SetCam();
  if (auto* fx = battle::EffectManager::instance.get()) fx->AudioPlay_Click(kClickSound);
}

void GameScript_Lobby::SetCam() {
  const int level = engine::prefs_of(world()).get_int(save::keys::CAM);
  if (level < 0 || level >= kZoomLevels) return;
  for (int i = 0; i < kZoomLevels; ++i) {
    if (engine::SpriteWidget* button = at(Sprite_Tap_Camsize, i)) {
      button->set_color(i == level ? kOnGreen : engine::Color::white());
    }
    if (Cam_Ani) Cam_Ani->set_bool(engine::Name(kCamBools[i]), i == level);
  }
}

void GameScript_Lobby::SetUI_Collider_Range(int slot, int inventory) {
  engine::Object* circle = at(OB_TILE_TURRET_SELECT_Range, slot);
  if (!circle) return;
  circle->transform().scale = {0, 0, 1};
  const save::GameData& data = record();
  const int turret = inventory != 0 ? at_or_zero(data.Inven_Turret_Index, inventory)
                                    : at_or_zero(data.Inven_Equiped_Turret_Index, slot);
  if (turret == 0) return;
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  if (const tables::RefTurret* row = tables ? tables->refTurret.find(turret) : nullptr) {
    circle->transform().scale = {row->TR_RANGE, row->TR_RANGE, 1};
  }
}

void GameScript_Lobby::Send_Start_Rank_Data() {
  if (auto* book = rules::DataBaseScript::instance.get()) {
    Tavix::SocialManager::RankEnd(kDpsBoard, book->Get_Total_Dps());
  }
  Tavix::SocialManager::RankEnd(kLevelBoard, LV);
  Tavix::SocialManager::RankEnd(kReturnBoard, record().Infor_Return);
}

void GameScript_Lobby::Check_Slot_Pick() {
  // The slots' own colliders only matter while the turret screen is open (a pick does
  // nothing otherwise); resting, they cost every shot crossing the board a test.
  const bool pickable = UI_STATE_OPEN == 1;
  if (pickable == m_slots_pickable) return;
  m_slots_pickable = pickable;
  for (auto& slot : OB_TILE_TURRET_BOX) {
    if (!slot) continue;
    if (auto* collider = slot->get<engine::Collider>()) collider->set_enabled(pickable);
  }
}

battle::LobbyPanelState GameScript_Lobby::Turret_Select_State() const {
  return {UI_STATE_OPEN, UI_STATE_T_TURRET, UI_STATE_INVEN};
}

void GameScript_Lobby::Click_Select_Turret(int slot) {
  if (slot < 0 || slot >= kSlots || !Turret_Page_Open()) return;
  Click_Select_Turret_Select(slot);
}

// ---- The car ----

void Car_Setting::declare(engine::TypeBuilder<Car_Setting>& t) { t.on("Set_Car", &Car_Setting::Set_Car); }

void Car_Setting::settings(engine::Settings& s) {
  s.ref("TR_CAR", TR_CAR);
  s.ref("TL_CAR", TL_CAR);
  s.ref("BR_CAR", BR_CAR);
  s.ref("BL_CAR", BL_CAR);
  s.ref("UP_CAR", UP_CAR);
  s.ref("SIDE_CAR", SIDE_CAR);
}

void Car_Setting::on_first_frame() {
  Set_Car(save::DataManager::Instance(world()).gameData.Selected_Car);
}

void Car_Setting::Set_Car(int car) {
  const battle::ItemManager* items = battle::ItemManager::instance.get();
  if (!items) return;
  const std::vector<std::string>* lists[] = {&items->Sprite_Car_UP, &items->Sprite_Car_SIDE,
                                             &items->Sprite_Car_TR, &items->Sprite_Car_TL,
                                             &items->Sprite_Car_BR, &items->Sprite_Car_BL};
  for (const auto* list : lists) {
    if (car < 0 || car >= static_cast<int>(list->size()) ||
        (*list)[static_cast<std::size_t>(car)].empty()) {
      engine::log().error("Car_Setting.Set_Car: no car " + std::to_string(car) +
                          "; the car keeps its look");
      return;
    }
  }
  const auto n = static_cast<std::size_t>(car);
  for (auto& r : UP_CAR) {
    if (r) r->set_sprite(items->Sprite_Car_UP[n]);
  }
  for (auto& r : SIDE_CAR) {
    if (r) r->set_sprite(items->Sprite_Car_SIDE[n]);
  }
  if (TR_CAR) TR_CAR->set_sprite(items->Sprite_Car_TR[n]);
  if (TL_CAR) TL_CAR->set_sprite(items->Sprite_Car_TL[n]);
  if (BR_CAR) BR_CAR->set_sprite(items->Sprite_Car_BR[n]);
  if (BL_CAR) BL_CAR->set_sprite(items->Sprite_Car_BL[n]);
  Now_Car = car;
}

}  // namespace lobby
