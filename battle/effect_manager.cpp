/*
 * Plays numbered sound clips and spawns the system popups. The sound handlers of the four
 * component classes end in play_listed_clip, which checks the preference, the number and the
 * AudioSource in that order. Popup calls pass through show_listed when a number picks the
 * template, or go straight to show when there is one template; tell then hands the new popup its
 * data. Bad numbers and missing templates end in a log warning and a null result, so callers must
 * be ready for null. The lists are filled by settings, and on_create claims the static instance
 * through which other code can reach a player.
 */
#include "battle/effect_manager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/ui/ui_root.hpp"
#include "save/pref_keys.hpp"

namespace battle {

// One static Ref per class. The first three are claimed through take_instance, so an existing
// holder keeps its place; InGameEFManager assigns its own outright in on_create, so the newest
// copy takes over.
engine::Ref<EffectManager> EffectManager::instance;
engine::Ref<EffectManager_Gunfire> EffectManager_Gunfire::instance;
engine::Ref<EffectManager_Hit> EffectManager_Hit::instance;
engine::Ref<InGameEFManager> InGameEFManager::instance;

namespace {

// A list of 3 accepts 0, 1 and 2 and refuses -1 and 3; an empty list refuses every number. Callers
// must ask this before casting n to size_t, because a negative n would turn into a huge index.
template <class T>
bool in_list(const std::vector<T>& list, int n) {
  return n >= 0 && n < static_cast<int>(list.size());
}

// Sends a message the popup must answer; a popup without the receiver is a broken
// template, which the required send reports.
void tell(engine::Object* popup, engine::Name message, const engine::Arg& arg) {
  // A null popup is skipped here, so the operations can pass on the result of show or show_listed
  // without testing it first.
  if (popup) engine::send(*popup, message, arg, engine::Receiver::Required);
}

}  // namespace

// The list name is used only in the warning text, so it should be the same string as the settings
// key; the log then points straight at the entry to correct.
void play_listed_clip(engine::Component& player, const std::vector<std::string>& list,
                      std::string_view list_name, int n) {
  // Tested before the number, so with effects off even a bad number stays silent. The preference
  // is read at each call, so a change counts from the next sound on.
  if (engine::prefs_of(player.world()).get_int(save::keys::effectoff) != 0) return;
  // Logged at each bad call, unlike the popup warnings, which warn_once holds back after the
  // first.
  if (!in_list(list, n)) {
    engine::log().warning(player.object().path() + ": no clip " + std::to_string(n) + " in " +
                          std::string(list_name));
    return;
  }
  // Looked up at each call instead of being kept, so no pointer to the source has to be maintained
  // here.
  auto* source = player.object().get<engine::AudioSource>();
  if (!source) {
    engine::log().warning(player.object().path() + ": a sound player needs an AudioSource");
    return;
  }
  source->play_one_shot(list[static_cast<std::size_t>(n)]);
}

// The strings are the names that by-name senders use. A method can be renamed freely, but its
// string has to stay as the senders know it.
void EffectManager::declare(engine::TypeBuilder<EffectManager>& t) {
  t.on("AudioPlay", &EffectManager::AudioPlay);
  t.on("AudioPlay_Click", &EffectManager::AudioPlay_Click);
  t.on("AudioPlay_Success", &EffectManager::AudioPlay_Success);
  t.on("AudioPlay_Break", &EffectManager::AudioPlay_Break);
}

// Whether an entry is one name or a list follows from the field's type, and that decides the route
// of its operation: a string goes to show, a vector to show_listed with a number.
void EffectManager::settings(engine::Settings& s) {
  s.clip("AudioSound_", AudioSound_);
  s.clip("SFX_Click", SFX_Click);
  s.clip("SFX_Success", SFX_Success);
  s.clip("SFX_Break", SFX_Break);
  s.template_name("System_Lvup", System_Lvup);
  s.template_name("System_Warning", System_Warning);
  s.template_name("System_Victory", System_Victory);
  s.template_name("System_Fail", System_Fail);
  s.template_name("SystemMessageOb", SystemMessageOb);
  s.template_name("SystemMessageOb_wave", SystemMessageOb_wave);
  s.template_name("SystemMessageOb_Gem", SystemMessageOb_Gem);
  s.template_name("System_GetGem_Msg", System_GetGem_Msg);
  s.template_name("System_GetMaterial", System_GetMaterial);
  s.template_name("System_GetTurret", System_GetTurret);
  s.template_name("System_GetTurret_Inbattle", System_GetTurret_Inbattle);
  s.template_name("System_GetTurret_Piece", System_GetTurret_Piece);
  s.template_name("System_GetTurret_Draw", System_GetTurret_Draw);
  s.template_name("System_GetTurret_Draw_10x", System_GetTurret_Draw_10x);
  s.template_name("System_GetRunes", System_GetRunes);
  s.template_name("System_GetMaterial_One", System_GetMaterial_One);
  s.template_name("System_GetMaterial_10x", System_GetMaterial_10x);
  s.template_name("Sys_GOAL_PACK", Sys_GOAL_PACK);
  s.template_name("Sys_SHOP_PACK", Sys_SHOP_PACK);
  s.template_name("System_TutoOb", System_TutoOb);
}

// Only the copy that wins the claim is made persistent. A losing copy must not be, since its
// object is on its way out.
void EffectManager::on_create() {
  if (engine::take_instance(*this, instance)) world().make_persistent(object());
}

void EffectManager::AudioPlay(int n) { play_listed_clip(*this, AudioSound_, "AudioSound_", n); }
void EffectManager::AudioPlay_Click(int n) { play_listed_clip(*this, SFX_Click, "SFX_Click", n); }
void EffectManager::AudioPlay_Success(int n) {
  play_listed_clip(*this, SFX_Success, "SFX_Success", n);
}
void EffectManager::AudioPlay_Break(int n) { play_listed_clip(*this, SFX_Break, "SFX_Break", n); }

// Both failures warn and return null before anything is spawned. The name is tested before the UI
// root, so a missing template is reported as such even in a scene without UI.
engine::Object* EffectManager::show(std::string_view operation,
                                    const std::string& template_name) {
  if (template_name.empty()) {
    warn_once(operation, "no template for ");
    return nullptr;
  }
  // Asked for at each call because this object outlives its scene; a kept pointer could belong to
  // a scene that is gone.
  engine::UIRoot* root = engine::UIRoot::current(world());
  if (!root) {
    warn_once(operation, "no UI in this scene to show ");
    return nullptr;
  }
  return &world().spawn(template_name, &root->object());
}

// Checks the number, then leaves the rest to show, so a list entry that is itself empty is still
// caught there. With two templates, n = 2 gives null and the warning "no template 2 for" plus the
// operation.
engine::Object* EffectManager::show_listed(std::string_view operation,
                                           const std::vector<std::string>& list, int n) {
  if (!in_list(list, n)) {
    warn_once(operation, "no template " + std::to_string(n) + " for ");
    return nullptr;
  }
  return show(operation, list[static_cast<std::size_t>(n)]);
}

// The whole line is the key, not the operation alone: SystemMessage with the bad colours 5 and 6
// logs two lines, and repeating either logs nothing. The set lives as long as this component, so a
// warning does not return with a new scene.
void EffectManager::warn_once(std::string_view operation, const std::string& why) {
  const std::string line = "EffectManager: " + why + std::string(operation);
  // insert reports true in second only when the line was not yet in the set.
  if (m_warned.insert(line).second) engine::log().warning(line);
}

// The colour picks a whole template and is not sent to the popup, so adding a colour means adding
// a template to the list.
engine::Object* EffectManager::SystemMessage(const std::string& text, int colour) {
  engine::Object* popup = show_listed("SystemMessage", SystemMessageOb, colour);
  tell(popup, "SetLabelMessage", text);
  return popup;
}

// Uses the same message name as SystemMessage, so the templates of both lists need a receiver for
// "SetLabelMessage".
engine::Object* EffectManager::SystemMessage_Gem(const std::string& text, int colour) {
  engine::Object* popup = show_listed("SystemMessage_Gem", SystemMessageOb_Gem, colour);
  tell(popup, "SetLabelMessage", text);
  return popup;
}

engine::Object* EffectManager::SystemMessage_GetGem_Msg(int n) {
  engine::Object* popup = show("SystemMessage_GetGem_Msg", System_GetGem_Msg);
  tell(popup, "SetUI_GetGem", n);
  return popup;
}

engine::Object* EffectManager::SystemMessage_Wave(const std::string& text) {
  engine::Object* popup = show("SystemMessage_Wave", SystemMessageOb_wave);
  tell(popup, "SetLabelMessage", text);
  return popup;
}

// "GetNum_" is shared by several popups with different arguments: a single int here, a list of two
// for turret pieces and for the one-material popup. A template's receiver has to take the form its
// own operation sends.
engine::Object* EffectManager::SystemMessage_LVUP(int level) {
  engine::Object* popup = show("SystemMessage_LVUP", System_Lvup);
  tell(popup, "GetNum_", level);
  return popup;
}

engine::Object* EffectManager::SystemMessage_GET_TURRET(int key) {
  engine::Object* popup = show("SystemMessage_GET_TURRET", System_GetTurret);
  tell(popup, "GetNum_", key);
  return popup;
}

engine::Object* EffectManager::SystemMessage_GET_TURRET_InBattle(int key) {
  engine::Object* popup = show("SystemMessage_GET_TURRET_InBattle", System_GetTurret_Inbattle);
  tell(popup, "GetNum_", key);
  return popup;
}

// One message carries one argument, so the two values travel as a list with the key first: key 12
// and count 3 arrive as {12, 3}.
engine::Object* EffectManager::SystemMessage_GET_TURRET_PIECE(int key, int count) {
  engine::Object* popup = show("SystemMessage_GET_TURRET_PIECE", System_GetTurret_Piece);
  tell(popup, "GetNum_", std::vector<int>{key, count});
  return popup;
}

engine::Object* EffectManager::SystemMessage_GET_TURRET_DRAW(int key) {
  engine::Object* popup = show("SystemMessage_GET_TURRET_DRAW", System_GetTurret_Draw);
  tell(popup, "SetUI_Turret", key);
  return popup;
}

// The list goes to the popup at whatever length it has; ten entries are not enforced here.
engine::Object* EffectManager::SystemMessage_GET_TURRET_DRAW_10X(const std::vector<int>& keys) {
  engine::Object* popup = show("SystemMessage_GET_TURRET_DRAW_10X", System_GetTurret_Draw_10x);
  tell(popup, "SetTurret_10x", keys);
  return popup;
}

// The two numbers play different parts: kind chooses the template and is checked against the list,
// while index is passed on unchecked. With a bad kind nothing is spawned and index goes nowhere.
engine::Object* EffectManager::SystemMessage_GET_Runes(int kind, int index) {
  engine::Object* popup = show_listed("SystemMessage_GET_Runes", System_GetRunes, kind);
  tell(popup, "GetNum_", index);
  return popup;
}

// No message follows, so the chosen template must already hold everything it shows.
engine::Object* EffectManager::SystemMessage_GET_GOAL_PACK(int k) {
  return show_listed("SystemMessage_GET_GOAL_PACK", Sys_GOAL_PACK, k);
}

engine::Object* EffectManager::SystemMessage_Warning() {
  return show("SystemMessage_Warning", System_Warning);
}
engine::Object* EffectManager::SystemMessage_Victory() {
  return show("SystemMessage_Victory", System_Victory);
}
engine::Object* EffectManager::SystemMessage_Fail() {
  return show("SystemMessage_Fail", System_Fail);
}

// Same pair as in SystemMessage_GetMat_Full_One, but under another message name, so the two
// templates cannot be swapped without changing their receivers.
engine::Object* EffectManager::SystemMessage_GetMaterial(int index, int count) {
  engine::Object* popup = show("SystemMessage_GetMaterial", System_GetMaterial);
  tell(popup, "SetUI_GetMat", std::vector<int>{index, count});
  return popup;
}

engine::Object* EffectManager::SystemMessage_GetMat_Full_One(int index, int count) {
  engine::Object* popup = show("SystemMessage_GetMat_Full_One", System_GetMaterial_One);
  tell(popup, "GetNum_", std::vector<int>{index, count});
  return popup;
}

// The two lists go out as separate messages, indices before counts, so the popup has no counts yet
// when it handles the first. Their lengths are not compared here; the caller has to keep them
// matched entry by entry.
engine::Object* EffectManager::SystemMessage_GetMat_Full_10x(const std::vector<int>& indices,
                                                             const std::vector<int>& counts) {
  engine::Object* popup = show("SystemMessage_GetMat_Full_10x", System_GetMaterial_10x);
  tell(popup, "GETDATA_INDEX_", indices);
  tell(popup, "GETDATA_NUMB", counts);
  return popup;
}

engine::Object* EffectManager::SystemMessage_Tuto_View(int k) {
  return show_listed("SystemMessage_Tuto_View", System_TutoOb, k);
}

void EffectManager_Gunfire::settings(engine::Settings& s) {
  s.clip("AudioSound", AudioSound, {"Turret.TR_GUNFIRE_INDEX"});
}
// The same claim as EffectManager's, but on this class's own static instance, so the players do
// not compete with each other.
void EffectManager_Gunfire::on_create() {
  if (engine::take_instance(*this, instance)) world().make_persistent(object());
}
void EffectManager_Gunfire::AudioPlay(int n) {
  play_listed_clip(*this, AudioSound, "AudioSound", n);
}

void EffectManager_Hit::settings(engine::Settings& s) { s.clip("AudioSound", AudioSound); }
void EffectManager_Hit::on_create() {
  if (engine::take_instance(*this, instance)) world().make_persistent(object());
}
void EffectManager_Hit::AudioPlay(int n) { play_listed_clip(*this, AudioSound, "AudioSound", n); }

void InGameEFManager::settings(engine::Settings& s) { s.clip("SFX_EF", SFX_EF); }
// Answers to "PlaySfx", not "AudioPlay", so a sender written for the other players does not reach
// this one.
void InGameEFManager::PlaySfx(int n) { play_listed_clip(*this, SFX_EF, "SFX_EF", n); }

}  // namespace battle
