#include "lobby/button_message.hpp"

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"

namespace lobby {

void ButtonMessageBase::settings(engine::Settings& s) {
  s.ref("target", target);
  s.field("functionName", functionName);
  s.field("num", num);
  s.field("trigger", trigger);
  s.field("includeChildren", includeChildren);
}

void ButtonMessageBase::on_touch(const engine::TouchEvent& event) {
  if (!enabled() || static_cast<int>(event.kind) != trigger) return;
  send_now();
}

void ButtonMessageBase::send_now() {
  if (functionName.empty()) return;
  // A target that was set but is gone sends nothing, rather than falling back to self.
  engine::Object* to = target.was_set() ? target.get() : &object();
  if (!to) return;
  const engine::Name message(functionName);
  if (includeChildren) {
    engine::send_subtree(*to, message, num);
  } else {
    engine::send(*to, message, num);
  }
}

}  // namespace lobby
