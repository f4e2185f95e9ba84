#pragma once
// A component that records every call it gets into a shared journal, for tests of
// the order rules.

#include <string>
#include <vector>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace probe {

using Journal = std::vector<std::string>;

class Probe final : public engine::Component {
  BRIM_COMPONENT(Probe)
 public:
  static void declare(engine::TypeBuilder<Probe>& t) {
    t.on("Ping", &Probe::ping);
    t.on("Set_Value", &Probe::set_value);
    t.on("Hide_Self", &Probe::hide_self);
  }
  void settings(engine::Settings& s) override {
    s.field("Value", value);
    s.field("Label", label);
    s.ref("Other", other);
  }

  // Where probes write; tests point it at their own journal.
  inline static Journal* sink = nullptr;
  std::string label = "probe";
  int value = 0;
  int pings = 0;
  engine::Ref<engine::Object> other;

  void on_create() override { note("create"); }
  void on_shown() override { note("shown"); }
  void on_first_frame() override { note("first"); }
  void on_frame() override { note("frame"); }
  void on_hidden() override { note("hidden"); }
  void on_destroyed() override { note("destroyed"); }

  void ping() {
    ++pings;
    note("ping");
  }
  void set_value(int v) { value = v; }
  void hide_self() { object().set_active(false); }
  void frame_calls(bool on) { set_frame_calls(on); }

  void note(const std::string& what) {
    if (sink) sink->push_back(label + ":" + what);
  }
};

// Lines of the journal that start with `prefix`.
inline Journal only(const Journal& j, const std::string& prefix) {
  Journal out;
  for (const auto& l : j) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

}  // namespace probe
