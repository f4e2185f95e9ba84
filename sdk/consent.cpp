/*
 * Decides at boot whether to wait for the player's consent or move on alone. on_create must fill
 * NextScene before Check_GDPR runs, because both ways out, Pass_Through and toaccept_end, load
 * that stored name. Once consent is asked, the messages drive the rest: toaccept saves the answer
 * and toaccept_end leaves the scene.
 */
#include "sdk/consent.hpp"

#include <array>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/pref_keys.hpp"

namespace Tavix {

void GDPR_Script::settings(engine::Settings& s) {
  s.field("TestMode", TestMode);
  s.scene("NextScene_Tuto", NextScene_Tuto);
  s.scene("NextScene_Next", NextScene_Next);
  s.ref("UI_NONE", UI_NONE);
  s.field("string_policy", string_policy);
}

bool GDPR_Script::asks_consent(const std::string& language_name) {
  static constexpr std::array<std::string_view, 22> names{
      "Greek",   "Dutch",     "Danish",  "German",         "Latvian",    "Romanian",
      "Letzebuergesch", "Lithuanian", "Bulgarian", "Swedish", "Spanish", "Slovak",
      "Slovenian", "Estonian", "Italian", "Czech", "SerboCroatian", "Portuguese",
      "Polish",  "French",    "Finnish", "Hungarian"};
  // The match is exact, including case: "German" is found, "german" is not.
  for (auto n : names) {
    if (n == language_name) return true;
  }
  return false;
}

void GDPR_Script::on_create() {
  NextScene = engine::prefs_of(world()).get_int(save::keys::TUTOEND) != 0 ? NextScene_Next : NextScene_Tuto;
}

void GDPR_Script::on_first_frame() { Check_GDPR(); }

void GDPR_Script::Check_GDPR() {
  bool ask;
  // Test mode comes before the saved answer, so the question appears on every run.
  if (TestMode) {
    ask = true;
  } else if (engine::prefs_of(world()).get_int(save::keys::GDPR) != 0) {
    ask = false;
  } else {
    auto* device = world().service<engine::Device>();
    // Without a device service the name is empty, matches nothing in the list, and the player
    // passes through.
    get_Lan = device ? device->language_name() : std::string();
    ask = asks_consent(get_Lan);
  }
  this_gdpr = ask;
  if (UI_NONE) UI_NONE->set_active(!ask);
  if (!ask) start_routine(Pass_Through());
}

engine::Routine GDPR_Script::Pass_Through() {
  co_await engine::seconds(0.2);
  world().load_scene(NextScene);
}

void GDPR_Script::toaccept() { engine::prefs_of(world()).set_int(save::keys::GDPR, 1); }

void GDPR_Script::toaccept_end() { world().load_scene(NextScene); }

}  // namespace Tavix
