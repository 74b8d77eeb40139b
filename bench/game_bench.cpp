// Whole games per second on the headless layer, one core, Skip held: the human is the first-day
// victim, so the computer players play the whole game. The goal is at least 500 games a second. The
// records files each game saves go to a folder under /dev/shm (memory), so that the figure is the
// game's and not the disk's; where /dev/shm is not memory (a bare chroot) the benchmark says so.
#include <benchmark/benchmark.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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

int main(int argc, char** argv) {
    constexpr long tmpfs_magic = 0x01021994;
    struct statfs fs;
    if (access(TEST_TMP_DIR, W_OK) != 0) {
        std::fprintf(stderr, "game_bench: cannot write to %s, the records' folder on memory\n", TEST_TMP_DIR);
        return 1;
    }
    if (statfs(TEST_TMP_DIR, &fs) != 0 || long(fs.f_type) != tmpfs_magic)
        std::fprintf(stderr, "game_bench: %s is not in memory: the wall time includes the records' disk\n", TEST_TMP_DIR);
    // The benchmark's own minimum time only when the command line names none, which it would override.
    bool min_time_given = false;
    for (int i = 1; i < argc; ++i) min_time_given |= std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark("BM_WholeGameSkipHeld", BM_WholeGameSkipHeld);
    b->Unit(benchmark::kMillisecond);
    if (!min_time_given) b->MinTime(3.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
