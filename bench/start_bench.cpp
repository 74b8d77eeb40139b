// Start to the first presented frame (the first Loading frame) and to the first frame of the title
// screen: from the process start through the window, the renderer, the seven Loading ticks and the
// pre-title fade-in to the frame that first shows the title menu. Prints both, the platform's start and
// the time of each Loading step in milliseconds, then at the title menu the peak resident memory so far,
// the process's threads and whether Mesa's LLVM is mapped (1) or not (0); bench/start_times.sh and
// bench/renderer_pick.sh run it several times and report min / median. Run from the build folder (the
// music is read from wav/). Usage: start_bench [DEVICE_FOLDER]: the renderer's pick looks for GPU
// device nodes there instead of in /dev (renderer_pick.sh passes one holding only dri/card0).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/process_status.hpp"
#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/gpu_devices.hpp"
#include "scenes/scenes.hpp"
#include "shell/shell.hpp"
#include "ui/message_window.hpp"

using Clock = std::chrono::steady_clock;

static double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

static int llvm_mapped() {
    std::FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f) return -1;
    char line[512];
    int found = 0;
    while (!found && std::fgets(line, sizeof line, f)) found = std::strstr(line, "libLLVM") != nullptr;
    std::fclose(f);
    return found;
}

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    if (argc > 1) gpu_device_folder = argv[1];
    if (!backend_init() || !backend_create_window("start bench", 640, 480)) return 1;
    backend_set_resource_dir(RESOURCE_DIR);  // the game finds them beside itself; this program is elsewhere
    init_globals();
    if (init_platform() < 0) return 1;
    const double platform_ms = ms_since(start);
    double step_ms[8] = {};
    double first_frame_ms = -1;
    // Ticks run back to back: the pacing would only add its waits, which are not work.
    for (int tick = 0; tick < 200; ++tick) {
        while (backend_take_event()) {
        }
        const int step = current_scene == Loading ? loading_step : -1;
        const Clock::time_point t = Clock::now();
        scene_table[current_scene]();
        if (step >= 0 && step < 8) step_ms[step] += ms_since(t);
        if (first_frame_ms < 0 && backend_presented_frames() > 0) first_frame_ms = ms_since(start);
        if (current_scene == PreTitle && find_window(MenuWindow, TitleMenu) >= 0) break;
        if (current_scene == Exit) return 1;
    }
    const double total_ms = ms_since(start);
    std::printf("start_ms %.1f first_frame_ms %.1f platform_ms %.1f", total_ms, first_frame_ms, platform_ms);
    for (int s = 0; s < 7; ++s) std::printf(" step%d_ms %.1f", s, step_ms[s]);
    std::printf(" peak_rss_mb %.1f threads %.0f llvm_mapped %d", status_field("VmHWM") / 1024.0,
                status_field("Threads"), llvm_mapped());
    print_resident_parts();
    std::printf("\n");
    release_resources();
    shutdown_platform();
    backend_destroy_window();
    backend_quit();
    return 0;
}
