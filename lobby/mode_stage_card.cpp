/*
 * Builds the stage lists of the two side modes and keeps each card's entry button in step with the
 * lobby. Mode_Card_List spawns a card per table row and sends it its stage; the card reads its
 * row, fills texts and sprites, and afterwards rechecks just the button on a timer. Whether a
 * stage is open and a ticket is held is asked of GameScript_Lobby at each check. Mode_Card_Jump
 * finds cards by the object name the list gave them, so both must form that name alike.
 */
#include "lobby/mode_stage_card.hpp"

#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/scroll_view.hpp"
#include "lobby/button_message.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/mode_names.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

constexpr float kDimmedAlpha = 0.3f;

const tables::DataTableManager* tables_now() { return tables::DataTableManager::Instance.get(); }

void show(engine::Ref<engine::Object>& object, bool on) {
  if (object) object->set_active(on);
}

void paint(engine::Ref<engine::SpriteWidget>& sprite, const std::string& name) {
  if (sprite) sprite->set_sprite(name);
}

// The frames take the colour and keep their own alpha.
void tint(std::vector<engine::Ref<engine::SpriteWidget>>& sprites, engine::Color colour) {
  for (auto& sprite : sprites) {
    if (sprite) sprite->set_color(colour.with_alpha(sprite->alpha()));
  }
}

void paint(std::vector<engine::Ref<engine::SpriteWidget>>& sprites, const std::string& name) {
  for (auto& sprite : sprites) paint(sprite, name);
}

}  // namespace

void Mode_Stage_Card::settings(engine::Settings& s) {
  s.field("stage", stage);
  s.field("Time_Repeat", Time_Repeat);
  s.ref("BTN_ENTER", BTN_ENTER);
  s.ref("Sprite_EnterBtn", Sprite_EnterBtn);
  s.ref("Collider_EnterBtn", Collider_EnterBtn);
  s.ref("BTN_WAIT", BTN_WAIT);
  s.ref("BTN_LOCKED", BTN_LOCKED);
  s.ref("Label_WaitTime", Label_WaitTime);
  s.ref("Label_Stage", Label_Stage);
  s.ref("Label_Lv", Label_Lv);
  s.ref("Sprite_Boss", Sprite_Boss);
  s.ref("Sprite_Map", Sprite_Map);
  s.ref("Sprite_Material", Sprite_Material);
  s.ref("Sprite_Flame_Mat", Sprite_Flame_Mat);
}

// A ticket gained or spent shows on the button within about Time_Repeat seconds. Only the button
// is refreshed here; texts and sprites wait for the next SetUI.
void Mode_Stage_Card::on_frame() {
  Stream_Time += world().time().delta();
  if (Stream_Time >= Time_Repeat) {
    Stream_Time = 0;
    SetUI_CheckBtn();
  }
}

void Mode_Stage_Card::Set_Stage(int n) {
  stage = n;
  SetUI();
}

void Mode_Stage_Card::SetUI() {
  // The result is kept so that the timed check needs no table lookup. Without a row the old texts
  // and sprites stay as they were, and the check below locks the card.
  m_has_row = read_row();
  if (m_has_row) {
    const tables::DataTableManager* tables = tables_now();
    stage_string = (tables ? tables->GetLanguageData(name_text()) : std::string()) + std::to_string(stage);
    if (Label_Stage) Label_Stage->set_text(stage_string);
    if (Label_Lv) {
      Label_Lv->set_text("LV." + std::to_string(enemy_lv));
      Label_Lv->object().set_active(false);
    }
    paint(Sprite_Boss, boss_sprite());
    paint(Sprite_Map, "MAP_" + std::to_string(map_index));
    paint(Sprite_Material, "m_" + std::to_string(drop_mat_index));
    tint(Sprite_Flame_Mat, rules::DataBaseScript::Get_Color_Material(drop_mat_index));
    show_extra();
  }
  SetUI_CheckBtn();
}

void Mode_Stage_Card::SetUI_CheckBtn() {
  GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  // The lobby instance is global and may belong to another world than this card; its answers count
  // only when both are in the same one.
  const bool in_world = lobby && &lobby->world() == &world();
  // The order matters: the lobby pointer is used only after in_world has proved it non-null. A
  // missing row, a missing lobby and a closed stage all end in the same locked look.
  if (!m_has_row || !in_world || !lobby->Mode_Stage_Open(mode(), stage)) {
    show(BTN_WAIT, false);
    show(BTN_ENTER, false);
    show(BTN_LOCKED, true);
    return;
  }
  show(BTN_ENTER, true);
  if (BTN_ENTER) engine::send(*BTN_ENTER, "GetNumb_", stage);
  show(BTN_WAIT, false);
  show(BTN_LOCKED, false);
  // Without a ticket the card still counts as open: the button stays visible but dimmed, and its
  // disabled collider keeps it from being pressed.
  const bool ticket = lobby->Mode_Has_Ticket(mode());
  if (Sprite_EnterBtn) Sprite_EnterBtn->set_alpha(ticket ? 1.f : kDimmedAlpha);
  if (Collider_EnterBtn) Collider_EnterBtn->set_enabled(ticket);
}

// Reads the state back from the objects' own active flags instead of a stored value. Waiting is
// tested before Open, and a card with neither button on, or with both references unset, counts as
// Locked.
Mode_Stage_Card::State Mode_Stage_Card::shown_state() const {
  if (BTN_WAIT && BTN_WAIT->active_self()) return State::Waiting;
  if (BTN_ENTER && BTN_ENTER->active_self()) return State::Open;
  return State::Locked;
}

int Btn_Defense::mode() const { return kModeDefense; }

bool Btn_Defense::read_row() {
  const tables::DataTableManager* tables = tables_now();
  const tables::RefStage_DEF* row = tables ? tables->refStage_DEF.find(stage) : nullptr;
  // Members are written only after the row is found, so a failed read leaves the values of the
  // previous stage.
  if (!row) return false;
  drop_mat_index = row->STAGE_MAT_INDEX;
  enemy_index = row->STAGE_B3_INDEX;
  enemy_lv = row->STAGE_LV;
  map_index = row->STAGE_BG_MAP;
  return true;
}

void Btn_BossRaid::settings(engine::Settings& s) {
  // Binds the shared card fields; without this call the boss raid card would have no stage,
  // buttons or labels.
  Mode_Stage_Card::settings(s);
  s.ref("Label_Turret_No", Label_Turret_No);
  s.ref("Sprite_Drop_Turret", Sprite_Drop_Turret);
  s.ref("Sprite_Flame_Round_Turret", Sprite_Flame_Round_Turret);
  s.ref("Sprite_Flame_Bg_Turret", Sprite_Flame_Bg_Turret);
}

int Btn_BossRaid::mode() const { return kModeBossRaid; }

bool Btn_BossRaid::read_row() {
  const tables::DataTableManager* tables = tables_now();
  const tables::RefStage_BR* row = tables ? tables->refStage_BR.find(stage) : nullptr;
  if (!row) return false;
  drop_mat_index = row->STAGE_MAT_INDEX;
  drop_turret_index = row->STAGE_TRP_INDEX;
  const tables::RefTurret* turret = tables->refTurret.find(drop_turret_index);
  // A turret the table does not know is drawn in the colour of star 1, while its number still
  // appears in the sprite name and label.
  drop_turret_star = turret ? turret->TR_STAR : 1;
  enemy_index = row->STAGE_BOSS_INDEX;
  enemy_lv = row->STAGE_LV;
  map_index = row->STAGE_BG_MAP;
  return true;
}

void Btn_BossRaid::show_extra() {
  paint(Sprite_Drop_Turret, "t_" + std::to_string(drop_turret_index));
  const engine::Color colour = rules::DataBaseScript::Get_Color_Star(drop_turret_star);
  tint(Sprite_Flame_Round_Turret, colour);
  tint(Sprite_Flame_Bg_Turret, colour);
  if (Label_Turret_No) Label_Turret_No->set_text("no." + std::to_string(drop_turret_index));
}

void Mode_Card_List::settings(engine::Settings& s) {
  s.field("Mode", Mode);
  s.template_name("Card", Card);
  s.ref("Enter_Target", Enter_Target);
  s.field("Spacing", Spacing);
  s.field("Top", Top);
}

void Mode_Card_List::Make_Cards() {
  const tables::DataTableManager* tables = tables_now();
  // Returning before m_made is set lets a call that came too early, without tables or template, be
  // repeated later. Once set, further calls add no second set of cards, and an unknown mode is
  // logged only once.
  if (m_made || !tables || Card.empty()) return;
  m_made = true;
  // Collecting the keys first lets both tables, whose row types differ, share one spawning loop.
  // Cards appear in the order in which the table yields its keys.
  std::vector<int> stages;
  if (Mode == kModeDefense) {
    for (const auto& [key, row] : tables->refStage_DEF) stages.push_back(key);
  } else if (Mode == kModeBossRaid) {
    for (const auto& [key, row] : tables->refStage_BR) stages.push_back(key);
  } else {
    engine::log().error("Mode_Card_List: no mode " + std::to_string(Mode));
    return;
  }
  // Cards run downwards from Top: with a Top of 200 and a Spacing of 120 they stand at 200, 80 and
  // -40.
  float y = Top;
  for (const int stage : stages) {
    engine::Object& card = world().spawn(Card, &object());
    card.set_name("Card_" + std::to_string(stage));
    card.transform().position = {0, y, 0};
    Mode_Stage_Card* component = card.get<Btn_Defense>();
    if (!component) component = card.get<Btn_BossRaid>();
    if (component && component->BTN_ENTER) {
      if (auto* button = component->BTN_ENTER->get<BtnMsg>()) button->target = Enter_Target;
    }
    // Sent last, when the card has its name, place and button target; the message makes it draw
    // itself.
    engine::send(card, "Set_Stage", stage);
    y -= Spacing;
  }
}

void Mode_Card_Jump::settings(engine::Settings& s) {
  s.ref("Lists", Lists);
  s.field("Jump_Stage", Jump_Stage);
}

// Polls the lobby's tab and moves each list once per tab change. A hidden list is passed over and
// catches up when it becomes active, because its entry in m_applied still holds the older tab.
void Mode_Card_Jump::on_frame() {
  const GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  if (!lobby || &lobby->world() != &world()) return;
  const int tab = lobby->UI_STATE_MID_T_BATTLE_1;
  // New entries start at -1, meaning no tab applied yet; entries already there keep their value.
  m_applied.resize(Lists.size(), -1);
  for (std::size_t i = 0; i < Lists.size(); ++i) {
    engine::Object* list = Lists[i].get();
    if (!list || !list->active() || m_applied[i] == tab) continue;
    // A failed jump is not recorded, so it is tried again on the next frame until the list has its
    // cards and bounds.
    if (Jump(*list, tab)) m_applied[i] = tab;
  }
}

bool Mode_Card_Jump::Jump(engine::Object& list, int tab) {
  // A tab without an entry in Jump_Stage looks for stage 0. If no card has the wanted name, the
  // view stays at its reset position and the jump still counts as done.
  const bool known = tab >= 0 && tab < static_cast<int>(Jump_Stage.size());
  const int stage = known ? Jump_Stage[static_cast<std::size_t>(tab)] : 0;
  auto* view = list.get<engine::ScrollView>();
  engine::Object* content = view ? view->content() : nullptr;
  if (!content || content->children().empty() || !view->content_bounds()) return false;
  // The scroll that follows is relative, so it has to start from the reset position. With the
  // first card at 200 and the wanted one at -40, it moves by 240.
  view->reset_position();
  const engine::Object* wanted = content->find_path("Card_" + std::to_string(stage));
  const engine::Object* first = content->children().front().get();
  // The content moves up by the distance between the first card and the one wanted.
  if (wanted) view->scroll_by({0, first->transform().position.y - wanted->transform().position.y});
  return true;
}

}  // namespace lobby
