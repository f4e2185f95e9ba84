// The boot of the game: from the start of the process to the end of the first frame
// of "GamePlay", for a new player with a fresh data folder (target: at most 50 ms;
// at most 30 ms on a machine's first start) and for a returning player, whose
// store already holds a record (target: at most 15 ms). Every run is a new
// process, as a player's start is.
//
//   BM_ProcessStart         the game with --help: starting the process, loading its
//                           shared libraries and its own start-up, then exiting.
//   BM_ColdBoot             the game itself, headless, as a new player starts it, given
//                           just enough --seconds to end after the first GamePlay
//                           frame: from its spawn to its exit (which is included).
//   BM_SecondRunBoot        the same for a returning player: the store of an earlier
//                           run, fontconfig's answer cached.
//   BM_ColdBootPhases       this program started again in child mode, booting the very
//                           same game in-process the way app/main.cpp does, timing
//                           each phase from the instant it was spawned. Its counters
//                           (milliseconds, median of the runs):
//                             start     spawn to main: the process and its libraries
//                             game      the Game: store opened (made), device, scenes
//                             text      the text engine: fonts found and opened
//                             boot      every scene file checked, the first one loaded
//                             first     the first frame of the first scene: tables,
//                                       the first run's record and its writes
//                             loads     the frames that load the next scenes
//                             writes    the other frames that commit to the store
//                                       (synced writes are work, not waits);
//                                       write_frames counts them
//                             waits     the frames left before GamePlay: the boot
//                                       scenes' designed waits, run at full speed
//                             gameplay  the first frame of GamePlay
//                             total     spawn to the end of that frame (the Time
//                                       column too); total_less_waits leaves out waits
//   BM_SecondRunPhases      the same phases for a returning player.
//
// Arguments: fs 0 is tmpfs (/dev/shm), fs 1 a disk folder (beside this program);
// fonts 0 with fontconfig's answer already cached in the user's cache folder, as from
// the second start on, fonts 1 with an empty cache folder, as on a machine's very
// first start.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/text_service.hpp"
#include "engine/core/check_memo.hpp"
#include "engine/runtime/game.hpp"
#include "shell/player_summary.hpp"
#include "shell/register.hpp"
#include "shell/start_ahead.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChildFlag = "--boot-child";
constexpr const char* kGamePlay = "GamePlay";
constexpr double kStep = 1.0 / 64;  // the headless default
constexpr std::int64_t kTmpfsMagic = 0x01021994;

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

double ms_between(std::int64_t from_ns, std::int64_t to_ns) {
  return static_cast<double>(to_ns - from_ns) / 1e6;
}

// ---------------------------------------------------------------------------------
// The child: the game booted in-process, as app/main.cpp's headless run does.

int boot_child(std::int64_t spawned_ns, const std::string& data_dir, const std::string& out) {
  const std::int64_t at_main = now_ns();
  engine::GameConfig config;
  config.game_data = BRIMHOLD_DATA_DIR;
  config.store_dir = data_dir;
  config.system_device = true;
  config.system_clock = true;
  config.check_memo = engine::user_cache_file("data-check.tsv");  // as the game does
  std::map<std::string, double> phase;
  std::int64_t mark = at_main;
  auto lap = [&](const char* name) {
    const std::int64_t t = now_ns();
    phase[name] += ms_between(mark, t);
    mark = t;
  };
  phase["start"] = ms_between(spawned_ns, at_main);

  auto fonts = shell::start_reading_ahead(config);  // as the game's own main does
  engine::Game game(config, shell::register_game_components);
  game.set_player_summary([&game] { return shell::player_summary(game.world()); });
  lap("game");
  const auto text = engine::install_text_engine(game.world(), std::move(fonts));
  lap("text");
  game.boot();
  lap("boot");
  game.step();
  lap("first");
  // Frames until GamePlay is loaded, then its first one. A frame that committed to
  // the store is told by the store's write-ahead log: every commit appends to it.
  const std::string log_file = data_dir + "/prefs.sqlite3-wal";
  const auto log_stamp = [&log_file] {
    struct stat info {};
    if (stat(log_file.c_str(), &info) != 0) return std::pair<std::int64_t, std::int64_t>{-1, -1};
    return std::pair<std::int64_t, std::int64_t>{
        info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec, info.st_size};
  };
  bool in_gameplay = game.world().scene_name() == kGamePlay;
  phase["write_frames"] = 0;
  for (int frame = 0; frame < 64 * 600; ++frame) {
    const std::size_t visits = game.scenes_visited().size();
    const auto before = log_stamp();
    game.step();
    if (in_gameplay) {
      lap("gameplay");
      break;
    }
    const bool loaded = game.scenes_visited().size() != visits;
    const bool wrote = !loaded && log_stamp() != before;
    if (wrote) phase["write_frames"] += 1;
    lap(loaded ? "loads" : wrote ? "writes" : "waits");
    in_gameplay = loaded && game.world().scene_name() == kGamePlay;
  }
  if (!phase.contains("gameplay")) {
    std::fprintf(stderr, "boot_bench: the game never reached %s\n", kGamePlay);
    return 1;
  }
  phase["total"] = ms_between(spawned_ns, mark);
  phase["total_less_waits"] = phase["total"] - phase["waits"];
  std::ofstream file(out, std::ios::trunc);
  for (const char* name : {"loads", "writes", "waits"}) phase.try_emplace(name, 0.0);
  for (const auto& [name, ms] : phase) file << name << ' ' << ms << '\n';
  return file ? 0 : 1;
}

// ---------------------------------------------------------------------------------
// The parent: fresh folders, spawned runs.

std::filesystem::path own_folder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

// The folder fresh data folders are made in: tmpfs or a disk folder.
std::optional<std::filesystem::path> root_for(int fs) {
  const std::filesystem::path root = fs == 0 ? "/dev/shm" : own_folder();
  struct statfs info {};
  if (statfs(root.c_str(), &info) != 0) return std::nullopt;
  const bool tmpfs = static_cast<std::int64_t>(info.f_type) == kTmpfsMagic;
  if (tmpfs != (fs == 0)) return std::nullopt;
  return root;
}

class FreshFolder final {
 public:
  explicit FreshFolder(const std::filesystem::path& root) {
    std::string pattern = (root / "brimhold-boot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + root.string());
    m_path = pattern;
  }
  ~FreshFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Runs a program with HOME replaced, its output dropped; its exit status.
int run(const std::vector<std::string>& args, const std::filesystem::path& home) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "HOME=", 5) != 0) env_text.emplace_back(*e);
  }
  env_text.push_back("HOME=" + home.string());
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> arg_text(args);
  std::vector<char*> argv;
  for (auto& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A HOME whose cache folder holds fontconfig's answer: one run fills it.
const std::filesystem::path& cached_fonts_home(const std::filesystem::path& root) {
  static std::map<std::filesystem::path, std::unique_ptr<FreshFolder>> homes;
  auto& home = homes[root];
  if (!home) {
    home = std::make_unique<FreshFolder>(root);
    const FreshFolder data(root);
    run({BRIMHOLD_GAME_BINARY, "--headless", "--seconds", "0.1", "--data-dir",
         data.path().string()},
        home->path());
  }
  return home->path();
}

// The game time at which a run from `store` enters GamePlay, from its report (the run
// itself is a start of the player of that store).
double entered_gameplay_at(const std::filesystem::path& root, const std::filesystem::path& store) {
  const FreshFolder scratch(root);
  const std::string report = (scratch.path() / "report.json").string();
  run({BRIMHOLD_GAME_BINARY, "--headless", "--seconds", "30", "--data-dir", store.string(),
       "--report", report},
      cached_fonts_home(root));
  std::ifstream in(report);
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_object() && json.contains("scenes")) {
    for (const auto& scene : json["scenes"]) {
      if (scene.value("name", "") == kGamePlay) return scene.value("at", 0.0);
    }
  }
  throw std::runtime_error("the game did not reach GamePlay in 30 seconds");
}

// The game time at which GamePlay is entered on a first run.
double gameplay_entered_at(const std::filesystem::path& root) {
  static std::optional<double> at;
  if (!at) {
    const FreshFolder data(root);
    at = entered_gameplay_at(root, data.path() / "store");
  }
  return *at;
}

// A returning player on this file system: the store of a player who has reached
// GamePlay before, and the game time at which the next start enters it.
struct Returning {
  std::unique_ptr<FreshFolder> folder;
  std::filesystem::path store;
  double at = 0;
};
const Returning& returning_player(const std::filesystem::path& root) {
  static std::map<std::filesystem::path, Returning> players;
  Returning& player = players[root];
  if (!player.folder) {
    player.folder = std::make_unique<FreshFolder>(root);
    player.store = player.folder->path() / "store";
    entered_gameplay_at(root, player.store);  // the first start
    player.at = entered_gameplay_at(root, player.store);
  }
  return player;
}

std::string seconds_after(double at) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.6f", at + kStep);
  return seconds;
}

// The home of one run: the cached one, or a fresh one for a machine's first start.
struct Home {
  Home(const std::filesystem::path& root, bool new_machine) {
    if (new_machine) fresh.emplace(root);
    path = new_machine ? fresh->path() : cached_fonts_home(root);
  }
  std::optional<FreshFolder> fresh;
  std::filesystem::path path;
};

void BM_ProcessStart(benchmark::State& state) {
  const std::filesystem::path home = own_folder();
  for (auto _ : state) {
    const std::int64_t start = now_ns();
    if (run({BRIMHOLD_GAME_BINARY, "--help"}, home) != 0) {
      state.SkipWithError("brimhold --help failed");
      return;
    }
    state.SetIterationTime(ms_between(start, now_ns()) / 1e3);
  }
}

// Runs the game headless until just after its first GamePlay frame: store() gives
// each run's data folder, home() its HOME.
template <typename Store, typename HomeOf>
void time_boots(benchmark::State& state, const std::string& seconds, Store&& store,
                HomeOf&& home) {
  for (auto _ : state) {
    const auto data = store();
    const Home where = home();
    const std::int64_t start = now_ns();
    const int status = run({BRIMHOLD_GAME_BINARY, "--headless", "--seconds", seconds, "--data-dir",
                            data.string()},
                           where.path);
    state.SetIterationTime(ms_between(start, now_ns()) / 1e3);
    if (status != 0) {
      state.SkipWithError("the game failed");
      return;
    }
  }
}

void BM_ColdBoot(benchmark::State& state) {
  const auto root = root_for(static_cast<int>(state.range(0)));
  if (!root) {
    state.SkipWithError("no such file system here");
    return;
  }
  std::optional<FreshFolder> data;
  time_boots(
      state, seconds_after(gameplay_entered_at(*root)),
      [&] {
        data.reset();
        data.emplace(*root);
        return data->path() / "store";
      },
      [&] { return Home(*root, state.range(1) != 0); });
}

void BM_SecondRunBoot(benchmark::State& state) {
  const auto root = root_for(static_cast<int>(state.range(0)));
  if (!root) {
    state.SkipWithError("no such file system here");
    return;
  }
  const Returning& player = returning_player(*root);
  time_boots(
      state, seconds_after(player.at), [&] { return player.store; },
      [&] { return Home(*root, false); });
}

// The phases of boots run in child mode; store() gives each run's data folder.
template <typename Store>
void time_phases(benchmark::State& state, const std::filesystem::path& root, bool new_machine,
                 Store&& store) {
  const std::string self = (own_folder() / "boot_bench").string();
  std::map<std::string, double> sums;
  for (auto _ : state) {
    const FreshFolder scratch(root);
    const auto data = store();
    const Home home(root, new_machine);
    const std::string out = (scratch.path() / "phases.txt").string();
    const int status = run({self, kChildFlag, std::to_string(now_ns()), data.string(), out}, home.path);
    std::ifstream in(out);
    std::string name;
    double ms = 0;
    std::map<std::string, double> phase;
    while (in >> name >> ms) phase[name] = ms;
    if (status != 0 || !phase.contains("total")) {
      state.SkipWithError("the boot child failed");
      return;
    }
    for (const auto& [n, v] : phase) sums[n] += v;
    state.SetIterationTime(phase["total"] / 1e3);
  }
  for (const auto& [name, sum] : sums) {
    state.counters[name] = sum / static_cast<double>(state.iterations());
  }
}

void BM_ColdBootPhases(benchmark::State& state) {
  const auto root = root_for(static_cast<int>(state.range(0)));
  if (!root) {
    state.SkipWithError("no such file system here");
    return;
  }
  std::optional<FreshFolder> data;
  time_phases(state, *root, state.range(1) != 0, [&] {
    data.reset();
    data.emplace(*root);
    return data->path() / "store";
  });
}

void BM_SecondRunPhases(benchmark::State& state) {
  const auto root = root_for(static_cast<int>(state.range(0)));
  if (!root) {
    state.SkipWithError("no such file system here");
    return;
  }
  const Returning& player = returning_player(*root);
  time_phases(state, *root, false, [&] { return player.store; });
}

void Runs(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ProcessStart)->Apply(Runs);
BENCHMARK(BM_ColdBoot)->ArgNames({"fs", "fonts"})->ArgsProduct({{0, 1}, {0, 1}})->Apply(Runs);
BENCHMARK(BM_SecondRunBoot)->ArgName("fs")->Arg(0)->Arg(1)->Apply(Runs);
BENCHMARK(BM_ColdBootPhases)->ArgNames({"fs", "fonts"})->ArgsProduct({{0, 1}, {0, 1}})->Apply(Runs);
BENCHMARK(BM_SecondRunPhases)->ArgName("fs")->Arg(0)->Arg(1)->Apply(Runs);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
    shell::tune_allocator();  // as the game's own main does
    return boot_child(std::stoll(argv[2]), argv[3], argv[4]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
