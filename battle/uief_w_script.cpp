/*
 * Spawns and triggers the scene's short UI effects, either through direct calls or through the
 * message names bound in declare. Reward requests all end in make_token, which converts the UI
 * point to a world position, moves the shared POS_EFFECT holder there, spawns a pooled token under
 * it and hands the token over to POS_UP. Field rewards reach it through world_to_ui, tap rewards
 * through the pointer position. Upgrade effects set one shared animator trigger, and boss banners
 * run as timed routines. List entries are picked through the bounds-checked listed helpers, so a
 * bad number ends in a null result instead of a read outside the list.
 */
#include "battle/uief_w_script.hpp"

#include "battle/reward_tokens.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_root.hpp"

namespace battle {

engine::Ref<UIEF_W_Script> UIEF_W_Script::instance;

namespace {

// The static local builds the name once, on the first call, and later calls reuse it.
engine::Name upgrade_trigger() {
  static const engine::Name name("UPGRADE");
  return name;
}

// Gives nullptr both for an index outside the list and for an entry whose reference is empty, so
// callers need a single test. With three entries, 0 to 2 are looked up while -1 and 3 give
// nullptr.
template <class T>
T* listed(const std::vector<engine::Ref<T>>& list, int n) {
  return n >= 0 && n < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(n)].get()
                                                     : nullptr;
}

// Points into the settings list itself, so the result must not be kept across a change to that
// list. An entry that exists but is an empty string still gives a non-null pointer; callers have
// to check for that separately.
const std::string* listed(const std::vector<std::string>& list, int n) {
  return n >= 0 && n < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(n)] : nullptr;
}

}  // namespace

void UIEF_W_Script::declare(engine::TypeBuilder<UIEF_W_Script>& t) {
  t.on("View_Boss_Out", &UIEF_W_Script::View_Boss_Out);
  t.on("View_Boss_Clear", &UIEF_W_Script::View_Boss_Clear);
  t.on("View_Boss_Fail", &UIEF_W_Script::View_Boss_Fail);
  // These two names go to void wrappers, because Make_UI_Effect and Make_UI_Get_Item return the
  // token and the latter takes three arguments.
  t.on("Make_UI_Effect", &UIEF_W_Script::make_effect);
  t.on("Make_UI_Get_Item", &UIEF_W_Script::make_token_list);
  t.on("LV_EF_TURRET", &UIEF_W_Script::LV_EF_TURRET);
  t.on("PLUS_EF_TURRET", &UIEF_W_Script::PLUS_EF_TURRET);
  t.on("LV_EF_UPGRADE_GOLD", &UIEF_W_Script::LV_EF_UPGRADE_GOLD);
  t.on("LV_EF_UPGRADE_REDGEM", &UIEF_W_Script::LV_EF_UPGRADE_REDGEM);
  t.on("LV_EF_UPGRADE_GEM", &UIEF_W_Script::LV_EF_UPGRADE_GEM);
  t.on("LV_EF_UPGRADE_PUPPLE", &UIEF_W_Script::LV_EF_UPGRADE_PUPPLE);
  t.on("LV_EF_UPGRADE_SKILL", &UIEF_W_Script::LV_EF_UPGRADE_SKILL);
  t.on("LV_EF_UPGRADE_CRAFT_MATERIAL", &UIEF_W_Script::LV_EF_UPGRADE_CRAFT_MATERIAL);
  t.on("Make_EF_BATTLECAR", &UIEF_W_Script::Make_EF_BATTLECAR);
  t.on("UNLOCK_EF", &UIEF_W_Script::UNLOCK_EF);
}

void UIEF_W_Script::settings(engine::Settings& s) {
  s.ref("POS_UP", POS_UP);
  s.ref("POS_EFFECT", POS_EFFECT);
  s.template_name("UI_EFFECT", UI_EFFECT);
  s.template_name("UI_ITEMS", UI_ITEMS);
  s.template_name("UI_GOLD", UI_GOLD);
  s.template_name("UI_GEM", UI_GEM);
  s.template_name("UI_REDGEM", UI_REDGEM);
  s.template_name("UI_MAT", UI_MAT);
  s.ref("LVUP_TURRET", LVUP_TURRET);
  s.ref("PLUS_TURRET", PLUS_TURRET);
  s.ref("LVUP_UPGRADE_GOLD", LVUP_UPGRADE_GOLD);
  s.ref("LVUP_UPGRADE_REDGEM", LVUP_UPGRADE_REDGEM);
  s.ref("LVUP_UPGRADE_GEM", LVUP_UPGRADE_GEM);
  s.ref("LVUP_UPGRADE_PUPPLE", LVUP_UPGRADE_PUPPLE);
  s.ref("LVUP_UPGRADE_SKILL", LVUP_UPGRADE_SKILL);
  s.ref("LVUP_UPGRADE_CRAFT_MATERIAL", LVUP_UPGRADE_CRAFT_MATERIAL);
  s.template_name("UI_SPRITE_EF", UI_SPRITE_EF);
  s.ref("UI_VIEW_BOSS", UI_VIEW_BOSS);
  s.ref("POS_EF_BATTLECAR", POS_EF_BATTLECAR);
  s.template_name("FX_EF_BATTLECAR", FX_EF_BATTLECAR);
  s.template_name("FX_EF_SELECT_TR", FX_EF_SELECT_TR);
  s.ref("UI_UNLOCK_EF", UI_UNLOCK_EF);
  s.ref("Wallet", Wallet);
}

void UIEF_W_Script::on_create() {
  instance = this;
  for (const auto& banner : UI_VIEW_BOSS) {
    if (banner) banner->set_active(false);
  }
}

void UIEF_W_Script::View_Boss_Out() {
  view_banner(0);
}
void UIEF_W_Script::View_Boss_Clear() {
  view_banner(1);
}
void UIEF_W_Script::View_Boss_Fail() {
  view_banner(2);
}

void UIEF_W_Script::view_banner(int n) {
  // Checked before the routine starts, so an unset banner leaves a warning and no idle wait.
  if (!listed(UI_VIEW_BOSS, n)) {
    engine::log().warning("UIEF_W_Script: no boss banner " + std::to_string(n));
    return;
  }
  start_routine(banner(n));
}

engine::Routine UIEF_W_Script::banner(int n) {
  if (engine::Object* b = listed(UI_VIEW_BOSS, n)) b->set_active(true);
  co_await engine::seconds(kBannerSeconds);
  // Looked up afresh after the wait: the banner may have gone in the meantime, and a pointer kept
  // from before would dangle.
  if (engine::Object* b = listed(UI_VIEW_BOSS, n)) b->set_active(false);
}

// Keeps one entry per name and searches the world again when the remembered object is gone or
// inactive. A failed search is stored too, as an empty reference, and is retried on the next call.
// The entry keeps the name pointer and not a copy, so the text must outlive this component.
engine::Object* UIEF_W_Script::target(const char* name) {
  for (Target& t : m_targets) {
    // Compares the characters, since equal names may come from different pointers.
    if (std::string_view(t.name) != name) continue;
    if (!t.object || !t.object->active()) t.object = world().find(name);
    return t.object.get();
  }
  m_targets.push_back({name, world().find(name)});
  return m_targets.back().object.get();
}

// With the 720 x 1280 canvas, a point seen at canvas (540, 640) comes out as (180, 0). The world z
// passes through unchanged and make_token later uses it as the holder's z.
engine::Vec3 UIEF_W_Script::world_to_ui(engine::Vec3 world_point) const {
  // Screen pixels have their origin at the bottom left; the canvas is the screen at
  // the 720 x 1280 reference size, so the two steps of the conversion meet in the
  // canvas's centred frame.
  const engine::Vec2 canvas = engine::main_view_of(world()).world_to_canvas(world_point);
  const engine::Vec2 ui = engine::canvas_to_centred(canvas);
  return {ui.x, ui.y, world_point.z};
}

// Returns nullptr with a warning when the template name or POS_EFFECT is unset; nothing has been
// moved or spawned by then. The order of the later steps matters: holder placed, token spawned,
// flight set up, value sent, parent changed.
engine::Object* UIEF_W_Script::make_token(const std::string& template_name, engine::Vec3 ui_point,
                                          const char* message, int value) {
  if (template_name.empty()) {
    engine::log().warning("UIEF_W_Script: no token template");
    return nullptr;
  }
  engine::Object* holder = POS_EFFECT.get();
  if (!holder) {
    engine::log().warning("UIEF_W_Script: no POS_EFFECT to start a token from");
    return nullptr;
  }
  const engine::UIRoot* root = engine::UIRoot::of(*holder);
  // Without a UI root above the holder there is no canvas to convert through, so the UI
  // coordinates serve directly as world coordinates.
  const engine::Vec3 start =
      root ? root->canvas_to_world(engine::centred_to_canvas({ui_point.x, ui_point.y}))
           : engine::Vec3{ui_point.x, ui_point.y, 0};
  holder->set_world_position({start.x, start.y, ui_point.z});
  engine::Object& token = spawn_pooled(world(), template_name, holder->world_position(), holder);
  // Position and scale are relative to the holder, so this puts the token exactly on it at normal
  // size, whatever values the pooled object came with.
  token.transform().position = {};
  token.transform().scale = {1, 1, 1};
  for (const auto& c : token.components()) {
    if (auto* flight = dynamic_cast<FlyingToken*>(c.get())) {
      // The wallet and the destination are set before the value message goes out.
      flight->Wallet = Wallet;
      flight->fly_to(target(flight->target_name()));
    }
  }
  // A null message means no value is sent, as for Make_UI_Effect.
  if (message) engine::send(token, message, value, engine::Receiver::Required);
  // The holder is shared by all tokens and moves with the next request. Leaving it now, with the
  // world placement kept, stops that move from dragging along a token already in flight.
  if (POS_UP) token.set_parent(POS_UP.get(), true);
  return &token;
}

engine::Object* UIEF_W_Script::Make_Gold_UI(float x, float y, float z, int amount) {
  return make_token(UI_GOLD, world_to_ui({x, y, z}), "SET_GOLD_NUM", amount);
}
engine::Object* UIEF_W_Script::Make_Gem_UI(float x, float y, float z, int amount) {
  return make_token(UI_GEM, world_to_ui({x, y, z}), "SET_GEM_NUM", amount);
}
engine::Object* UIEF_W_Script::Make_Redgem_UI(float x, float y, float z, int amount) {
  return make_token(UI_REDGEM, world_to_ui({x, y, z}), "SET_REDGEM_NUM", amount);
}
engine::Object* UIEF_W_Script::Make_Mat_UI(float x, float y, float z, int material) {
  return make_token(UI_MAT, world_to_ui({x, y, z}), "SET_MAT_INDEX", material);
}

// The type picks both the template and the message. Type 1 with count 5 sends SET_GEM_NUM 5; type
// 3 with index 7 and count 2 sends SET_MAT_INDEX 7, and the count goes unused.
engine::Object* UIEF_W_Script::Make_UI_Get_Item(int type, int index, int count) {
  const std::string* name = listed(UI_ITEMS, type);
  if (!name) {
    engine::log().warning("UIEF_W_Script: no UI_ITEMS entry " + std::to_string(type));
    return nullptr;
  }
  const engine::Vec2 tap = engine::canvas_to_centred(world().input().pointer_position());
  static const char* const messages[] = {"SET_GOLD_NUM", "SET_GEM_NUM", "SET_REDGEM_NUM",
                                         "SET_MAT_INDEX"};
  // UI_ITEMS may hold more than four entries; those from 4 on spawn without a message.
  const char* message = type >= 0 && type < 4 ? messages[type] : nullptr;
  return make_token(*name, {tap.x, tap.y, 0}, message, type == 3 ? index : count);
}

void UIEF_W_Script::make_token_list(std::vector<int> type_index_count) {
  // The size is tested before the three reads below. A list of [0, 0, 50] asks for a gold token of
  // 50.
  if (type_index_count.size() != 3) {
    engine::log().error("UIEF_W_Script: Make_UI_Get_Item takes [type, index, count]");
    return;
  }
  Make_UI_Get_Item(type_index_count[0], type_index_count[1], type_index_count[2]);
}

engine::Object* UIEF_W_Script::Make_UI_Effect(int n) {
  const std::string* name = listed(UI_EFFECT, n);
  if (!name) {
    engine::log().warning("UIEF_W_Script: no UI_EFFECT entry " + std::to_string(n));
    return nullptr;
  }
  const engine::Vec2 tap = engine::canvas_to_centred(world().input().pointer_position());
  return make_token(*name, {tap.x, tap.y, 0}, nullptr, 0);
}

void UIEF_W_Script::make_effect(int n) {
  Make_UI_Effect(n);
}

void UIEF_W_Script::LV_EF_TURRET() {
  if (LVUP_TURRET) LVUP_TURRET->set_trigger(upgrade_trigger());
}
void UIEF_W_Script::PLUS_EF_TURRET() {
  if (PLUS_TURRET) PLUS_TURRET->set_trigger(upgrade_trigger());
}

// The list name serves the warning alone. An index outside the list and an unset animator both end
// there.
void UIEF_W_Script::upgrade(std::vector<engine::Ref<engine::Animator>>& row_list, const char* list,
                            int row) {
  if (engine::Animator* a = listed(row_list, row)) {
    a->set_trigger(upgrade_trigger());
  } else {
    engine::log().warning(std::string("UIEF_W_Script: no row ") + std::to_string(row) + " in " +
                          list);
  }
}

void UIEF_W_Script::LV_EF_UPGRADE_GOLD(int row) {
  upgrade(LVUP_UPGRADE_GOLD, "LVUP_UPGRADE_GOLD", row);
}
void UIEF_W_Script::LV_EF_UPGRADE_REDGEM(int row) {
  upgrade(LVUP_UPGRADE_REDGEM, "LVUP_UPGRADE_REDGEM", row);
}
void UIEF_W_Script::LV_EF_UPGRADE_GEM(int row) {
  upgrade(LVUP_UPGRADE_GEM, "LVUP_UPGRADE_GEM", row);
}
void UIEF_W_Script::LV_EF_UPGRADE_PUPPLE(int row) {
  upgrade(LVUP_UPGRADE_PUPPLE, "LVUP_UPGRADE_PUPPLE", row);
}
void UIEF_W_Script::LV_EF_UPGRADE_SKILL(int row) {
  upgrade(LVUP_UPGRADE_SKILL, "LVUP_UPGRADE_SKILL", row);
}
void UIEF_W_Script::LV_EF_UPGRADE_CRAFT_MATERIAL(int row) {
  upgrade(LVUP_UPGRADE_CRAFT_MATERIAL, "LVUP_UPGRADE_CRAFT_MATERIAL", row);
}

void UIEF_W_Script::Make_EF_BATTLECAR() {
  // An unset template or place means no effect, without a warning.
  if (FX_EF_BATTLECAR.empty() || !POS_EF_BATTLECAR) return;
  spawn_pooled(world(), FX_EF_BATTLECAR, POS_EF_BATTLECAR->world_position(),
               POS_EF_BATTLECAR.get());
}

// Spawned without a parent, so the effect does not follow the turret or the tile afterwards.
engine::Object* UIEF_W_Script::Make_EF_Select_Turret(engine::Vec3 world_position) {
  if (FX_EF_SELECT_TR.empty()) return nullptr;
  return &spawn_pooled(world(), FX_EF_SELECT_TR, world_position, nullptr);
}

engine::Object* UIEF_W_Script::Make_Sprite_EF(int n, engine::Vec3 world_position) {
  const std::string* name = listed(UI_SPRITE_EF, n);
  // An entry left blank in the settings counts as missing, because there would be no template to
  // spawn.
  if (!name || name->empty()) {
    engine::log().warning("UIEF_W_Script: no UI_SPRITE_EF entry " + std::to_string(n));
    return nullptr;
  }
  return &spawn_pooled(world(), *name, world_position, nullptr);
}

// A number without an effect is ignored silently. The effect is left active here; nothing in this
// method hides it again.
void UIEF_W_Script::UNLOCK_EF(int n) {
  engine::Object* effect = listed(UI_UNLOCK_EF, n);
  if (!effect) return;
  // Shown again from the start when it is still showing.
  effect->set_active(false);
  effect->set_active(true);
}

}  // namespace battle
