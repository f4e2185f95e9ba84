// Settings that name scenes, templates, sprites and clips: read and dumped as texts,
// listed by kind, and verified by the start-up check of the data files; and float
// settings beyond the float range.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_files.hpp"
#include <iterator>
#include "engine/core/settings_io.hpp"
#include "engine/core/world.hpp"

namespace {

class Named final : public engine::Component {
  BRIM_COMPONENT(Named)
 public:
  void settings(engine::Settings& s) override {
    s.field("Count", count);
    s.field("Speed", speed);
    s.field("Speeds", speeds);
    s.scene("Next", next);
    s.template_name("Popup", popup);
    s.template_name("Items", items, {"Turret"});
    s.sprite("Icons", icons, {"Stage.STAGE_BG_GROUND", "Stage_DEF.STAGE_BG_MAP"});
    s.clip("Shot", shot);
  }
  int count = 0;
  float speed = 0;
  std::vector<float> speeds;
  std::string next, popup, shot;
  std::vector<std::string> items, icons;
};

// Says its "Say" setting in the log when its settings are read.
class Noisy final : public engine::Component {
  BRIM_COMPONENT(Noisy)
 public:
  void settings(engine::Settings& s) override {
    std::string say;
    s.field("Say", say);
    if (!say.empty()) engine::log().warning(say);
  }
};

// A data folder of its own per test and process (ctest runs tests side by side).
class AssetSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    factory.add<Named>();
    factory.add<Noisy>();
    root = std::filesystem::temp_directory_path() /
           ("brimhold_assets_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    write("scenes/next.json", R"({"objects": []})");
    write("templates/popup.json", R"({"object": {"name": "Popup"}})");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  void write(const std::string& file, const std::string& text) {
    std::ofstream(root / file) << text;
  }
  // A scene "start" with one Named component set by `settings`, on line 3.
  void start_scene(const std::string& settings) {
    write("scenes/start.json", "{\"objects\": [\n  {\"name\": \"Holder\", \"components\": [\n"
                               "    {\"type\": \"Named\", \"settings\": " +
                                   settings + "}]}\n]}");
  }
  std::string check_error() {
    engine::FileSceneProvider files(root, factory);
    try {
      files.check_all();
    } catch (const engine::DataError& e) {
      return e.what();
    }
    return "";
  }

  engine::ComponentFactory factory;
  std::filesystem::path root;
};

TEST_F(AssetSettingsTest, NamesReadAsTextsAndListedByKindWithTheirLineAndColumns) {
  start_scene(R"({"Count": 2, "Next": "next", "Popup": "popup", "Items": ["", "popup"],
                  "Icons": ["MAP_1", "MAP_2"], "Shot": "sfx_gun"})");
  engine::FileSceneProvider files(root, factory);
  const auto uses = files.check_all();
  ASSERT_EQ(uses.size(), 5u);
  EXPECT_EQ(uses[0].kind, engine::AssetKind::Scene);
  EXPECT_EQ(uses[0].names, std::vector<std::string>{"next"});
  EXPECT_FALSE(uses[0].list);
  EXPECT_EQ(uses[2].kind, engine::AssetKind::Template);
  EXPECT_TRUE(uses[2].list);
  EXPECT_EQ(uses[2].selected_by, std::vector<std::string>{"Turret"});
  EXPECT_EQ(uses[3].kind, engine::AssetKind::Sprite);
  EXPECT_EQ(uses[3].selected_by,
            (std::vector<std::string>{"Stage.STAGE_BG_GROUND", "Stage_DEF.STAGE_BG_MAP"}));
  EXPECT_EQ(uses[3].setting, "Icons");
  EXPECT_EQ(uses[3].component, "Named");
  EXPECT_EQ(uses[3].object, "Holder");
  EXPECT_EQ(uses[3].line, 4);
  EXPECT_NE(uses[3].file.find("start.json"), std::string::npos);
  EXPECT_EQ(uses[4].kind, engine::AssetKind::Clip);

  // Loading, dumping and listing a built component see the same names.
  engine::World world;
  world.set_scene_provider(std::make_unique<engine::FileSceneProvider>(root, factory));
  world.load_scene_now("start");
  auto* named = world.find_path("Holder")->get<Named>();
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->items, (std::vector<std::string>{"", "popup"}));
  EXPECT_EQ(engine::setting_text(*named, "Icons"), R"(["MAP_1","MAP_2"])");
  EXPECT_EQ(engine::setting_text(*named, "Next"), R"("next")");
  const auto listed = engine::asset_settings(*named);
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[4].names, std::vector<std::string>{"sfx_gun"});
  EXPECT_TRUE(listed[4].file.empty());
}

TEST_F(AssetSettingsTest, TheCheckNamesTheFileAndLineOfABadOrMissingName) {
  struct Case {
    const char* settings;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"Next": "nowhere"})",
       "setting \"Next\" of Named names the scene \"nowhere\", which does not exist (no file "
       "scenes/nowhere.json)"},
      {R"({"Popup": "gone"})", "names the template \"gone\", which does not exist"},
      {R"({"Items": ["popup", "lost"]})", "names the template \"lost\""},
      {R"({"Icons": ["../secret"]})", "a sprite name cannot hold a folder separator"},
      {R"({"Shot": ".."})", "a clip name cannot be \"..\""},
      {R"({"Shot": 3})", "setting \"Shot\" of Named: expected a string"},
  };
  for (const auto& c : cases) {
    start_scene(c.settings);
    const std::string what = check_error();
    EXPECT_NE(what.find("start.json:3:"), std::string::npos) << c.settings << ": " << what;
    EXPECT_NE(what.find(c.problem), std::string::npos) << c.settings << ": " << what;
  }
  // Empty names mean none.
  start_scene(R"({"Next": "", "Popup": "", "Items": [""]})");
  EXPECT_EQ(check_error(), "");
}

TEST_F(AssetSettingsTest, AFloatBeyondTheFloatRangeIsAnErrorAtItsLine) {
  for (const char* settings : {R"({"Speed": 1e39})", R"({"Speeds": [1, -3.5e38]})"}) {
    start_scene(settings);
    const std::string what = check_error();
    EXPECT_NE(what.find("start.json:3:"), std::string::npos) << what;
    EXPECT_NE(what.find("is beyond the float range"), std::string::npos) << what;
  }
  write("scenes/start.json", "{\"objects\": [\n {\"name\": \"A\", \"position\": [0, 1e300]}]}");
  const std::string what = check_error();
  EXPECT_NE(what.find("start.json:2: \"position\": 1e+300 is beyond the float range"), std::string::npos)
      << what;
  start_scene(R"({"Speed": 3.4e38, "Speeds": [-3.4e38]})");
  EXPECT_EQ(check_error(), "");
}

TEST_F(AssetSettingsTest, ATemplateIsCheckedInItsOwnFileNotAtEachInstance) {
  write("templates/holder.json",
        "{\"object\": {\"name\": \"H\",\n \"components\": [{\"type\": \"Named\", \"settings\": "
        "{\"Popup\": \"missing\"}}]}}");
  write("scenes/start.json", R"({"objects": [{"name": "A", "template": "holder"}]})");
  const std::string what = check_error();
  EXPECT_NE(what.find("holder.json:2:"), std::string::npos) << what;

  write("templates/holder.json",
        R"({"object": {"name": "H", "components": [{"type": "Named", "settings": {"Popup": "popup"}}]}})");
  engine::FileSceneProvider files(root, factory);
  const auto uses = files.check_all();
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_NE(uses[0].file.find("holder.json"), std::string::npos) << uses[0].file;
}

// The check's memo: a start with the same files and program takes the answer from it;
// a changed file, a damaged memo or a failed check never hides a problem.
TEST_F(AssetSettingsTest, TheMemoAnswersForUnchangedFilesOnly) {
  start_scene(R"({"Next": "next", "Items": ["", "popup"], "Icons": ["MAP_1"], "Shot": "sfx_gun"})");
  const auto memo = root / "memo" / "data-check.tsv";
  {
    // Files changed a moment ago: no memo yet (their stamps could still hide a change).
    engine::FileSceneProvider files(root, factory);
    files.check_all(memo);
    EXPECT_FALSE(std::filesystem::exists(memo));
  }
  const auto check = [&](bool* by_memo) {
    engine::FileSceneProvider files(root, factory);
    files.set_memo_settling(0);
    auto uses = files.check_all(memo);
    *by_memo = files.checked_by_memo();
    return uses;
  };
  bool by_memo = true;
  const auto full = check(&by_memo);
  EXPECT_FALSE(by_memo);
  ASSERT_TRUE(std::filesystem::exists(memo));
  const auto again = check(&by_memo);
  EXPECT_TRUE(by_memo);
  // The memo keeps what the later checks read: the names table columns select.
  std::vector<engine::AssetUse> selected;
  for (const auto& u : full) {
    if (!u.selected_by.empty()) selected.push_back(u);
  }
  ASSERT_EQ(selected.size(), 2u);
  ASSERT_EQ(again.size(), selected.size());
  for (std::size_t i = 0; i < selected.size(); ++i) {
    const auto& want = selected[i];
    EXPECT_EQ(again[i].kind, want.kind);
    EXPECT_EQ(again[i].component + again[i].setting + again[i].object + again[i].file,
              want.component + want.setting + want.object + want.file);
    EXPECT_EQ(again[i].list, want.list);
    EXPECT_EQ(again[i].names, want.names);
    EXPECT_EQ(again[i].selected_by, want.selected_by);
    EXPECT_EQ(again[i].line, want.line);
  }

  // Damaged memos are read as no memo, and the full check writes a whole one again.
  const std::string whole = [&] {
    std::ifstream in(memo);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  for (const std::string& damaged :
       {whole.substr(0, whole.size() - 4), std::string("brimhold data check 1\n"),
        whole.substr(0, whole.find('\t')) + "9" + whole.substr(whole.find('\t') + 1), std::string()}) {
    std::ofstream(memo, std::ios::trunc) << damaged;
    EXPECT_EQ(check(&by_memo).size(), full.size());
    EXPECT_FALSE(by_memo);
    EXPECT_TRUE(check(&by_memo).size() == selected.size() && by_memo);
  }

  // A file written since: checked in full, and its problem reported at every start.
  start_scene(R"({"Next": "nowhere"})");
  for (int start = 0; start < 2; ++start) {
    engine::FileSceneProvider files(root, factory);
    files.set_memo_settling(0);
    try {
      files.check_all(memo);
      ADD_FAILURE() << "a changed file passed through the memo";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos) << e.what();
    }
  }
  // A file added or removed changes the answer too.
  start_scene(R"({"Next": "next"})");
  EXPECT_EQ(check(&by_memo).size(), 1u);
  write("templates/extra.json", R"({"object": {"name": "X", "components": [{"type": "Named", "settings": {"Popup": "popup"}}]}})");
  EXPECT_EQ(check(&by_memo).size(), 2u);
  EXPECT_FALSE(by_memo);
  std::filesystem::remove(root / "templates" / "extra.json");
  EXPECT_EQ(check(&by_memo).size(), 1u);
  EXPECT_FALSE(by_memo);
}

// A start reads its scene files ahead on a worker: the check reports a broken file as
// before, a start answered by the memo builds its scenes from what the worker read, and
// a provider that goes while the worker reads waits for it.
TEST_F(AssetSettingsTest, ReadingAheadChangesNothingTheStartSees) {
  start_scene(R"({"Count": 7, "Popup": "popup"})");
  write("scenes/broken.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}");
  const std::string expected = check_error();
  ASSERT_NE(expected.find("broken.json:2:"), std::string::npos) << expected;
  {
    engine::FileSceneProvider files(root, factory);
    files.begin_reading({});
    try {
      files.check_all();
      ADD_FAILURE() << "a broken scene passed the check";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  std::filesystem::remove(root / "scenes" / "broken.json");
  const auto memo = root / "memo" / "data-check.tsv";
  for (const bool by_memo : {false, true}) {
    engine::FileSceneProvider files(root, factory);
    files.set_memo_settling(0);
    files.begin_reading(memo);
    files.check_all(memo);
    EXPECT_EQ(files.checked_by_memo(), by_memo);
    engine::World world;
    world.begin_build();
    files.build_scene(world, "start");
    world.end_build();
    const engine::Object* holder = world.find_path("Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->get<Named>(), nullptr);
    EXPECT_EQ(holder->get<Named>()->count, 7);
    EXPECT_TRUE(files.has_scene("next"));
    EXPECT_FALSE(files.has_scene("broken"));
  }
  for (int i = 0; i < 8; ++i) write("scenes/more_" + std::to_string(i) + ".json", R"({"objects": []})");
  engine::FileSceneProvider(root, factory).begin_reading(memo);
}

// The check builds its files on several threads, begun ahead of it or not: with several
// broken files it reports the first one in its order (scenes, then templates, by name;
// a scene that holds a broken template reports that template), and the log holds the
// lines of the files before that one only, in that order.
TEST_F(AssetSettingsTest, SeveralBrokenFilesReportTheFirstWhateverTheThreadsDo) {
  const auto noisy = [](const std::string& name, const std::string& say) {
    return "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"Noisy\", \"settings\": {\"Say\": \"" +
           say + "\"}}]}";
  };
  // A large scene first, so that the others are built beside it.
  std::string big = "{\"objects\": [" + noisy("A1", "a1") + ",\n" + noisy("A2", "a2");
  for (int i = 0; i < 400; ++i) big += ",\n" + noisy("Filler", "");
  write("scenes/a.json", big + "]}");
  write("scenes/b.json", "{\"objects\": [" + noisy("B", "b1") + "]}");
  write("scenes/c.json", "{\"objects\": [\n  {\"name\": \"C\",}\n]}");
  write("scenes/d.json", "{\"objects\": [" + noisy("D", "d1") + ",\n {\"name\": \"I\", \"template\": \"t9\"}]}");
  write("templates/t0.json", "{\"object\": " + noisy("T0", "t0") + "}");
  write("templates/t1.json", "{\"object\": {\"name\": \"T1\",\n \"components\": [{\"type\": \"Nowhere\"}]}}");
  write("templates/t9.json", "{\"object\": {\"name\": \"T9\",\n\n \"components\": [{\"type\": \"Named\", "
                             "\"settings\": {\"Count\": \"many\"}}]}}");
  for (int i = 0; i < 30; ++i) write("templates/u" + std::to_string(i) + ".json", "{\"object\": " + noisy("U", "") + "}");

  const auto memo = root / "memo" / "data-check.tsv";
  engine::log().set_sink(nullptr);
  engine::log().set_capture(true);
  // Each start: the error text, then the lines the log holds.
  const auto start = [&](bool ahead) {
    engine::log().clear_captured();
    std::string what;
    {
      engine::FileSceneProvider files(root, factory);
      if (ahead) {
        files.begin_reading(memo);
        files.begin_check();
      }
      try {
        files.check_all(ahead ? memo : std::filesystem::path());
      } catch (const engine::DataError& e) {
        what = e.what();
      }
    }
    for (const auto& line : engine::log().captured()) what += "\n" + line.text;
    return what;
  };
  struct Case {
    const char* removed;  // before this case
    const char* first;    // where the first error is
    const char* lines;    // what the log holds
  };
  for (const Case& c : {Case{"", "c.json:2:", "\na1\na2\nb1"},
                        Case{"scenes/c.json", "t9.json:3: setting \"Count\" of Named", "\na1\na2\nb1"},
                        Case{"scenes/d.json", "t1.json:2: unknown component type \"Nowhere\"",
                             "\na1\na2\nb1\nt0"}}) {
    if (*c.removed) std::filesystem::remove(root / c.removed);
    const std::string expected = start(false);
    EXPECT_NE(expected.find(c.first), std::string::npos) << expected;
    EXPECT_EQ(expected.substr(expected.find('\n')), c.lines) << expected;
    for (int run = 0; run < 8; ++run) EXPECT_EQ(start(run % 2 == 0), expected) << c.first;
  }
  engine::log().clear_captured();
  engine::log().set_capture(false);
  engine::log().set_sink(&engine::Log::stderr_sink);
  EXPECT_FALSE(std::filesystem::exists(memo));
}

}  // namespace
