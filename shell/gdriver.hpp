#pragma once
// The logo driver of "0_Logo": runs the event check, waits for the SDK login
// without limit, and moves on to the scene in NextScene. The back key starts the
// wait a second time (once); it never skips the login. Before the login wait it
// runs the start check (shell/start_check.hpp); when that fails it stays on the
// logo and shows the first problem instead of going on into a game that would
// fail later at a missing row.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/label.hpp"

namespace shell {

class GDriver final : public engine::Component {
  BRIM_COMPONENT(GDriver)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  engine::Routine NextGo(float wait);
  engine::Routine NextSceneGo();
  void ToX();
  // Stores the event numbers and the notice of the row whose APP_ID_ is APPID.
  void CheckEvent();

  std::string NextScene;
  std::string APPID;
  // The event table, one entry per row in each list (the rows of the table).
  std::vector<std::string> EVENT_APP_ID_;
  std::vector<std::string> EVENT_EVENT1;
  std::vector<std::string> EVENT_EVENT2;
  std::vector<std::string> EVENT_EVENT3;
  std::vector<std::string> EVENT_ACTIVE;
  // Where a table error is shown (optional).
  engine::Ref<engine::Label> Label_Error;

 private:
  bool m_exit = false;
  bool m_checked = false;
  std::string m_problem;  // why the start cannot go on; empty when it can
};

}  // namespace shell
