/*
 * Turns the parsed data tree of an animation file into an AnimFile, resolving the names used in
 * the controller to indices on the way. Clips are read first, then triggers and bools, states, the
 * default state and last the transitions, because each step looks names up in what the earlier
 * ones stored. Problems go to DataContext::fail, which throws a DataError, so the code after a
 * failed check relies on that check having held. The index lookups of AnimController serve both to
 * find a name and to detect a second declaration of it.
 */
#include "engine/anim/anim_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "engine/data/data_reader.hpp"
#include "engine/render/color.hpp"

namespace engine {

namespace {

// Joins the parts of a message by appending, never by `"literal" + temporary`.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s += p;
  return s;
}

std::string in_quotes(std::string_view text) {
  return cat({"\"", text, "\""});
}

// Keeps no state besides the error context: results come back by value or go into the
// AnimController passed along. That is why the order of the calls in read() matters and not any
// member set by them.
class Reader final {
 public:
  explicit Reader(const std::string& file) : m_ctx(file) {}

  AnimFile read(const DataNode& root);

 private:
  void only(const DataNode& node, std::initializer_list<std::string_view> names,
            std::string_view subject) const;
  float number(const DataNode& node, std::string_view subject) const;
  float time(const DataNode& node, std::string_view subject) const;
  const std::string& text(const DataNode& node, std::string_view subject) const;

  AnimClip clip(const std::string& name, const DataNode& node) const;
  AnimTrack track(const DataNode& node, const std::string& subject) const;
  void key_value(AnimTrack& track, const DataNode& value, const std::string& subject) const;
  AnimEvent event(const DataNode& node, const std::string& subject) const;
  void parameters(const DataNode& root, AnimController& c) const;
  void states(const DataNode& node, const AnimFile& file, AnimController& c) const;
  void transition(const DataNode& node, AnimController& c) const;

  DataContext m_ctx;
};

// Checks the node's kind before walking its members. It refuses names outside the list but does
// not ask for any of them to be present; callers test required members themselves with find().
void Reader::only(const DataNode& node, std::initializer_list<std::string_view> names,
                  std::string_view subject) const {
  m_ctx.expect(node, DataKind::Object, subject);
  for (const auto& m : node.members()) {
    if (std::find(names.begin(), names.end(), m.name) == names.end()) {
      std::string problem(subject);
      problem += ": unknown member ";
      problem += in_quotes(m.name);
      m_ctx.fail(m.value, problem);
    }
  }
}

float Reader::number(const DataNode& node, std::string_view subject) const {
  const double v = m_ctx.expect(node, DataKind::Float, subject).as_double();
  const auto f = static_cast<float>(v);
  // The check follows the narrowing because a finite double can still be out of range for a float:
  // 1e39 lies above the float maximum of about 3.4e38 and becomes infinity.
  if (!std::isfinite(f)) {
    std::string problem(subject);
    problem += ": the number is too large";
    m_ctx.fail(node, problem);
  }
  return f;
}

// Zero passes. Refusing negatives also keeps a transition's exit_time from the file apart from the
// default -1, which means that none was given.
float Reader::time(const DataNode& node, std::string_view subject) const {
  const float t = number(node, subject);
  if (t < 0) {
    std::string problem(subject);
    problem += ": a time cannot be negative";
    m_ctx.fail(node, problem);
  }
  return t;
}

// For strings that must not be empty. Where an empty string is acceptable, as in a track's path, a
// sprite key or an event's text argument, the callers use expect() directly.
const std::string& Reader::text(const DataNode& node, std::string_view subject) const {
  const std::string& s = m_ctx.expect(node, DataKind::String, subject).as_string();
  if (s.empty()) {
    std::string problem(subject);
    problem += ": expected a name, found an empty string";
    m_ctx.fail(node, problem);
  }
  return s;
}

AnimFile Reader::read(const DataNode& root) {
  only(root, {"clips", "triggers", "bools", "states", "default", "transitions"}, "animation file");
  AnimFile file;
  file.file = m_ctx.file();
  if (const DataNode* clips = root.find("clips")) {
    m_ctx.expect(*clips, DataKind::Object, "clips");
    for (const auto& m : clips->members()) file.clips.push_back(clip(m.name, m.value));
  }
  AnimController& c = file.controller;
  parameters(root, c);
  if (const DataNode* s = root.find("states")) states(*s, file, c);
  // Without "default", default_state stays 0, the first state. The lookup gives -1 for an unknown
  // name, which must not get past this block as an index.
  if (const DataNode* d = root.find("default")) {
    if (c.states.empty()) m_ctx.fail(*d, "\"default\" needs \"states\"");
    c.default_state = c.state_index(text(*d, "default"));
    if (c.default_state < 0)
      m_ctx.fail(*d, cat({"default: no state is named ", in_quotes(d->as_string())}));
  }
  // One list per state has to exist before transition() indexes into it. The resize also runs when
  // the file has no transitions, so from_state and states have the same length in every file read.
  c.from_state.resize(c.states.size());
  if (const DataNode* t = root.find("transitions")) {
    m_ctx.expect(*t, DataKind::Array, "transitions");
    if (c.states.empty() && t->size() > 0) m_ctx.fail(*t, "\"transitions\" need \"states\"");
    for (const auto& item : t->items()) transition(item, c);
  }
  return file;
}

AnimClip Reader::clip(const std::string& name, const DataNode& node) const {
  const std::string subject = cat({"clip ", in_quotes(name)});
  only(node, {"loop", "length", "tracks", "events"}, subject);
  AnimClip clip;
  clip.name = name;
  float latest = 0;
  if (const DataNode* loop = node.find("loop"))
    clip.loop = m_ctx.expect(*loop, DataKind::Bool, subject + " loop").as_bool();
  if (const DataNode* tracks = node.find("tracks")) {
    m_ctx.expect(*tracks, DataKind::Array, subject + " tracks");
    for (const auto& item : tracks->items()) {
      clip.tracks.push_back(track(item, subject));
      // track() refuses an empty key list and keys out of order, so times.back() exists and is the
      // track's latest time.
      latest = std::max(latest, clip.tracks.back().times.back());
    }
  }
  if (const DataNode* events = node.find("events")) {
    m_ctx.expect(*events, DataKind::Array, subject + " events");
    for (const auto& item : events->items()) {
      clip.events.push_back(event(item, subject));
      latest = std::max(latest, clip.events.back().time);
    }
  }
  // Events may stand in any order in the file; the stable sort keeps file order among equal times.
  // It has to come before the length check below, which takes events.back() as the latest event.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  // With a last key at 0.25 and an event at 0.3 the default length is 0.3. An explicit length of
  // 0.28 would then be refused because of the event, while a key beyond an explicit length is
  // accepted.
  clip.length = latest;
  if (const DataNode* length = node.find("length")) {
    clip.length = time(*length, subject + " length");
    if (!clip.events.empty() && clip.events.back().time > clip.length) {
      m_ctx.fail(*length, subject + ": an event comes after the end of the clip");
    }
  }
  return clip;
}

AnimTrack Reader::track(const DataNode& node, const std::string& clip_subject) const {
  const std::string subject = clip_subject + " track";
  only(node, {"path", "property", "keys"}, subject);
  AnimTrack track;
  if (const DataNode* path = node.find("path"))
    track.path = m_ctx.expect(*path, DataKind::String, subject + " path").as_string();
  const DataNode* property = node.find("property");
  if (!property) m_ctx.fail(node, subject + ": \"property\" is missing");
  const std::string& word = text(*property, subject + " property");
  bool known = false;
  // A property missing from this list is reported as unknown even if anim_property_name() has a
  // word for it. A new one also needs a case in key_value() and a place in the message below.
  for (auto p :
       {AnimProperty::Position, AnimProperty::Scale, AnimProperty::Rotation, AnimProperty::Color,
        AnimProperty::Alpha, AnimProperty::Sprite, AnimProperty::Active}) {
    if (word == anim_property_name(p)) {
      track.property = p;
      known = true;
    }
  }
  if (!known) {
    m_ctx.fail(*property, cat({subject, ": unknown property ", in_quotes(word),
                               " (position, scale, rotation, color, alpha, sprite or active)"}));
  }
  const DataNode* keys = node.find("keys");
  if (!keys) m_ctx.fail(node, subject + ": \"keys\" is missing");
  m_ctx.expect(*keys, DataKind::Array, subject + " keys");
  if (keys->size() == 0) m_ctx.fail(*keys, subject + ": a track needs at least one key");
  // Zero stands for "no key read yet" and replaces the default of 1; key_value() lets the first
  // key set the width and holds the later ones to it.
  track.width = 0;
  for (const auto& key : keys->items()) {
    m_ctx.expect(key, DataKind::Array, subject + " key");
    if (key.size() != 2) m_ctx.fail(key, subject + ": a key is [time, value]");
    const float t = time(key[0], subject + " key time");
    // Equal times pass; only a step backwards is refused.
    if (!track.times.empty() && t < track.times.back()) {
      m_ctx.fail(key[0], subject + ": keys must be in time order");
    }
    track.times.push_back(t);
    key_value(track, key[1], subject);
  }
  return track;
}

// Appends exactly one entry to values for each key, even for sprites, whose numbers stay zero, so
// an index into times also fits values. Sprite keys add their name to sprites as well. Numbers a
// property does not use remain 0.
void Reader::key_value(AnimTrack& track, const DataNode& value, const std::string& subject) const {
  std::array<float, 4> v{};
  int width = 1;
  switch (track.property) {
    case AnimProperty::Position:
    case AnimProperty::Scale:
      // A single number scales x and y and counts as width 2, so it may be mixed with [x, y] keys:
      // 1.5 is stored as {1.5, 1.5, 0, 0}. Mixing it with [x, y, z] fails at the width check
      // below.
      if (track.property == AnimProperty::Scale && value.is_number()) {
        v[0] = v[1] = number(value, subject + " key");
        width = 2;
        break;
      }
      m_ctx.expect(value, DataKind::Array, subject + " key");
      if (value.size() != 2 && value.size() != 3)
        m_ctx.fail(value, subject + ": expected [x, y] or [x, y, z]");
      width = static_cast<int>(value.size());
      for (int i = 0; i < width; ++i)
        v[i] = number(value[static_cast<std::size_t>(i)], subject + " key");
      break;
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
      v[0] = number(value, subject + " key");
      break;
    case AnimProperty::Color: {
      const auto c =
          Color::parse_hex(m_ctx.expect(value, DataKind::String, subject + " key").as_string());
      if (!c) m_ctx.fail(value, subject + ": expected \"rrggbb\" or \"rrggbbaa\"");
      v = {c->r, c->g, c->b, c->a};
      width = 4;
      break;
    }
    case AnimProperty::Sprite:
      track.sprites.push_back(m_ctx.expect(value, DataKind::String, subject + " key").as_string());
      break;
    case AnimProperty::Active:
      v[0] = m_ctx.expect(value, DataKind::Bool, subject + " key").as_bool() ? 1.0f : 0.0f;
      break;
  }
  // A track has one width for all its keys, so a position track that starts with [1, 2] cannot go
  // on with [1, 2, 3].
  if (track.width != 0 && track.width != width) {
    m_ctx.fail(value, subject + ": every key of a track needs the same number of values");
  }
  track.width = width;
  track.values.push_back(v);
}

AnimEvent Reader::event(const DataNode& node, const std::string& clip_subject) const {
  const std::string subject = clip_subject + " event";
  only(node, {"time", "message", "int", "float", "text"}, subject);
  AnimEvent e;
  const DataNode* t = node.find("time");
  const DataNode* message = node.find("message");
  if (!t || !message) m_ctx.fail(node, subject + ": an event needs \"time\" and \"message\"");
  e.time = time(*t, subject + " time");
  e.message = Name(text(*message, subject + " message"));
  // Each argument found overwrites e.arg, and the count refuses the event afterwards if there was
  // more than one. With none, e.arg keeps its default value.
  int args = 0;
  if (const DataNode* i = node.find("int")) {
    const std::int64_t n = m_ctx.expect(*i, DataKind::Int, subject + " int").as_int();
    // The range is tested on the 64-bit value, before the cast: 2147483648 is one too large for a
    // 32-bit int and would otherwise turn into a different number.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
      m_ctx.fail(*i, subject + ": the number does not fit in 32 bits");
    }
    e.arg = static_cast<int>(n);
    ++args;
  }
  if (const DataNode* f = node.find("float")) {
    e.arg = number(*f, subject + " float");
    ++args;
  }
  if (const DataNode* s = node.find("text")) {
    e.arg = m_ctx.expect(*s, DataKind::String, subject + " text").as_string();
    ++args;
  }
  if (args > 1) m_ctx.fail(node, subject + ": an event carries one argument at most");
  return e;
}

void Reader::parameters(const DataNode& root, AnimController& c) const {
  // Triggers and bools share one set of names, so both lists are searched. The check must run
  // before the name is appended, or the name would find itself.
  auto check_new = [&](const DataNode& at, Name name) {
    if (c.trigger_index(name) >= 0 || c.bool_index(name) >= 0) {
      m_ctx.fail(at, cat({"the parameter ", in_quotes(name.str()), " is declared twice"}));
    }
  };
  if (const DataNode* triggers = root.find("triggers")) {
    m_ctx.expect(*triggers, DataKind::Array, "triggers");
    for (const auto& item : triggers->items()) {
      const Name name(text(item, "triggers"));
      check_new(item, name);
      c.triggers.push_back(name);
    }
  }
  if (const DataNode* bools = root.find("bools")) {
    m_ctx.expect(*bools, DataKind::Object, "bools");
    for (const auto& m : bools->members()) {
      if (m.name.empty()) m_ctx.fail(m.value, "bools: a parameter needs a name");
      const Name name(m.name);
      check_new(m.value, name);
      c.bools.push_back(name);
      // Grows in step with bools, so one index serves for a parameter's name and its default
      // value.
      c.bool_defaults.push_back(m_ctx.expect(m.value, DataKind::Bool, "bools").as_bool());
    }
  }
}

void Reader::states(const DataNode& node, const AnimFile& file, AnimController& c) const {
  m_ctx.expect(node, DataKind::Array, "states");
  for (const auto& item : node.items()) {
    only(item, {"name", "clip", "speed"}, "state");
    const DataNode* name = item.find("name");
    if (!name) m_ctx.fail(item, "state: \"name\" is missing");
    AnimState s;
    s.name = text(*name, "state name");
    // Looks among the states already read, before this one is appended; uniqueness makes every
    // later lookup by name unambiguous.
    if (c.state_index(s.name) >= 0)
      m_ctx.fail(*name, cat({"two states are named ", in_quotes(s.name)}));
    const std::string subject = cat({"state ", in_quotes(s.name)});
    if (const DataNode* clip = item.find("clip")) {
      const std::string& clip_name = text(*clip, subject + " clip");
      for (std::size_t i = 0; i < file.clips.size(); ++i) {
        if (file.clips[i].name == clip_name) s.clip = static_cast<int>(i);
      }
      // An index still at -1 would mean a state without a clip, so a mistyped clip name has to
      // fail here to be told apart from a "clip" left out.
      if (s.clip < 0)
        m_ctx.fail(*clip, cat({subject, ": no clip is named ", in_quotes(clip_name)}));
    }
    if (const DataNode* speed = item.find("speed")) {
      s.speed = number(*speed, subject + " speed");
      // A speed of 0 is accepted.
      if (s.speed < 0) m_ctx.fail(*speed, subject + ": a speed cannot be negative");
    }
    c.states.push_back(std::move(s));
  }
  // With an empty list refused here, a file that has "states" has at least one, and the default
  // index 0 names a real state.
  if (c.states.empty()) m_ctx.fail(node, "states: the list is empty");
}

// Runs after all states are read, so a transition may lead to a state listed further down. The
// finished transition holds indices only and is stored by its "from".
void Reader::transition(const DataNode& node, AnimController& c) const {
  only(node, {"from", "to", "trigger", "bool", "value", "exit_time"}, "transition");
  const DataNode* from = node.find("from");
  const DataNode* to = node.find("to");
  if (!from || !to) m_ctx.fail(node, "transition: \"from\" and \"to\" are needed");
  AnimTransition t;
  const std::string& to_name = text(*to, "transition to");
  t.to = c.state_index(to_name);
  if (t.to < 0) m_ctx.fail(*to, cat({"transition: no state is named ", in_quotes(to_name)}));
  if (const DataNode* trigger = node.find("trigger")) {
    t.trigger = c.trigger_index(Name(text(*trigger, "transition trigger")));
    if (t.trigger < 0)
      m_ctx.fail(*trigger,
                 cat({"transition: ", in_quotes(trigger->as_string()), " is not in \"triggers\""}));
  }
  if (const DataNode* b = node.find("bool")) {
    t.boolean = c.bool_index(Name(text(*b, "transition bool")));
    if (t.boolean < 0)
      m_ctx.fail(*b, cat({"transition: ", in_quotes(b->as_string()), " is not in \"bools\""}));
  }
  if (const DataNode* value = node.find("value")) {
    // "bool" has been resolved by now, so a negative index means that it was not given and "value"
    // would have nothing to compare with.
    if (t.boolean < 0) m_ctx.fail(*value, "transition: \"value\" goes with \"bool\"");
    t.value = m_ctx.expect(*value, DataKind::Bool, "transition value").as_bool();
  }
  if (const DataNode* exit = node.find("exit_time"))
    t.exit_time = time(*exit, "transition exit_time");
  // An exit_time of 0 counts as a condition, because only the default -1 is below zero.
  if (t.trigger < 0 && t.boolean < 0 && t.exit_time < 0) {
    m_ctx.fail(node, "transition: give a \"trigger\", a \"bool\" or an \"exit_time\"");
  }
  const std::string& from_name = text(*from, "transition from");
  // The star is tested before the state lookup, so in "from" it means any state even if a state
  // bears that name. Appending here and below keeps file order, which decides between transitions
  // that hold together.
  if (from_name == "*") {
    c.any_state.push_back(t);
    return;
  }
  const int index = c.state_index(from_name);
  if (index < 0) m_ctx.fail(*from, cat({"transition: no state is named ", in_quotes(from_name)}));
  c.from_state[static_cast<std::size_t>(index)].push_back(t);
}

}  // namespace

// Searches in order and gives -1 when nothing matches, the same value AnimTransition uses for "no
// trigger". The reader also calls it while the list is still being filled.
int AnimController::trigger_index(Name name) const {
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimController::bool_index(Name name) const {
  for (std::size_t i = 0; i < bools.size(); ++i) {
    if (bools[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Compares whole names exactly, so upper and lower case differ. The result indexes from_state as
// well as states.
int AnimController::state_index(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the clips vector, so it holds only while this AnimFile lives and its
// clips are not added to or removed.
const AnimClip* AnimFile::clip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

AnimFile read_anim_file(const DataNode& root, const std::string& file) {
  return Reader(file).read(root);
}

// The full path is passed on as the name used in error messages and kept in AnimFile::file.
AnimFile load_anim_file(const std::filesystem::path& path) {
  return read_anim_file(load_data_file(path), path.string());
}

}  // namespace engine
