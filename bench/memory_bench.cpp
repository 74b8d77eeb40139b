// Peak resident memory of the game on the real SDL layer: the window, the renderer the game picks
// (or the one SDL_RENDER_DRIVER names), the Loading scene with every sheet and sound, then a whole
// game played from the Title to the Ending with Skip held, every frame presented. Prints VmRSS after
// start-up, after the Loading scene and after the game, and VmHWM (the peak), in MB, and what the resident
// memory after the game is made of. Run from the build folder (the music is read from wav/), in a real
// window: xvfb-run when there is no display.
#include <cstdio>
#include <cstring>

#include "bench/process_status.hpp"
#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "scenes/scenes.hpp"
#include "shell/shell.hpp"
#include "tests/game/whole_game.hpp"

// A field of /proc/self/status ("VmRSS", "VmHWM") in MB.
static double status_mb(const char* field) { return status_field(field) / 1024.0; }

int main(int argc, char** argv) {
    const uint32_t seed = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1;
    if (!backend_init() || !backend_create_window("memory bench", 640, 480)) return 1;
    backend_set_resource_dir(RESOURCE_DIR);
    init_globals();
    if (init_platform() < 0) return 1;
    use_scratch_records_folder();
    const double started_mb = status_mb("VmRSS");
    for (int tick = 0; tick < 200 && current_scene != PreTitle; ++tick) {
        while (backend_take_event()) {
        }
        scene_table[current_scene]();
        if (current_scene == Exit) return 1;
    }
    const double loaded_mb = status_mb("VmRSS");
    // Every frame drawn: each tick's present lands, as in a window that is watched.
    const GameWatch w = run_whole_game(seed, FreePlay, FirstVictim, 200000, [] {
        while (backend_take_event()) {
        }
    });
    if (!w.finished) {
        std::fprintf(stderr, "the game did not finish\n");
        return 1;
    }
    std::printf("started_mb %.1f loaded_mb %.1f played_mb %.1f peak_mb %.1f ticks %d", started_mb, loaded_mb,
                status_mb("VmRSS"), status_mb("VmHWM"), w.ticks);
    print_resident_parts();  // of the played_mb
    std::printf("\n");
    release_resources();
    shutdown_platform();
    backend_destroy_window();
    backend_quit();
    return 0;
}
