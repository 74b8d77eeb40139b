// A controller for the idle benchmark, put into the game's process from outside (LD_PRELOAD), so that the
// game measured is the players' build, unchanged. When the game starts SDL's joystick subsystem, SDL's
// own virtual controller (no device node needed) is plugged in first, and the game finds it as it would
// a real one. With VIRTUAL_CONTROLLER_UNPLUG=SECONDS it is unplugged that long after, from a thread that
// then ends: the game runs on with its controller lost.
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

static int device = -1;

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    using Init = int (*)(Uint32);
    static const Init real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    const int result = real(flags);
    if (result != 0 || !(flags & SDL_INIT_JOYSTICK) || device >= 0) return result;
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 1);
    if (const char* after = std::getenv("VIRTUAL_CONTROLLER_UNPLUG")) {
        const double seconds = std::atof(after);
        std::thread([seconds] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            SDL_JoystickDetachVirtual(device);
        }).detach();
    }
    return result;
}
