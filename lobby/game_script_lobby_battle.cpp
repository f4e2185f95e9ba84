// GameScript_Lobby's battle side beyond the shared board controls: field taps, camera
// zoom, the range preview and the start scores; and the car skin.

#include "lobby/game_script_lobby.hpp"
#include "lobby/ref_lists.hpp"

#include <algorithm>
#include <string>

#include "battle/effect_manager.hpp"
#include "battle/item_manager.hpp"
#include "battle/list_access.hpp"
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

using battle::at_or_zero;

constexpr int kZoomLevels = 3;
constexpr int kClickSound = 0;
// Leaderboards reported at the start: total damage per second, player level, returns.
constexpr int kDpsBoard = 3;
constexpr int kLevelBoard = 4;
constexpr int kReturnBoard = 5;

const engine::Name kSelectTurret{"Select_Turret"};
const engine::Name kClickChest{"Click_Chest"};
const char* const kCamBools[kZoomLevels] = {"OPEN", "OPEN2", "OPEN3"};

constexpr engine::Color kOnGreen = engine::Color::rgb(0x5cff6a);

}  // namespace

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
