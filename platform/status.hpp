#pragma once
#include <cstdint>

// Platform operations return 0 on success and this negative status on failure; a scene update that
// returns a negative value ends the program.
constexpr int32_t S_OK = 0;
constexpr int32_t E_FAIL = int32_t(0x80004005u);
