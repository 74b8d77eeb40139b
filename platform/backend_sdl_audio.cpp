// The SDL layer's audio: the mixer and its sounds, which need nothing from the window or the keys.
#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/backend.hpp"

struct SoundData {
    Mix_Chunk* chunk;
    bool used;
};

// A fixed pool: the game holds eleven sounds for the whole run.
static SoundData sound_pool[32];

static bool audio_started = false;

// --- audio ---

bool backend_audio_open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        audio_started = true;
    } else {
        // No usable sound device: run silently on the dummy driver, so every sound operation still works.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
        audio_started = true;
    }
    Mix_AllocateChannels(64);
    return true;
}

void backend_audio_close() {
    if (!audio_started) return;
    Mix_HaltChannel(-1);
    SDL_Delay(10);
    for (SoundData& s : sound_pool) {
        if (s.used) {
            Mix_FreeChunk(s.chunk);
            s = SoundData{};
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started = false;
}

SoundData* backend_load_wav(const char* path) {
    if (!audio_started) return nullptr;
    for (SoundData& s : sound_pool) {
        if (s.used) continue;
        Mix_Chunk* chunk = Mix_LoadWAV(path);
        if (!chunk) return nullptr;
        s = SoundData{chunk, true};
        return &s;
    }
    return nullptr;
}

void backend_stop_sound(SoundData* sound) {
    if (!audio_started || !sound || !sound->used) return;
    for (int ch = 0; ch < 64; ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound->chunk) Mix_HaltChannel(ch);
    }
}

void backend_free_sound(SoundData* sound) {
    if (!sound || !sound->used) return;
    backend_stop_sound(sound);
    Mix_FreeChunk(sound->chunk);
    *sound = SoundData{};
}

void backend_play_sound(SoundData* sound, bool loop) {
    if (!audio_started || !sound || !sound->used) return;
    Mix_PlayChannel(-1, sound->chunk, loop ? -1 : 0);
}

int backend_playing_instances(const SoundData* sound) {
    if (!audio_started || !sound || !sound->used) return 0;
    int n = 0;
    for (int ch = 0; ch < 64; ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound->chunk) ++n;
    }
    return n;
}
