# The game's pictures: SVG sources in resources/art/, rasterised by rsvg-convert and packed into the
# 24-bit BMP sheets the game loads (260 logo, 272 window frame, 286 backdrops, 287 portraits,
# 289 window icon). Nothing generated is kept in the repository.

get_filename_component(ART_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(ART_SRC ${ART_ROOT}/resources/art)
set(ART_PNG_DIR ${CMAKE_BINARY_DIR}/art)
file(MAKE_DIRECTORY ${ART_PNG_DIR})

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

add_executable(pack_sheet ${ART_ROOT}/tools/pack_sheet.cpp)
target_link_libraries(pack_sheet PRIVATE PkgConfig::PNG)

# Sheet cells in order; "-" leaves a cell empty (black, so transparent).
set(ART_PORTRAITS
    portrait_00_taylor portrait_01_viorica portrait_02_eriko portrait_03_rigel
    portrait_04_edoardo portrait_05_paula portrait_06_premiere portrait_07_printemps
    portrait_08_prosperite portrait_09_brook portrait_10_angelita portrait_11_white)
set(ART_BACKDROPS backdrop_0_day backdrop_1_evening backdrop_2_night backdrop_3_title)
set(ART_PICTURES ${ART_PORTRAITS} ${ART_BACKDROPS} logo frame icon)

foreach(name ${ART_PICTURES})
    add_custom_command(
        OUTPUT ${ART_PNG_DIR}/${name}.png
        COMMAND ${RSVG_CONVERT} --format=png -o ${ART_PNG_DIR}/${name}.png ${ART_SRC}/${name}.svg
        DEPENDS ${ART_SRC}/${name}.svg
        COMMENT "Rasterising ${name}.svg"
        VERBATIM)
endforeach()

# pack_sheet(<resource id> <sheet w> <sheet h> <cell w> <cell h> <margin> <picture>...)
set(ART_SHEETS)
function(art_sheet id sheet_w sheet_h cell_w cell_h margin)
    set(args)
    set(deps)
    foreach(name ${ARGN})
        if(name STREQUAL "-")
            list(APPEND args -)
        else()
            list(APPEND args ${ART_PNG_DIR}/${name}.png)
            list(APPEND deps ${ART_PNG_DIR}/${name}.png)
        endif()
    endforeach()
    add_custom_command(
        OUTPUT ${RESOURCE_DIR}/${id}.bmp
        COMMAND pack_sheet ${RESOURCE_DIR}/${id}.bmp ${sheet_w} ${sheet_h} ${cell_w} ${cell_h} ${margin} ${args}
        DEPENDS pack_sheet ${deps}
        COMMENT "Packing resource ${id}"
        VERBATIM)
    set(ART_SHEETS ${ART_SHEETS} ${RESOURCE_DIR}/${id}.bmp PARENT_SCOPE)
endfunction()

# Portraits keep a black margin so linear filtering never bleeds between the overlapping figures.
art_sheet(287 4096 2048 512 1024 4 ${ART_PORTRAITS})
art_sheet(286 2048 2048 1024 1024 0 ${ART_BACKDROPS})
art_sheet(260 512 512 512 512 0 logo)
art_sheet(272 512 64 512 64 0 frame)
art_sheet(289 64 64 64 64 0 icon)

add_custom_target(art ALL DEPENDS ${ART_SHEETS})
add_dependencies(quorlith art)

# One picture of the whole set as the game composes it: build/art_review.png.
add_executable(art_review_tool EXCLUDE_FROM_ALL ${ART_ROOT}/tools/art_review.cpp)
target_link_libraries(art_review_tool PRIVATE PkgConfig::PNG)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/art_review.png
    COMMAND art_review_tool ${RESOURCE_DIR} ${CMAKE_BINARY_DIR}/art_review.png
    DEPENDS art_review_tool ${ART_SHEETS}
    COMMENT "Drawing art_review.png"
    VERBATIM)
add_custom_target(art_review DEPENDS ${CMAKE_BINARY_DIR}/art_review.png)
