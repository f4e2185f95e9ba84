#pragma once
// The consent screen of the boot chain: players whose device language belongs to
// the European Union are asked once; everyone else passes through after 0.2 s.
// The next scene is the comic tutorial until it has been seen.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace Tavix {

class GDPR_Script final : public engine::Component {
  BRIM_COMPONENT(GDPR_Script)
 public:
  static void declare(engine::TypeBuilder<GDPR_Script>& t) {
    t.on("toaccept", &GDPR_Script::toaccept);
    t.on("toaccept_end", &GDPR_Script::toaccept_end);
    t.on("topolicy", &GDPR_Script::topolicy);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_first_frame() override;

  void Check_GDPR();
  void toaccept();
  void toaccept_end();
  // The policy page is not opened from here.
  void topolicy() {}

  // True for the 22 device language names that are asked for consent.
  static bool asks_consent(const std::string& language_name);

  bool TestMode = false;
  std::string NextScene_Tuto;
  std::string NextScene_Next;
  engine::Ref<engine::Object> UI_NONE;
  std::string string_policy;

  std::string NextScene;
  bool this_gdpr = false;
  std::string get_Lan;

 private:
  engine::Routine Pass_Through();
};

}  // namespace Tavix
