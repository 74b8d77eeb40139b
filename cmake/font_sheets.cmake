# Bitmaps drawn from fonts and geometry: 101 (one white pixel), 104 and 105 (the ASCII glyph sheets), 267
# (kana sheet) and 273 (kanji sheet).
set(DEJAVU_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(DEJAVU_BOOK /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

add_executable(make_font_sheets tools/make_font_sheets.cpp data/glyph_order.cpp platform/encoding.cpp)
target_include_directories(make_font_sheets PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(make_font_sheets PRIVATE PkgConfig::SDL2)

set(FONT_SHEETS ${RESOURCE_DIR}/101.bmp ${RESOURCE_DIR}/104.bmp ${RESOURCE_DIR}/105.bmp
                ${RESOURCE_DIR}/267.bmp ${RESOURCE_DIR}/273.bmp)
add_custom_command(
    OUTPUT ${FONT_SHEETS}
    COMMAND make_font_sheets ${RESOURCE_DIR} ${IPA_GOTHIC} ${DEJAVU_BOLD} ${DEJAVU_BOOK}
    DEPENDS make_font_sheets
    COMMENT "Drawing the font sheets"
    VERBATIM)
add_custom_target(font_sheets ALL DEPENDS ${FONT_SHEETS})
add_dependencies(quorlith font_sheets)
