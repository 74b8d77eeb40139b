// The folder the tests write their files in: the test program's folder in the build tree, or the one
// TEST_TMP_DIR names in the environment, so that a run by hand beside `make test` (the replay of a
// shuffled order) has a folder of its own and neither breaks the other's files. Every test program
// that writes files is built with this header included first (tests/CMakeLists.txt).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline const char* test_tmp_dir() {
    static const std::string dir = [] {
        const char* asked = std::getenv("TEST_TMP_DIR");
        std::string d = asked && *asked ? asked : TEST_BUILD_DIR;
        std::error_code e;
        std::filesystem::create_directories(d, e);  // a folder that cannot be made fails its tests, each saying where
        return d;
    }();
    return dir.c_str();
}

#define TEST_TMP_DIR test_tmp_dir()
