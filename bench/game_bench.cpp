// Whole games per second on the headless layer, one core, Skip held: the human is the first-day
// victim, so the computer players play the whole game. The goal is at least 500 games a second. The
// records files each game saves go to a folder under /dev/shm (memory); the benchmark stops when it
// cannot make one there, rather than measure the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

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

int main(int argc, char** argv) {
    if (access(TEST_TMP_DIR, W_OK) != 0) {
        std::fprintf(stderr, "game_bench: cannot write to %s, the records' folder on memory\n", TEST_TMP_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
