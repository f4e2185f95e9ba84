#include "shell/gdriver.hpp"

#include <charconv>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "sdk/tavix_manager.hpp"
#include "tables/data_table_manager.hpp"
#include "shell/prefs.hpp"
#include "shell/record_notice.hpp"
#include "shell/start_check.hpp"

namespace shell {

namespace {

// Information text: "The game data is damaged. Please reinstall the game."
constexpr int kDamagedDataText = 1040;

// An event text less its first character, as a whole number; a text that does
// not read as one counts as no event (0).
int event_number(const std::string& text) {
  if (text.size() < 2) return 0;
  int value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data() + 1, end, value);
  return ec == std::errc() && p == end ? value : 0;
}

const std::string& at(const std::vector<std::string>& list, std::size_t i) {
  static const std::string empty;
  return i < list.size() ? list[i] : empty;
}

// The problem under a line in the player's language, when the information texts
// are there to give one.
std::string shown_problem(const std::string& problem) {
  const auto& tables = tables::DataTableManager::Instance;
  if (!tables || !tables->refInforText.contains(kDamagedDataText)) return problem;
  return tables->GetLanguageData_2(kDamagedDataText) + "\n" + problem;
}

}  // namespace

void GDriver::settings(engine::Settings& s) {
  s.scene("NextScene", NextScene);
  s.field("APPID", APPID);
  s.field("EVENT_APP_ID_", EVENT_APP_ID_);
  s.field("EVENT_EVENT1", EVENT_EVENT1);
  s.field("EVENT_EVENT2", EVENT_EVENT2);
  s.field("EVENT_EVENT3", EVENT_EVENT3);
  s.field("EVENT_ACTIVE", EVENT_ACTIVE);
  s.ref("Label_Error", Label_Error);
}

void GDriver::on_first_frame() {
  m_exit = false;
  start_routine(NextGo(0));
}

void GDriver::on_frame() {
  if (world().input().back_pressed() && !m_exit) {
    m_exit = true;
    ToX();
  }
}

void GDriver::ToX() { start_routine(NextSceneGo()); }

engine::Routine GDriver::NextGo(float wait) {
  co_await engine::seconds(wait);
  start_routine(NextSceneGo());
}

engine::Routine GDriver::NextSceneGo() {
  CheckEvent();
  co_await engine::seconds(0.5);
  // Checked once: the back key starts a second wait, which must not log it again.
  if (!m_checked) {
    m_checked = true;
    m_problem = check_start(world());
    if (!m_problem.empty() && Label_Error) Label_Error->set_text(shown_problem(m_problem));
  }
  if (!m_problem.empty()) co_return;
  co_await engine::until([] { return Tavix::TavixManager::IsLogin; });
  co_await engine::until([] { return !Record_Notice::holding(); });
  world().load_scene(NextScene);
}

void GDriver::CheckEvent() {
  auto& store = prefs(world());
  int match = -1;
  for (std::size_t i = 0; i < EVENT_APP_ID_.size(); ++i) {
    if (EVENT_APP_ID_[i] == APPID) match = static_cast<int>(i);  // the last match wins
  }
  // The four values land together: one synced commit rather than four.
  if (match < 0) {
    store.transaction([&] {
      store.set_int(keys::EVENT1, 0);
      store.set_int(keys::EVENT2, 0);
      store.set_int(keys::EVENT3, 0);
      store.set_string(keys::NOTICE1, "");
    });
    engine::log().info("EVENT ERROR 1,2,3 : 0,0,0");
    engine::log().info("Internet Error");
    return;
  }
  const auto row = static_cast<std::size_t>(match);
  store.transaction([&] {
    store.set_int(keys::EVENT1, event_number(at(EVENT_EVENT1, row)));
    store.set_int(keys::EVENT2, event_number(at(EVENT_EVENT2, row)));
    store.set_int(keys::EVENT3, event_number(at(EVENT_EVENT3, row)));
    store.set_string(keys::NOTICE1, at(EVENT_ACTIVE, row));
  });
}

}  // namespace shell
