#pragma once
// --autoplay: a player policy for long unattended runs of the main scene. Once per
// frame, after the frame: auto attack is switched on when it is off, taps are spread
// over each one-second window up to the tap limit, every learned skill is used as
// soon as its gauge is full, every chest lying on the field is tapped, and the boss
// is called back whenever the to-boss button shows.
//
// Every simulated minute it notes the run's progress, for the report:
// {"minute", "stage", "wave", "level", "gold", "gem", "kills"}.

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {

class AutoPlayer final {
 public:
  // The policy for the frame that just ran; the progress note when a minute passed.
  void after_frame(engine::World& world);
  const nlohmann::ordered_json& progress() const { return m_progress; }

 private:
  void note(engine::World& world, int minute);

  nlohmann::ordered_json m_progress = nlohmann::ordered_json::array();
  int m_next_minute = 1;
  double m_chest_look = 0;
};

}  // namespace app
