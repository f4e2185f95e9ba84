// The record's JSON text written and read member by member. A save point writes the
// whole record, so building and walking a JSON document of its 4,800 values would
// cost more than the cipher; these write the text directly and read it through
// nlohmann's SAX events, with the same text and the same rules as the generic
// BRIM_JSON_FIELDS functions (the tests hold them to that).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "save/game_data.hpp"

namespace save {

namespace {

std::string index_path(std::size_t i) {
  std::string path = "[";
  path += std::to_string(i);
  path += ']';
  return path;
}

class TextWriter final {
 public:
  TextWriter() {
    m_out.reserve(32 * 1024);
    m_out += '{';
  }

  template <class T>
  void member(const char* name, const T& value) {
    if (m_out.size() > 1) m_out += ',';
    m_out += '"';
    m_out += name;
    m_out += "\":";
    try {
      write(value);
    } catch (const engine::JsonError& e) {
      throw e.within(name);
    }
  }

  std::string finish() {
    m_out += '}';
    return std::move(m_out);
  }

 private:
  void write(bool value) { m_out += value ? "true" : "false"; }
  void write(int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    m_out.append(text, end);
  }
  // Numbers with a fraction and texts are rare; the engine writes them, so their
  // form (shortest round trip, escapes) is the one dump_json gives.
  template <class T>
  requires(std::is_floating_point_v<T> ||
           std::is_same_v<T, std::string>) void write(const T& value) {
    m_out += engine::dump_json(engine::json_detail::write_value(value), -1);
  }
  template <class T>
  void write(const std::vector<T>& values) {
    m_out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) m_out += ',';
      try {
        write(static_cast<T>(values[i]));
      } catch (const engine::JsonError& e) {
        throw e.within(index_path(i));
      }
    }
    m_out += ']';
  }

  std::string m_out;
};

using Slot = std::variant<std::string GameData::*, int GameData::*, double GameData::*,
                          float GameData::*, std::vector<int> GameData::*,
                          std::vector<bool> GameData::*, std::vector<float> GameData::*>;

struct NamedSlot {
  std::string_view name;
  Slot slot;
};

#define BRIMHOLD_RECORD_SLOT(m) NamedSlot{#m, &GameData::m},
const NamedSlot kSlots[] = {BRIM_JSON_FOR_EACH(BRIMHOLD_RECORD_SLOT, BRIMHOLD_GAME_DATA_FIELDS)};
#undef BRIMHOLD_RECORD_SLOT
constexpr std::size_t kSlotCount = std::size(kSlots);

// One scalar event of the parser.
struct Scalar {
  enum class Kind { Null, Bool, Int, Unsigned, Float, String, Other } kind;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsigned_integer = 0;
  double floating = 0;
  std::string* text = nullptr;
};

// The conversions read_value makes, as success or failure.
bool read_scalar(const Scalar& s, int& out) {
  if (s.kind == Scalar::Kind::Unsigned && std::in_range<int>(s.unsigned_integer)) {
    out = static_cast<int>(s.unsigned_integer);
    return true;
  }
  if (s.kind == Scalar::Kind::Int && std::in_range<int>(s.integer)) {
    out = static_cast<int>(s.integer);
    return true;
  }
  return false;
}

template <class F>
requires std::is_floating_point_v<F>
bool read_scalar(const Scalar& s, F& out) {
  double value = 0;
  switch (s.kind) {
    case Scalar::Kind::Int:
      value = static_cast<double>(s.integer);
      break;
    case Scalar::Kind::Unsigned:
      value = static_cast<double>(s.unsigned_integer);
      break;
    case Scalar::Kind::Float:
      value = s.floating;
      break;
    default:
      return false;
  }
  const F narrowed = static_cast<F>(value);
  if (std::isinf(narrowed)) return false;
  out = narrowed;
  return true;
}

bool read_scalar(const Scalar& s, bool& out) {
  if (s.kind != Scalar::Kind::Bool) return false;
  out = s.boolean;
  return true;
}

bool read_scalar(const Scalar& s, std::string& out) {
  if (s.kind != Scalar::Kind::String) return false;
  out = std::move(*s.text);
  return true;
}

// Reads the events of one JSON text into a record. It never stops the parser: a
// member of the wrong shape only marks the record as failed, so that a text which
// is not JSON at all is still reported as such.
class RecordReader final : public nlohmann::json_sax<engine::OrderedJson> {
 public:
  explicit RecordReader(GameData& data) : m_data(data) {}

  bool null() override { return scalar({Scalar::Kind::Null}); }
  bool boolean(bool value) override { return scalar({Scalar::Kind::Bool, value}); }
  bool number_integer(number_integer_t value) override {
    return scalar({Scalar::Kind::Int, false, value});
  }
  bool number_unsigned(number_unsigned_t value) override {
    return scalar({Scalar::Kind::Unsigned, false, 0, value});
  }
  bool number_float(number_float_t value, const string_t&) override {
    return scalar({Scalar::Kind::Float, false, 0, 0, value});
  }
  bool string(string_t& value) override {
    return scalar({Scalar::Kind::String, false, 0, 0, 0, &value});
  }
  bool binary(binary_t&) override { return scalar({Scalar::Kind::Other}); }

  bool start_object(std::size_t) override {
    if (m_skip == 0 && !m_in_object) {
      m_in_object = true;  // the record itself
      return true;
    }
    return open_unreadable();
  }
  bool end_object() override {
    if (m_skip > 0) return close_skipped();
    m_in_object = false;
    return true;
  }
  bool start_array(std::size_t) override {
    if (m_skip == 0 && m_in_object && !m_array && m_slot) {
      if (std::visit([this](auto member) { return begin_array(member); }, *m_slot)) return true;
    }
    return open_unreadable();
  }
  bool end_array() override {
    if (m_skip > 0) return close_skipped();
    std::visit([this](auto member) { end_array_of(member); }, *m_slot);
    m_array = false;
    m_slot = nullptr;
    return true;
  }
  bool key(string_t& name) override {
    if (m_skip == 0) m_slot = find(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    m_not_json = true;
    return false;
  }

  bool not_json() const { return m_not_json; }
  bool not_record() const { return m_not_record; }

 private:
  // Members come in the order the writer gives them, so the next one is tried first.
  const Slot* find(std::string_view name) {
    for (std::size_t n = 0; n < kSlotCount; ++n) {
      const std::size_t i = (m_next + n) % kSlotCount;
      if (kSlots[i].name == name) {
        m_next = i + 1;
        return &kSlots[i].slot;
      }
    }
    return nullptr;  // not a member: its value is ignored
  }

  bool scalar(const Scalar& s) {
    if (m_skip > 0) return true;
    if (!m_in_object) {
      m_not_record = true;  // the text is not an object
      return true;
    }
    if (!m_slot) return true;
    const bool ok = m_array
                        ? std::visit([&](auto member) { return add_element(member, s); }, *m_slot)
                        : std::visit([&](auto member) { return set_member(member, s); }, *m_slot);
    if (!ok) m_not_record = true;
    if (!m_array) m_slot = nullptr;
    return true;
  }

  template <class T>
  bool set_member(T GameData::*member, const Scalar& s) {
    if constexpr (std::is_same_v<T, std::vector<int>> || std::is_same_v<T, std::vector<bool>> ||
                  std::is_same_v<T, std::vector<float>>) {
      return false;  // an array member given a single value
    } else {
      return read_scalar(s, m_data.*member);
    }
  }

  template <class T>
  bool begin_array(T GameData::*) {
    if constexpr (std::is_same_v<T, std::vector<int>>) {
      m_ints.clear();
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      m_bools.clear();
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
      m_floats.clear();
    } else {
      return false;  // a single-value member given an array
    }
    m_array = true;
    return true;
  }

  template <class T>
  bool add_element(T GameData::*, const Scalar& s) {
    if constexpr (std::is_same_v<T, std::vector<int>>) {
      int v = 0;
      if (!read_scalar(s, v)) return false;
      m_ints.push_back(v);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      bool v = false;
      if (!read_scalar(s, v)) return false;
      m_bools.push_back(v);
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
      float v = 0;
      if (!read_scalar(s, v)) return false;
      m_floats.push_back(v);
    }
    return true;
  }

  // The member takes the elements read; its old buffer is kept for the next array.
  template <class T>
  void end_array_of(T GameData::*member) {
    if constexpr (std::is_same_v<T, std::vector<int>>) {
      std::swap(m_data.*member, m_ints);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      std::swap(m_data.*member, m_bools);
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
      std::swap(m_data.*member, m_floats);
    }
  }

  // An object or array where the record has none: the value of an unknown member
  // is ignored, anywhere else the record does not read. Its contents are skipped.
  bool open_unreadable() {
    if (m_skip == 0 && (!m_in_object || m_slot)) m_not_record = true;
    ++m_skip;
    return true;
  }
  bool close_skipped() {
    if (--m_skip == 0 && !m_array) m_slot = nullptr;
    return true;
  }

  GameData& m_data;
  const Slot* m_slot = nullptr;  // the member whose value comes next
  std::size_t m_next = 0;
  bool m_in_object = false;
  bool m_array = false;  // inside the current member's array
  int m_skip = 0;        // depth inside a skipped value
  bool m_not_json = false;
  bool m_not_record = false;
  std::vector<int> m_ints;
  std::vector<bool> m_bools;
  std::vector<float> m_floats;
};

}  // namespace

#define BRIMHOLD_WRITE_RECORD_MEMBER(m) writer.member(#m, data.m);

std::string write_json_text(const GameData& data) {
  TextWriter writer;
  BRIM_JSON_FOR_EACH(BRIMHOLD_WRITE_RECORD_MEMBER, BRIMHOLD_GAME_DATA_FIELDS)
  return writer.finish();
}

#undef BRIMHOLD_WRITE_RECORD_MEMBER

std::optional<ReadFailure> read_json_text(std::string_view json, GameData& data) {
  RecordReader reader(data);
  const bool parsed = engine::OrderedJson::sax_parse(json.begin(), json.end(), &reader);
  if (!parsed || reader.not_json()) return ReadFailure::NotJson;
  if (reader.not_record()) return ReadFailure::NotRecord;
  return std::nullopt;
}

}  // namespace save
