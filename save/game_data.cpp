/*
 * Repairs array lengths in a player record, banks its play time, and publishes the build's
 * identity when its component is created.
 */
#include "save/game_data.hpp"

#include <stdexcept>

#include "engine/core/object.hpp"
#include "engine/core/settings.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/pref_keys.hpp"

namespace save {

namespace {

template <class T>
void fit(const char*, T&, const T&, std::vector<std::string>&) {}

// Overload resolution prefers this form for vectors; numbers and strings take the empty one above.
template <class T>
void fit(const char* name, std::vector<T>& array, const std::vector<T>& fresh,
         std::vector<std::string>& mended) {
  if (array.size() == fresh.size()) return;
  // Works at the tail: 12 entries in LastTime_Buff become 20, the last eight being 0.
  array.resize(fresh.size());
  mended.emplace_back(name);
}

}  // namespace

#define BRIMHOLD_FIT_MEMBER(member) fit(#member, member, fresh.member, mended);

std::vector<std::string> GameData::fit_lengths() {
  const GameData fresh;
  std::vector<std::string> mended;
  BRIM_JSON_FOR_EACH(BRIMHOLD_FIT_MEMBER, BRIMHOLD_GAME_DATA_FIELDS)
  return mended;
}

#undef BRIMHOLD_FIT_MEMBER

// 59.8 adds 59 and loses the 0.8, so frequent calls with under a second add nothing.
void GameData::add_whole_seconds_played(float& stream_seconds) {
  Infor_PlayTime += static_cast<double>(static_cast<int>(stream_seconds));
  stream_seconds = 0;
}

engine::Ref<Global_GameData> Global_GameData::instance;

void Global_GameData::settings(engine::Settings& s) {
  s.field("Version", Version);
  s.field("APPID", APPID);
  s.field("URL_FACEBOOK", URL_FACEBOOK);
  s.field("URL_COMMU", URL_COMMU);
  s.field("URL_REVIEW", URL_REVIEW);
  s.field("URL_REVIEW_Ios", URL_REVIEW_Ios);
}

void Global_GameData::on_create() {
  // Unconditional, so the component created last is the instance.
  instance = this;
  engine::prefs_of(world()).set_string(keys::VERSION, Version);
}

}  // namespace save
