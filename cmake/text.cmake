# The text tables: the UTF-8 sources under data/ are checked and converted to code page 932 at build
# time by tools/make_text_tables, which writes a C++ source of escaped bytes into the build tree.
# Any validator error fails the build.

# The characters' lines are written voice by voice and merged into data/talk_lines.txt; until all
# twelve voices are in, unwritten variants are reported in one line and left empty.
option(TEXT_ALLOW_MISSING "Build while character lines of data/talk_lines.txt are still unwritten" OFF)

get_filename_component(TEXT_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

add_executable(make_text_tables
    ${TEXT_ROOT}/tools/make_text_tables.cpp
    ${TEXT_ROOT}/data/glyph_order.cpp
    ${TEXT_ROOT}/platform/encoding.cpp
)
target_include_directories(make_text_tables PRIVATE ${TEXT_ROOT})

set(TEXT_SOURCES
    ${TEXT_ROOT}/data/talk_lines.txt
    ${TEXT_ROOT}/data/narration.txt
    ${TEXT_ROOT}/data/system_messages.txt
    ${TEXT_ROOT}/data/role_names.txt
    ${TEXT_ROOT}/data/window_texts.txt
)
set(TEXT_TOOL_ARGS
    --talk ${TEXT_ROOT}/data/talk_lines.txt
    --narration ${TEXT_ROOT}/data/narration.txt
    --messages ${TEXT_ROOT}/data/system_messages.txt
    --roles ${TEXT_ROOT}/data/role_names.txt
    --window-texts ${TEXT_ROOT}/data/window_texts.txt
)
if(TEXT_ALLOW_MISSING)
    list(APPEND TEXT_TOOL_ARGS --allow-missing)
endif()

set(TEXT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(TEXT_TABLES_SOURCE ${TEXT_GENERATED_DIR}/text_tables_data.cpp)
file(MAKE_DIRECTORY ${TEXT_GENERATED_DIR})

add_custom_command(
    OUTPUT ${TEXT_TABLES_SOURCE}
    COMMAND make_text_tables ${TEXT_TOOL_ARGS} --out ${TEXT_TABLES_SOURCE}
    DEPENDS make_text_tables ${TEXT_SOURCES}
    COMMENT "Checking and converting the text tables"
    VERBATIM
)
target_sources(game_core PRIVATE ${TEXT_TABLES_SOURCE})

# The review sheet: every variant expanded with the longest sample values, for reading.
add_custom_target(text_review
    COMMAND make_text_tables ${TEXT_TOOL_ARGS} --review ${CMAKE_BINARY_DIR}/text_review.txt
    COMMAND ${CMAKE_COMMAND} -E echo "Wrote ${CMAKE_BINARY_DIR}/text_review.txt"
    DEPENDS make_text_tables ${TEXT_SOURCES}
    BYPRODUCTS ${CMAKE_BINARY_DIR}/text_review.txt
    VERBATIM
)
