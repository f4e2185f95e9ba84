#pragma once
// The comic tutorial, in its own scene before the first visit of the main scene:
// its pages show one after another for their own times, then the end page waits
// for a touch (or 2 seconds after the last page) and the game goes on, storing 1
// under "TUTOEND" so that it is skipped on every later start.

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace lobby {

class UI_Comic_Tuto final : public engine::Component {
  BRIM_COMPONENT(UI_Comic_Tuto)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  std::string NextScene;
  std::vector<engine::Ref<engine::Object>> OB_TUTO;
  engine::Ref<engine::Object> OB_END;
  engine::Ref<engine::AudioSource> BGM_SOURCE;
  std::vector<float> Wait_Time;
  float Stream_Time = 0;
  int State = 0;
  int MAX_State = 0;
  bool Already_Viewed = false;
  bool Tutoing = true;

 private:
  engine::Routine Wait_End();
  void go_on();
  float page_time(int page) const;
  bool m_gone = false;
};

}  // namespace lobby
