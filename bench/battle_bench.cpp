// The fight's effects in the main scene, in their steady state: every frame a stream
// of hits spawns damage numbers (normal, critical and condition numbers, values and
// places drawn at random) and a stream of loot hands tokens to the top bar, at rates
// that keep about 1,000 numbers and 200 tokens alive at once (numbers live 0.6 s,
// tokens fly from where the loot lay to their counter and credit it).
//
//   BM_EffectsFrame      one whole frame of the game (spawns, every per-frame call,
//                        routines, the tokens' flight and credits, recycling), headless;
//                        credit:1 as played, credit:0 with tokens that credit no one,
//                        which leaves out the lobby's own work on each credit (its
//                        counters redrawn, a material saved and announced)
//   BM_EffectsDrawList   building that frame's draw list (every digit and token quad)
//
// Counters: live_numbers and live_tokens (averaged over the run), and allocs_per_1000
// (heap allocations per 1,000 spawns in the steady state, numbers and tokens together,
// whatever allocates them; counted by this program's operator new).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "battle/item_manager.hpp"
#include "battle/reward_tokens.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "lobby/main_scene_world.hpp"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr int kNumbersPerFrame = 26;  // x 0.6 s x 64 frames a second: about 1,000 alive
constexpr int kTokensPerFrame = 5;    // x their flight: about 200 alive

struct Fight {
  lobbytest::MainSceneWorld w;
  battle::ItemManager& items = *battle::ItemManager::instance;
  battle::UIEF_W_Script& ui = *battle::UIEF_W_Script::instance;
  int spawns = 0;

  explicit Fight(bool credit = true) {
    engine::log().set_level(engine::LogLevel::Error);
    if (!credit) ui.Wallet.reset();
    for (int i = 0; i < 1280; ++i) frame();  // 20 s: the pools grow to the steady state
  }

  void frame() {
    engine::Random& r = w.game().world().cosmetic_random();
    for (int i = 0; i < kNumbersPerFrame; ++i) {
      const engine::Vec3 at{r.range_float(-3.2f, 3.2f), r.range_float(-5.5f, 5.5f), 0};
      const int kind = r.range_int(0, 9);
      const std::string& number =
          kind < 7   ? items.Sprite_Number[4]
          : kind < 9 ? items.Sprite_Number[5]
                     : items.Sprite_Dam_Text_Sp[static_cast<std::size_t>(r.range_int(1, 14))];
      items.Make_Number(number, at, r.range_int(1, kind < 7 ? 99999 : 9999999));
    }
    for (int i = 0; i < kTokensPerFrame; ++i) {
      const float x = r.range_float(-3, 3), y = r.range_float(-4, 3);
      const int amount = r.range_int(1, 50);
      // Kills drop coins; gems, red gems and materials come now and then.
      const int kind = r.range_int(1, 100);
      if (kind <= 90)
        ui.Make_Gold_UI(x, y, 0, amount);
      else if (kind <= 94)
        ui.Make_Gem_UI(x, y, 0, amount);
      else if (kind <= 98)
        ui.Make_Redgem_UI(x, y, 0, amount);
      else
        ui.Make_Mat_UI(x, y, 0, r.range_int(25, 29));
    }
    spawns += kNumbersPerFrame + kTokensPerFrame;
    w.game().step();
  }

  std::size_t live(bool tokens) {
    std::size_t n = 0;
    if (tokens) {
      for (const auto& c : ui.POS_UP->children()) n += c->active_self();
    } else {
      for (const auto& root : w.game().world().scene_roots()) {
        n += root->active_self() && root->get<battle::Pooled>() != nullptr;
      }
    }
    return n;
  }
};

void BM_EffectsFrame(benchmark::State& state) {
  Fight fight(state.range(0) != 0);
  double numbers = 0, tokens = 0;
  const std::size_t allocations = g_allocations.load();
  const int spawns = fight.spawns;
  for (auto _ : state) {
    fight.frame();
    state.PauseTiming();
    numbers += static_cast<double>(fight.live(false));
    tokens += static_cast<double>(fight.live(true));
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["live_numbers"] = numbers / n;
  state.counters["live_tokens"] = tokens / n;
  state.counters["allocs_per_1000"] =
      1000.0 * static_cast<double>(g_allocations.load() - allocations) / (fight.spawns - spawns);
}
BENCHMARK(BM_EffectsFrame)->ArgName("credit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_EffectsDrawList(benchmark::State& state) {
  Fight fight;
  std::size_t quads = 0;
  for (auto _ : state) quads = fight.w.game().render().draw_frame_now().size();
  state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_EffectsDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
