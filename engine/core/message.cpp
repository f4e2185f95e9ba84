/*
 * Delivers named messages by direct calls into component handlers. Both send() forms and
 * send_subtree() end in deliver(), which walks one object's components and counts the handlers
 * that took the message. That count gives the result and decides whether a Required send logs an
 * error.
 */
#include "engine/core/message.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

const char* arg_kind_name(const Arg& arg) {
  switch (arg.index()) {
    case 0: return "none";
    case 1: return "int";
    case 2: return "float";
    case 3: return "double";
    case 4: return "text";
    case 5: return "object";
    case 6: return "int list";
    case 7: return "float list";
  }
  return "?";
}

namespace {

int deliver(Object& target, Name message, const Arg& arg) {
  int taken = 0;
  // Handlers may add components to this object; new ones do not get this message.
  const std::size_t count = target.components().size();
  // The live size is tested too, as a handler may shrink the list: with count 3 and a list cut to
  // 2, the loop ends after index 1.
  for (std::size_t i = 0; i < count && i < target.components().size(); ++i) {
    Component& c = *target.components()[i];
    if (c.destroyed()) continue;
    const Handler* h = c.attached_type().find(message);
    if (!h) continue;
    if (h->invoke(*h, c, arg)) {
      ++taken;
    } else {
      // A mismatch is not counted as taken, so a Required send that meets only mismatches logs
      // this error and then the one from missing().
      log().error("message \"" + message.str() + "\" to " + c.type().name() + " of \"" +
                  target.path() + "\" carries " + arg_kind_name(arg) + " but its handler takes " +
                  h->expects);
    }
    if (!target.active()) break;  // a handler hid the target
  }
  return taken;
}

void missing(const Object* target, Name message) {
  log().error("message \"" + message.str() + "\" has no receiver on \"" +
              (target ? target->path() : std::string("a destroyed object")) + "\"");
}

int deliver_subtree(Object& o, Name message, const Arg& arg) {
  // Tested at each level, so an inactive object cuts off its whole branch.
  if (!o.active()) return 0;
  int taken = deliver(o, message, arg);
  // The size is read afresh each pass because handlers may change the children during the walk.
  for (std::size_t i = 0; i < o.children().size(); ++i) {
    taken += deliver_subtree(*o.children()[i], message, arg);
  }
  return taken;
}

}  // namespace

bool send(Object& target, Name message, const Arg& arg, Receiver receiver) {
  const int taken = target.active() ? deliver(target, message, arg) : 0;
  if (taken == 0 && receiver == Receiver::Required) missing(&target, message);
  return taken > 0;
}

bool send(const Ref<Object>& target, Name message, const Arg& arg, Receiver receiver) {
  if (Object* o = target.get()) return send(*o, message, arg, receiver);
  if (target.was_set()) {
    log().debug("message \"" + message.str() + "\" to a destroyed object was dropped");
  }
  // Also reached after the debug line above, so a Required send to a destroyed object logs both.
  if (receiver == Receiver::Required) missing(nullptr, message);
  return false;
}

bool send_subtree(Object& root, Name message, const Arg& arg, Receiver receiver) {
  const int taken = root.alive() ? deliver_subtree(root, message, arg) : 0;
  if (taken == 0 && receiver == Receiver::Required) missing(&root, message);
  return taken > 0;
}

}  // namespace engine
