#pragma once
// The fight's reports to its controllers go by name: the lobby controller
// (`GameScript_Lobby`) in the main scene, the mode controller (`GameScript_Battle`)
// in the battle scene. The fight does not depend on either; it finds the object
// that carries the controller's component by the component's class name and sends
// it by-name messages with no receiver required, so a scene without that controller
// (a test, a scene under construction) simply gets no report.

#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class World;
}

namespace battle {

inline constexpr std::string_view kLobbyController = "GameScript_Lobby";
inline constexpr std::string_view kBattleController = "GameScript_Battle";

// The first object, persistent roots then the scene, depth first, carrying a
// component of that class; hidden objects count. nullptr when none does.
engine::Object* find_controller(const engine::World& world, std::string_view class_name);

// A controller found once and kept while it lives; looked for again when it is gone.
class ControllerLink final {
 public:
  explicit ControllerLink(std::string_view class_name) : m_class(class_name) {}
  engine::Object* get(const engine::World& world);

 private:
  std::string_view m_class;
  engine::Ref<engine::Object> m_object;
};

}  // namespace battle
