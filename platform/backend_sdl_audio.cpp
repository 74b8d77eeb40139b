// The SDL layer's audio: the mixer and its sounds, which need nothing from the window or the keys.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

#include "platform/backend.hpp"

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
static bool audio_started = false;  // the audio subsystem runs (a device or not)
static bool device_open = false;    // the mixer has a device; otherwise the sounds play in silence
static SoundData* playing_music = nullptr;

// What plays in silence: the same instances the mixer's channels would hold.
struct SilentInstance {
    const SoundData* sound;
    uint32_t started;
    bool loop;
};
static SilentInstance silent_channels[channel_count];

// --- audio ---

bool backend_audio_open() {
    // One try of the device SDL picks. Without one the game goes on in silence rather than closing and
    // reopening the subsystem on another driver, which costs up to 100 ms of start-up (ALSA's device
    // watcher is joined on the way out).
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        audio_started = true;  // nothing to close, but every sound operation works, silently
        return true;
    }
    audio_started = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        device_open = true;
        Mix_AllocateChannels(channel_count);
    } else {
        std::fprintf(stderr, "No sound device, the game plays in silence: %s\n", Mix_GetError());
    }
    std::memset(silent_channels, 0, sizeof silent_channels);
    return true;
}

static void free_data(SoundData& s) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
    if (s.music) Mix_FreeMusic(s.music);
    s = SoundData{};
}

void backend_audio_close() {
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
    if (device_open) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
