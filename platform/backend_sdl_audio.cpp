// The SDL layer's audio: the mixer and its sounds, which need nothing from the window or the keys.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/backend.hpp"
#include "platform/backend_sdl_internal.hpp"

// An effect is decoded whole into a chunk; a music piece (minutes long) is streamed from its file.
// Without a sound device neither exists: the sound keeps only its length, so that it still plays,
// ends and stops in silence.
struct SoundData {
    Mix_Chunk* chunk;
    Mix_Music* music;
    uint32_t length_ms;  // silent only
    bool used;
};

// A fixed pool: the game holds eleven sounds for the whole run.
static SoundData sound_pool[32];

constexpr int channel_count = 64;
static bool audio_started = false;  // opened: the sounds play, on the device or in silence
static bool device_open = false;    // the mixer has a device (and SDL's audio subsystem runs)
static SoundData* playing_music = nullptr;

// What plays in silence: the same instances the mixer's channels would hold.
struct SilentInstance {
    const SoundData* sound;
    uint32_t started;
    bool loop;
};
static SilentInstance silent_channels[channel_count];

// --- ALSA's own words ---

// Without a card ALSA writes eight lines of its configuration's failures to the standard error while
// the device is tried, before the game's own line says what they mean. While the device is tried they
// are held instead, through alsa-lib's own error handler, wherever SDL has the library loaded: a failed
// try names ALSA's first word (the cause) in the game's line; a device that opened all the same lets
// them out as ALSA would have written them. Nothing links the library: where SDL did not load it, no
// ALSA was tried and there is nothing to hold.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
typedef int (*AlsaSetErrorHandler)(AlsaErrorHandler handler);

static std::mutex alsa_words_lock;  // ALSA may also speak from SDL's device watcher
static char alsa_cause[256];        // the first word, without ALSA's place in its sources
static char alsa_lines[2048];       // every line, as ALSA writes them (as many as fit)
static size_t alsa_lines_used = 0;

static void hold_alsa_words(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char said[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(said, sizeof said, fmt, args);
    va_end(args);
    if (err != 0) {
        const size_t used = std::strlen(said);
        std::snprintf(said + used, sizeof said - used, ": %s", std::strerror(err < 0 ? -err : err));
    }
    std::lock_guard<std::mutex> hold(alsa_words_lock);
    if (!alsa_cause[0]) std::snprintf(alsa_cause, sizeof alsa_cause, "%s", said);
    const int n = std::snprintf(alsa_lines + alsa_lines_used, sizeof alsa_lines - alsa_lines_used,
                                "ALSA lib %s:%d:(%s) %s\n", file, line, function, said);
    if (n > 0 && size_t(n) < sizeof alsa_lines - alsa_lines_used) alsa_lines_used += size_t(n);
    alsa_lines[alsa_lines_used] = '\0';
}

// The library SDL loaded, with ALSA's words held; null where SDL did not load it.
static AlsaSetErrorHandler hold_alsa_words_while_trying(void** alsa) {
    *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!*alsa) return nullptr;
    auto set_handler = reinterpret_cast<AlsaSetErrorHandler>(dlsym(*alsa, "snd_lib_error_set_handler"));
    if (!set_handler) {
        dlclose(*alsa);
        return nullptr;
    }
    alsa_cause[0] = '\0';
    alsa_lines[0] = '\0';
    alsa_lines_used = 0;
    set_handler(hold_alsa_words);
    return set_handler;
}

static void let_alsa_speak_again(AlsaSetErrorHandler set_handler, void* alsa) {
    if (!set_handler) return;
    set_handler(nullptr);  // ALSA's own handler again
    dlclose(alsa);
}

// The try's outcome on the standard error: nothing but ALSA's held words when the device opened; else
// the game's one line, with ALSA's first word where it gave one.
static void tell_the_try(bool held) {
    std::lock_guard<std::mutex> hold(alsa_words_lock);
    if (device_open) {
        if (held) std::fputs(alsa_lines, stderr);
    } else if (held && alsa_cause[0]) {
        std::fprintf(stderr, "No sound device, the game plays in silence: %s (ALSA: %s)\n", Mix_GetError(), alsa_cause);
    } else {
        std::fprintf(stderr, "No sound device, the game plays in silence: %s\n", Mix_GetError());
    }
}

// --- audio ---

// Stops SDL's audio subsystem when no device opened. SDL starts and stops its subsystems on one thread
// at a time (their counts, the event subsystem's among them, which the audio and the controller both
// start, are plain bytes): the audio is opened and closed here, the controller's subsystem in
// backend_sdl_input.cpp, SDL as a whole in backend_quit, and each of them first waits for the stop.
static SDL_Thread* audio_stopper = nullptr;

static int stop_audio_subsystem(void*) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

void wait_for_audio_stopped() {
    if (!audio_stopper) return;
    SDL_WaitThread(audio_stopper, nullptr);
    audio_stopper = nullptr;
}

bool backend_audio_open() {
    wait_for_audio_stopped();
    std::memset(silent_channels, 0, sizeof silent_channels);
    audio_started = true;  // from here every sound operation works, with a device or silently
    // One try of the device SDL picks. Without one the game goes on in silence rather than reopening
    // the subsystem on another driver.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        return true;
    }
    void* alsa = nullptr;
    const AlsaSetErrorHandler held = hold_alsa_words_while_trying(&alsa);
    device_open = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    let_alsa_speak_again(held, alsa);
    tell_the_try(held != nullptr);
    if (device_open) {
        Mix_AllocateChannels(channel_count);
        return true;
    }
    // Stopped, the subsystem's device watcher (ALSA's looks for cards every 5 s) costs nothing for the
    // rest of the game; a device plugged in later is heard from the next start. The stop joins that
    // watcher, which looks at its stop flag only every 100 ms: a thread of its own waits for it, not the
    // first frame.
    audio_stopper = SDL_CreateThread(stop_audio_subsystem, "audio stop", nullptr);
    if (!audio_stopper) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

// A sound that goes takes its silent instances with it: its slot in the pool may hold the next sound.
static void free_data(SoundData& s) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
    if (s.music) Mix_FreeMusic(s.music);
    for (SilentInstance& i : silent_channels) {
        if (i.sound == &s) i = SilentInstance{};
    }
    s = SoundData{};
}

void backend_audio_close() {
    wait_for_audio_stopped();
    if (!audio_started) return;
    if (device_open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        SDL_Delay(10);
    }
    playing_music = nullptr;
    for (SoundData& s : sound_pool) {
        if (s.used) free_data(s);
    }
    std::memset(silent_channels, 0, sizeof silent_channels);
    if (device_open) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio_started = false;
    device_open = false;
}

static uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A wave file's length from its header, for the silent sounds: 0 when it is not a readable RIFF wave.
static uint32_t wave_length_ms(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    uint8_t head[12];
    uint32_t byte_rate = 0, length_ms = 0;
    if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        uint8_t chunk[8];
        while (std::fread(chunk, 1, 8, f) == 8) {
            const uint32_t size = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
                uint8_t fmt[16];
                if (std::fread(fmt, 1, 16, f) != 16) break;
                byte_rate = le32(fmt + 8);
                if (std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (byte_rate > 0) length_ms = uint32_t(uint64_t(size) * 1000 / byte_rate) + 1;
                break;
            } else if (std::fseek(f, long(size) + long(size & 1), SEEK_CUR) != 0) {
                break;
            }
        }
    }
    std::fclose(f);
    return length_ms;
}

static SoundData* load(const char* path, bool stream) {
    if (!audio_started) return nullptr;
    for (SoundData& s : sound_pool) {
        if (s.used) continue;
        SoundData d{};
        if (!device_open) {
            d.length_ms = wave_length_ms(path);
            if (d.length_ms == 0) return nullptr;
        } else if (stream) {
            d.music = Mix_LoadMUSType_RW(SDL_RWFromFile(path, "rb"), MUS_WAV, 1);
            if (!d.music) return nullptr;
        } else {
            d.chunk = Mix_LoadWAV(path);
            if (!d.chunk) return nullptr;
        }
        d.used = true;
        s = d;
        return &s;
    }
    return nullptr;
}

SoundData* backend_load_wav(const char* path) { return load(path, false); }

SoundData* backend_load_music(const char* path) { return load(path, true); }

static bool silent_playing(const SilentInstance& i, uint32_t now) {
    return i.sound && (i.loop || now - i.started < i.sound->length_ms);
}

void backend_stop_sound(SoundData* sound) {
    if (!audio_started || !sound || !sound->used) return;
    if (!device_open) {
        for (SilentInstance& i : silent_channels) {
            if (i.sound == sound) i = SilentInstance{};
        }
        return;
    }
    if (sound->music) {
        if (playing_music == sound) {
            Mix_HaltMusic();
            playing_music = nullptr;
        }
        return;
    }
    for (int ch = 0; ch < channel_count; ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound->chunk) Mix_HaltChannel(ch);
    }
}

void backend_free_sound(SoundData* sound) {
    if (!sound || !sound->used) return;
    backend_stop_sound(sound);
    free_data(*sound);
}

void backend_play_sound(SoundData* sound, bool loop) {
    if (!audio_started || !sound || !sound->used) return;
    if (!device_open) {
        const uint32_t now = SDL_GetTicks();
        for (SilentInstance& i : silent_channels) {
            if (silent_playing(i, now)) continue;
            i = SilentInstance{sound, now, loop};
            return;
        }
        return;  // every channel busy, as the mixer would refuse it
    }
    if (sound->music) {
        // One stream plays at a time: a piece started replaces the one playing.
        if (Mix_PlayMusic(sound->music, loop ? -1 : 1) == 0) playing_music = sound;
        return;
    }
    Mix_PlayChannel(-1, sound->chunk, loop ? -1 : 0);
}

int backend_playing_instances(const SoundData* sound) {
    if (!audio_started || !sound || !sound->used) return 0;
    int n = 0;
    if (!device_open) {
        const uint32_t now = SDL_GetTicks();
        for (const SilentInstance& i : silent_channels) {
            if (i.sound == sound && silent_playing(i, now)) ++n;
        }
        return n;
    }
    if (sound->music) return playing_music == sound && Mix_PlayingMusic() ? 1 : 0;
    for (int ch = 0; ch < channel_count; ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound->chunk) ++n;
    }
    return n;
}
