/*
 * Loads the eleven sounds into sound_segments by id, plays and stops them, and frees them before
 * the mixer closes. Ids 0 to 3 come from music_file_names and ids 4 to 10 from sound_resource_ids,
 * in that order. load_all_sounds stops at the first failure after showing a message and calling
 * end_on_resource_failure, leaving the earlier ids loaded. audio_open, set by init_audio, gates
 * stopping sounds and the shutdown.
 */
#include "platform/sound.hpp"

#include <cstdio>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/status.hpp"

SoundData* sound_segments[sound_count];

const char* const music_file_names[4] = {
    "wav/001_title_theme.wav",
    "wav/002_jinrou_theme.wav",
    "wav/003_mura_theme.wav",
    "wav/004_ending_theme.wav",
};
const uint16_t sound_resource_ids[7] = {130, 131, 132, 281, 282, 283, 284};

static bool audio_open = false;

int32_t init_audio() {
    if (!backend_audio_open()) return E_FAIL;
    audio_open = true;
    return S_OK;
}

int32_t load_music_file(const char* path, SoundData** out) {
    *out = backend_load_music(path);
    return *out ? S_OK : E_FAIL;
}

int32_t load_sound_resource(uint16_t id, SoundData** out) {
    char path[512];
    std::snprintf(path, sizeof path, "%s%u.wav", backend_resource_dir(), unsigned(id));
    *out = backend_load_wav(path);
    return *out ? S_OK : E_FAIL;
}

int32_t load_all_sounds() {
    for (int id = 0; id < sound_count; ++id) {
        if (id < 4) {
            if (load_music_file(music_file_names[id], &sound_segments[id]) < 0) {
                char line[640];
                std::snprintf(line, sizeof line, "The music %s could not be loaded", music_file_names[id]);
                backend_show_message("sodund", "sound", line);
                end_on_resource_failure();
                return E_FAIL;
            }
        } else if (load_sound_resource(sound_resource_ids[id - 4], &sound_segments[id]) < 0) {
            char line[640];
            std::snprintf(line, sizeof line, "The sound %s%u.wav could not be loaded", backend_resource_dir(),
                          unsigned(sound_resource_ids[id - 4]));
            backend_show_message("sound", "sound", line);
            end_on_resource_failure();
            return E_FAIL;
        }
    }
    return S_OK;
}

void play_sound(int8_t id) {
    // An out-of-range id, or one whose load never succeeded, plays nothing.
    if (id < 0 || id >= sound_count || !sound_segments[id]) return;
    backend_play_sound(sound_segments[id], id < 4);  // the music pieces repeat forever
}

void stop_all_sounds() {
    for (SoundData* sound : sound_segments) {
        if (sound) backend_stop_sound(sound);
    }
}

void unload_sound(SoundData*& sound) {
    if (!sound) return;
    // The stop runs only while audio_open is set; the free and the null reset happen either way.
    if (audio_open) backend_stop_sound(sound);
    backend_free_sound(sound);
    sound = nullptr;
}

void unload_all_sounds() {
    // unload_sound skips null entries, so this works after a partial load or when called a second
    // time.
    for (SoundData*& sound : sound_segments) unload_sound(sound);
}

void shutdown_audio() {
    if (!audio_open) return;
    // Sounds still loaded (the close box skips the Exit scene) go before the mixer that holds them.
    unload_all_sounds();
    backend_audio_close();
    audio_open = false;
}
