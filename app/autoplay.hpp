#pragma once
// --autoplay: a player policy for long unattended runs of the main scene. Once per
// frame, after the frame: auto attack is switched on when it is off, taps are spread
// over each one-second window up to the tap limit, every learned skill is used as
// soon as its gauge is full, every chest lying on the field is tapped, and the boss
// is called back when the to-boss button shows, once five waves of the endless run
// have been played (farming, as a player stuck at a boss would).
//
// Every simulated minute it notes the run's progress, for the report:
// {"minute", "stage", "wave", "level", "gold", "gem", "kills"}, and forgets the sounds the
// headless game has recorded (every tap plays the gunfire; a day of taps would keep
// millions of entries nobody reads).

#include <nlohmann/json.hpp>

namespace engine {
class Game;
class World;
}

namespace app {

class AutoPlayer final {
 public:
  // The policy for the frame that just ran; the progress note when a minute passed.
  void after_frame(engine::Game& game);
  const nlohmann::ordered_json& progress() const { return m_progress; }

 private:
  void note(engine::World& world, int minute);

  nlohmann::ordered_json m_progress = nlohmann::ordered_json::array();
  int m_next_minute = 1;
  double m_chest_look = 0;
};

}  // namespace app
