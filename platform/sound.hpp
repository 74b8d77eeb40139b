#pragma once
// The eleven sounds: four looping music pieces read from wav/ in the working directory and seven short
// effects beside the executable. Every start is a new instance mixed over whatever plays.

#include <cstdint>

enum SoundId : int8_t {
    TitleTheme = 0, WerewolfTheme, VillageTheme, EndingTheme,
    DecideSound, CursorSound, CancelSound, Spare7, Spare8, Spare9, Spare10,
    sound_count
};

struct SoundData;
extern SoundData* sound_segments[sound_count];

int32_t init_audio();
int32_t load_all_sounds();
int32_t load_music_file(const char* path, SoundData** out);
int32_t load_sound_resource(uint16_t id, SoundData** out);
void play_sound(int8_t id);
void stop_all_sounds();
void unload_sound(SoundData*& sound);
void unload_all_sounds();
void shutdown_audio();

// Where each sound comes from.
extern const char* const music_file_names[4];
extern const uint16_t sound_resource_ids[7];
