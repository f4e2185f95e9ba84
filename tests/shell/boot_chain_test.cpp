// The boot chain as a player meets it: logo, consent, the comic once, the main
// scene; the loading scenes; music and frame settings; the guards of the
// persistent services.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/audio/audio_source.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "sdk/tavix_manager.hpp"
#include "shell/boot_services.hpp"
#include "shell/gdriver.hpp"
#include "shell/music.hpp"
#include "shell/register.hpp"
#include "tables/data_table_manager.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(BRIMHOLD_SOURCE_DIR) / "data";

// A store folder of its own per test and process (two checkouts may run the suite at
// once), removed afterwards.
class TempDir final {
 public:
  explicit TempDir(const std::string& name)
      : m_path(fs::temp_directory_path() / ("brimhold_" + name + "_" + std::to_string(::getpid()))) {
    // A folder left by a killed run whose process id has come round again would bring its stored
    // settings along, so the path is emptied before it is created.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~TempDir() { fs::remove_all(m_path); }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// Boots a game on the given store and returns it still in its first scene. Stored settings outlast
// the game, so a second call with the same store acts as the player's next start.
std::unique_ptr<engine::Game> boot(const fs::path& store, const fs::path& data = kData,
                                   const std::string& language = "English") {
  engine::GameConfig c;
  c.game_data = data;
  c.store_dir = store;
  auto game = std::make_unique<engine::Game>(c, shell::register_game_components);
  // The language has to be set between construction and boot(), because the scenes that boot()
  // starts decide by it whether to ask for consent.
  game->fixed_device()->set_language_name(language);
  game->boot();
  return game;
}

std::vector<std::string> scene_names(const engine::Game& g) {
  std::vector<std::string> out;
  for (const auto& v : g.scenes_visited()) out.push_back(v.name);
  return out;
}

TEST(BootChainTest, FirstRunShowsTheComicAndASecondRunSkipsIt) {
  // The inner block destroys the first game before the second opens the same store, so the second
  // run learns about the first only from what was saved.
  TempDir store("boot_first");
  {
    auto g = boot(store.path());
    g->run_seconds(30);
    EXPECT_EQ(scene_names(*g), (std::vector<std::string>{"0_Logo", "1_Consent", "2_Comic", "GamePlay"}));
    EXPECT_EQ(g->prefs().get_int("TUTOEND"), 1);
    EXPECT_EQ(g->prefs().get_int("GDPR"), 0) << "an English device is not asked";
    // The streamed part of a gtest macro is evaluated only on failure, so front() is not called on
    // an empty list.
    EXPECT_TRUE(g->errors().empty()) << g->errors().front();
    // The services came along, once.
    EXPECT_TRUE(tables::DataTableManager::Instance && tables::DataTableManager::Instance->loaded());
    EXPECT_TRUE(shell::FrameManager::instance);
  }
  auto g = boot(store.path());
  g->run_seconds(10);
  EXPECT_EQ(scene_names(*g), (std::vector<std::string>{"0_Logo", "1_Consent", "GamePlay"}));
}

TEST(BootChainTest, AnEuropeanDeviceIsAskedOnceAndAcceptingGoesOn) {
  TempDir store("boot_consent");
  {
    auto g = boot(store.path(), kData, "German");
    // run_until returns whether the condition came true within the limit, here 10 seconds. ASSERT
    // stops the test there, since the tap below needs the consent scene.
    ASSERT_TRUE(g->run_until([&] { return g->world().scene_name() == "1_Consent"; }, 10));
    g->run_seconds(3);
    EXPECT_EQ(g->world().scene_name(), "1_Consent") << "the panel waits for the player";
    ASSERT_TRUE(g->tap_path("UI/Panel/BTN_ACCEPT"));
    g->run_frames(2);
    EXPECT_EQ(g->prefs().get_int("GDPR"), 1);
    EXPECT_EQ(g->world().scene_name(), "2_Comic");
  }
  // The language is German again, so only the saved answer can keep the panel from holding the
  // game.
  auto g = boot(store.path(), kData, "German");
  // Both scenes lie past consent. The first game was dropped during the comic, so the wait accepts
  // either one and does not depend on whether the comic plays again.
  g->run_until([&] { return g->world().scene_name() == "2_Comic" || g->world().scene_name() == "GamePlay"; }, 10);
  EXPECT_NE(g->world().scene_name(), "1_Consent") << "consent is asked once";
}

TEST(BootChainTest, TheBackKeyOnTheLogoDoesNotSkipTheLoginWait) {
  TempDir store("boot_back");
  auto g = boot(store.path());
  // IsLogin is static and so shared by the whole process. It is cleared after boot() and before
  // any further frame runs, so the logo finds it false.
  Tavix::TavixManager::IsLogin = false;  // as if the channel had not answered yet
  g->back_key();
  g->run_seconds(5);
  // EXPECT lets the test carry on after a failure, so the shared flag is still set back to true
  // below.
  EXPECT_EQ(g->world().scene_name(), "0_Logo");
  Tavix::TavixManager::IsLogin = true;
  g->run_seconds(1);
  // at(1) throws if no second scene was visited, which fails the test instead of reading past the
  // end.
  EXPECT_EQ(scene_names(*g).at(1), "1_Consent") << "the logo goes on once logged in";
}

TEST(BootChainTest, AMalformedTableKeepsTheGameOnTheLogoWithTheMessage) {
  TempDir store("boot_table_store");
  TempDir data("boot_table_data");
  // The tables are broken in a copy, so the shipped data stays as it is for the other tests.
  fs::copy(kData, data.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  {
    std::ifstream in(data.path() / "tables" / "Zombie.csv", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.insert(text.find('\n', text.find('\n') + 1) + 1, "99,stray,comma,");
    std::ofstream out(data.path() / "tables" / "Zombie.csv", std::ios::binary | std::ios::trunc);
    // The block closes the stream, so the changed table is on disk before the game reads it.
    out << text;
  }
  auto g = boot(store.path(), data.path());
  g->run_seconds(5);
  EXPECT_EQ(g->world().scene_name(), "0_Logo");
  auto* label = g->find<engine::Label>("UI/Error");
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->text().find("Zombie.csv:3:"), std::string::npos) << label->text();
  ASSERT_FALSE(g->errors().empty());
}

// Copies the shipped data and changes one table's text.
void with_table(const fs::path& to, const std::string& table,
                const std::function<std::string(const std::string&)>& change) {
  fs::copy(kData, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path file = to / "tables" / (table + ".csv");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole text is in memory by now, and the reader is closed before the same file is opened
  // again and truncated.
  in.close();
  // The temporary stream closes at the end of this statement, so a caller can boot on the folder
  // at once.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << change(text);
}

TEST(BootChainTest, AnEmptyHeaderOnlyOrShortTableStopsTheStartNamingTheTable) {
  struct Case {
    const char* table;
    std::function<std::string(const std::string&)> change;
    const char* problem;
  };
  // Keeps the text before the first line break: the column names and no row.
  const auto header = [](const std::string& t) { return t.substr(0, t.find('\n')); };
  // The Stage case cuts the text just before the line that starts with "51,", so row 51 is the
  // first one missing. The leading line break in the search keeps it from matching 151 or a 51
  // further along a line.
  const Case cases[] = {
      {"Zombie", [](const std::string&) { return std::string(); }, "Zombie.csv: the table has no rows"},
      {"Zombie_B", header, "Zombie_B.csv: the table has no rows"},
      {"Stage", [](const std::string& t) { return t.substr(0, t.find("\n51,")); },
       "Stage.csv: row 51 is missing (lobby stages 1 to 100)"},
  };
  for (const auto& c : cases) {
    TempDir store(std::string("boot_short_store_") + c.table);
    TempDir data(std::string("boot_short_data_") + c.table);
    with_table(data.path(), c.table, c.change);
    auto g = boot(store.path(), data.path());
    g->run_seconds(3);
    EXPECT_EQ(g->world().scene_name(), "0_Logo") << c.table;
    // The failure is dereferenced on the next line, so an empty one has to end the test here.
    ASSERT_TRUE(g->start_failure()) << c.table;
    EXPECT_NE(g->start_failure()->find(c.problem), std::string::npos) << *g->start_failure();
    auto* label = g->find<engine::Label>("UI/Error");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text().find(c.problem), std::string::npos) << label->text();
    ASSERT_FALSE(g->errors().empty());
    EXPECT_NE(g->errors().front().find("the game cannot start: "), std::string::npos) << g->errors().front();
  }
}

TEST(BootChainTest, AGoodStartStoresTheBuildsVersionAndFailsNothing) {
  TempDir store("boot_version");
  auto g = boot(store.path());
  g->run_seconds(2);
  EXPECT_FALSE(g->start_failure());
  // Comparing with build_version() instead of a fixed text keeps the test valid when the version
  // changes.
  EXPECT_EQ(g->prefs().get_string("VERSION"), engine::build_version());
}

TEST(BootChainTest, TheEventCheckStoresTheMatchingRowAndZeroesOtherwise) {
  TempDir store("boot_event");
  auto g = boot(store.path());
  g->run_frames(3);  // the check runs once the first wait of the driver is over
  EXPECT_EQ(g->prefs().get_int("EVENT1"), 1);
  EXPECT_EQ(g->prefs().get_string("NOTICE1"), "Welcome, commander");
  auto* driver = g->find<shell::GDriver>("Driver");
  ASSERT_NE(driver, nullptr);
  // Only the last entry is changed, so the drop from 1 to 0 relies on the matching row being the
  // last one.
  driver->EVENT_EVENT1.back() = "Ex";  // not a number: no event
  driver->CheckEvent();
  EXPECT_EQ(g->prefs().get_int("EVENT1"), 0);
  // With an id that no row carries, the check has to overwrite the notice stored earlier;
  // otherwise the old welcome text would stay in the settings.
  driver->APPID = "nobody";
  driver->CheckEvent();
  EXPECT_EQ(g->prefs().get_string("NOTICE1"), "");
  EXPECT_TRUE(engine::log().has_captured("EVENT ERROR 1,2,3 : 0,0,0"));
}

TEST(BootChainTest, MusicRuleMutesWithoutRestartAndSwitchingBackOnRestarts) {
  TempDir store("boot_music");
  auto g = boot(store.path());
  g->run_frames(2);
  ASSERT_TRUE(shell::BGM_MANAGER::instance);
  auto& audio = g->audio();
  // Drops the events recorded during boot, so the count below covers SetBgm() alone.
  audio.clear();
  g->prefs().set_int("bgm", 0);
  g->prefs().set_int("bgmoff", 1);
  shell::BGM_MANAGER::instance->SetBgm();
  // Exactly one event means that muting neither stops nor restarts the track. The ASSERT also
  // guards the index on the next line.
  ASSERT_EQ(audio.events().size(), 1u);
  EXPECT_EQ(audio.events()[0].kind, engine::AudioEventKind::SetMuted);
  g->prefs().set_int("bgmoff", 0);
  shell::BGM_MANAGER::instance->SetBgm();
  // Only bgmoff has changed and bgm is still 0, so clearing bgmoff is enough to start the track
  // again. The last event is the one checked, as others may come before it.
  EXPECT_EQ(audio.events().back().kind, engine::AudioEventKind::Play);
  EXPECT_FALSE(audio.events().back().muted);
}

TEST(BootChainTest, OneTrackPlaysAtATimeThroughTheComicIntoTheMainScene) {
  TempDir store("boot_tracks");
  auto g = boot(store.path());
  // Counts the sources that can be heard: playing and not muted. It looks through both the
  // persistent and the scene roots, because the app-wide track lives outside the scene while the
  // comic brings its own. A muted source may still be playing, so is_playing() alone would count
  // too many.
  auto audible = [&] {
    int n = 0;
    for (const auto& root : g->world().persistent_roots()) {
      for (auto* s : root->get_in_subtree<engine::AudioSource>()) n += s->is_playing() && !s->mute();
    }
    for (const auto& root : g->world().scene_roots()) {
      for (auto* s : root->get_in_subtree<engine::AudioSource>()) n += s->is_playing() && !s->mute();
    }
    return n;
  };
  ASSERT_TRUE(g->run_until([&] { return g->world().scene_name() == "2_Comic"; }, 10));
  g->run_seconds(1);
  EXPECT_EQ(audible(), 1) << "the comic's own music, the app-wide track muted";
  EXPECT_TRUE(g->find<engine::AudioSource>("Services/BGM")->mute());
  ASSERT_TRUE(g->run_until([&] { return g->world().scene_name() == "GamePlay"; }, 20));
  g->run_frames(2);
  EXPECT_EQ(audible(), 1);
  EXPECT_FALSE(g->find<engine::AudioSource>("Services/BGM")->mute());
}

TEST(BootChainTest, FrameSettingPicksTheTargetAndIgnoresOtherValues) {
  TempDir store("boot_frame");
  auto g = boot(store.path());
  // The order matters. 7 is not a known setting and comes straight after 2, so a rate still at 15
  // shows that it was ignored; placed after 0, the rate would stay at 60.
  const std::pair<int, int> cases[] = {{1, 30}, {2, 15}, {7, 15}, {0, 60}};
  for (auto [setting, fps] : cases) {
    g->prefs().set_int("frame", setting);
    shell::FrameManager::instance->SetFrame();
    EXPECT_EQ(g->world().time().target_frame_rate(), fps) << setting;
  }
  // The main and the battle controller apply the setting as they are created.
  for (const char* scene : {"GamePlay", "3_Battle"}) {
    // Back to 60 before each load, so that a 15 can come only from the scene being created and not
    // from the round before.
    g->world().time().set_target_frame_rate(60);
    g->prefs().set_int("frame", 2);
    // No frame runs between this load and the check, so applying the setting any later than
    // creation would fail.
    g->world().load_scene_now(scene);
    EXPECT_EQ(g->world().time().target_frame_rate(), 15) << scene;
  }
}

TEST(BootChainTest, LoadingIntoTheBattleFillsTheBarPastOneAndLoadsOnce) {
  TempDir store("boot_loading");
  // Built by hand because boot() has no parameter for the first scene.
  engine::GameConfig c;
  c.game_data = kData;
  c.store_dir = store.path();
  c.first_scene = "4_Loading_togame";
  engine::Game g(c, shell::register_game_components);
  g.boot();
  g.world().time().set_time_scale(0);  // the loading scene resets it
  float at_load = 0;
  ASSERT_TRUE(g.run_until(
      [&] {
        // This test comes before the bar is read, so once a load is pending or done at_load keeps
        // the value from the check before.
        if (!g.world().pending_scene().empty() || g.world().scene_name() != "4_Loading_togame") return true;
        if (auto* bar = g.find<engine::ProgressBar>("UI/Bar")) at_load = bar->value();
        return false;
      },
      5));
  // Lets a load that is still pending take place.
  g.run_frames(1);
  EXPECT_EQ(g.world().scene_name(), "3_Battle");
  // at_load was taken before the load was noticed, so the bar may have been just short of full;
  // 0.9 leaves room for that.
  EXPECT_GE(at_load, 0.9f);
  EXPECT_EQ(g.world().time().time_scale(), 1.0f);
  // Time for a second load to show up. The loading scene and the battle make two visits, and a
  // repeated load would add a third.
  g.run_seconds(2);
  EXPECT_EQ(g.scenes_visited().size(), 2u) << "one load only";
}

TEST(BootChainTest, ReturningToTheLogoKeepsOneCopyOfEachService) {
  TempDir store("boot_again");
  auto g = boot(store.path());
  g->run_seconds(2);
  // The logo scene brings its services again, so for a moment there are two of each, and the later
  // copies have to remove themselves.
  g->world().load_scene("0_Logo");
  g->run_frames(3);
  int frame_managers = 0, table_managers = 0, music = 0;
  for (const auto& r : g->world().persistent_roots()) {
    frame_managers += static_cast<int>(r->get_in_subtree<shell::FrameManager>().size());
    table_managers += static_cast<int>(r->get_in_subtree<tables::DataTableManager>().size());
    music += static_cast<int>(r->get_in_subtree<shell::BGM_MANAGER>().size());
  }
  // The scene roots are searched as well, since a surplus copy could be left there without having
  // become persistent.
  for (const auto& r : g->world().scene_roots()) {
    frame_managers += static_cast<int>(r->get_in_subtree<shell::FrameManager>().size());
    table_managers += static_cast<int>(r->get_in_subtree<tables::DataTableManager>().size());
  }
  EXPECT_EQ(frame_managers, 1);
  EXPECT_EQ(table_managers, 1);
  EXPECT_EQ(music, 1);
}

}  // namespace

namespace {

// Fades load their next scene exactly once, on time, while the alpha keeps being applied.
TEST(FadeTest, EachFadeLoadsItsNextSceneOnceOnTime) {
  struct Case {
    const char* scene;
    double loads_at;  // game seconds of the frame that asks for the load
  };
  // Games here run at 64 frames a second, so 1.0 / 64 puts the instant fade's load on the first
  // frame.
  const Case cases[] = {{"FadeIn", 0.5}, {"FadeOut", 0.75}, {"Instant", 1.0 / 64}};
  for (const auto& c : cases) {
    engine::GameConfig config;
    config.game_data = fs::path(BRIMHOLD_SOURCE_DIR) / "tests/fixtures/fade";
    config.first_scene = c.scene;
    engine::Game g(config, shell::register_game_components);
    g.boot();
    // Two seconds run well past the slowest fade at 0.75, so a fade that asked again would show as
    // a third visit.
    g.run_seconds(2);
    ASSERT_EQ(g.scenes_visited().size(), 2u) << c.scene;
    EXPECT_EQ(g.scenes_visited()[1].name, "Next");
    // The visit may be stamped one frame after the one that asked for it. For FadeIn this accepts
    // about 0.484 to 0.516; the 1e-9 absorbs rounding.
    EXPECT_NEAR(g.scenes_visited()[1].at, c.loads_at, 1.0 / 64 + 1e-9) << c.scene;
  }
}

}  // namespace
