// Whole games per second on the headless layer, one core, Skip held: the human is the first-day
// victim, so the computer players play the whole game. The goal is at least 50 games a second.
#include <benchmark/benchmark.h>

#include "tests/game/whole_game.hpp"

static void BM_WholeGameSkipHeld(benchmark::State& state) {
    setup_headless_game_platform();
    uint32_t seed = 1;
    int64_t ticks = 0;
    for (auto _ : state) {
        GameWatch w = run_whole_game(seed++, FreePlay, FirstVictim);
        if (!w.finished) state.SkipWithError("a game did not finish");
        ticks += w.ticks;
    }
    state.SetItemsProcessed(state.iterations());  // items/s = games per second
    state.counters["ticks_per_game"] = double(ticks) / double(state.iterations());
}
BENCHMARK(BM_WholeGameSkipHeld)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
