#pragma once
// The program's shell, above every room it wires: it fills the platform's scene table with the game's
// scenes and its own Exit scene, asks Escape's question over them through the platform's hook, has
// the scenes fill the windows' answer tables, and runs the program from start-up to its end.

#include <cstdint>

// The platform's start state, the scene table filled, Escape's question closed and hooked in, the
// scenes' answers to their questions filled in.
void init_globals();

// The Exit scene, through which every orderly end of the program runs.
int32_t exit_update();
void exit_enter();
void exit_draw();
// The scenes' textures, sheets and sounds.
void release_resources();

// Start-up, the main loop and teardown; returns the process exit code.
int app_main();
