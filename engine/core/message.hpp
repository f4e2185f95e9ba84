#pragma once
// By-name messages.
//
// send() delivers a message synchronously to every component of the target object
// that answers its name, in component order; never to children (send_subtree asks
// for the whole subtree, depth first). Inactive objects receive nothing. Objects
// marked for destruction this frame still receive messages; a handle to an object
// already destroyed makes the send a no-op. A handler taking no argument accepts
// any argument. A handler expecting another kind of argument is not called and an
// error is logged. A send that reaches no handler is silently ignored unless the
// receiver is Required, which logs an error (tests fail on error lines).

#include "engine/core/arg.hpp"
#include "engine/core/name.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Object;

enum class Receiver { Optional, Required };

// True when at least one handler took the message.
bool send(Object& target, Name message, const Arg& arg = {}, Receiver receiver = Receiver::Optional);
bool send(const Ref<Object>& target, Name message, const Arg& arg = {},
          Receiver receiver = Receiver::Optional);
bool send_subtree(Object& root, Name message, const Arg& arg = {},
                  Receiver receiver = Receiver::Optional);

}  // namespace engine
