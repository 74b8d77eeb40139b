# Music and sound effects, made at build time: the scores under resources/music/ are rendered
# through FluidSynth with a General MIDI sound font into the music files of wav/, and the
# effects are synthesised into the wave resources beside the executable.
#
# The sound font is MuseScore General (Debian's musescore-general-soundfont, Ogg-compressed .sf3,
# 76 MB to download): next to the older FluidR3 font (119 MB) its piano is rounder, its string
# sections fuller and airier, and its woodwinds the same; the small variant (34 MB) keeps the old
# strings, and the 6 MB font is thin and its instruments far out of balance with each other.

set(AUDIO_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(AUDIO_WORK_DIR ${CMAKE_BINARY_DIR}/audio_work)
file(MAKE_DIRECTORY ${AUDIO_WORK_DIR})

find_program(FLUIDSYNTH_EXE fluidsynth)
if(NOT FLUIDSYNTH_EXE)
    message(FATAL_ERROR "fluidsynth not found: run tools/install_deps.sh")
endif()
set(MUSIC_SOUNDFONT /usr/share/sounds/sf3/MuseScore_General_Full.sf3 CACHE FILEPATH "General MIDI sound font the music is rendered with")
if(NOT EXISTS ${MUSIC_SOUNDFONT})
    message(FATAL_ERROR "${MUSIC_SOUNDFONT} not found: run tools/install_deps.sh")
endif()

add_library(music_score STATIC ${AUDIO_ROOT}/tools/music_score.cpp)
target_include_directories(music_score PUBLIC ${AUDIO_ROOT}/tools)

add_executable(render_music ${AUDIO_ROOT}/tools/render_music.cpp)
target_link_libraries(render_music PRIVATE music_score)

add_executable(render_effects ${AUDIO_ROOT}/tools/render_effects.cpp)
target_include_directories(render_effects PRIVATE ${AUDIO_ROOT}/tools)

set(MUSIC_PIECES 001_title_theme 002_jinrou_theme 003_mura_theme 004_ending_theme)
set(MUSIC_FILES "")
foreach(piece ${MUSIC_PIECES})
    set(score ${AUDIO_ROOT}/resources/music/${piece}.txt)
    add_custom_command(
        OUTPUT ${MUSIC_DIR}/${piece}.wav
        COMMAND render_music ${score} ${MUSIC_DIR}/${piece}.wav ${AUDIO_WORK_DIR} ${FLUIDSYNTH_EXE} ${MUSIC_SOUNDFONT}
        DEPENDS render_music ${score} ${MUSIC_SOUNDFONT}
        COMMENT "Rendering music ${piece}.wav"
        VERBATIM)
    list(APPEND MUSIC_FILES ${MUSIC_DIR}/${piece}.wav)
endforeach()

set(EFFECT_IDS 130 131 132 281 282 283 284)
set(EFFECT_FILES "")
foreach(id ${EFFECT_IDS})
    list(APPEND EFFECT_FILES ${RESOURCE_DIR}/${id}.wav)
endforeach()
add_custom_command(
    OUTPUT ${EFFECT_FILES}
    COMMAND render_effects ${RESOURCE_DIR}
    DEPENDS render_effects
    COMMENT "Synthesising sound effects"
    VERBATIM)

add_custom_target(audio_assets ALL DEPENDS ${MUSIC_FILES} ${EFFECT_FILES})
add_dependencies(quorlith audio_assets)
