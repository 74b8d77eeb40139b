#pragma once
// The folder the fuzz targets write their one file into: in memory where the machine has /dev/shm,
// since every run writes and renames files, and removed when the target ends.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string& fuzz_folder() {
    static std::string folder;
    return folder;
}

inline void remove_fuzz_folder() {
    std::error_code e;
    std::filesystem::remove_all(fuzz_folder(), e);
}

inline void make_fuzz_folder() {
    char name[] = "/dev/shm/records_fuzz_XXXXXX";
    char fallback[] = "/tmp/records_fuzz_XXXXXX";
    const char* made = ::access("/dev/shm", W_OK) == 0 ? ::mkdtemp(name) : nullptr;
    if (!made) made = ::mkdtemp(fallback);
    if (!made) std::abort();
    fuzz_folder() = std::string(made) + "/";
    std::atexit(remove_fuzz_folder);
}

inline void write_fuzz_file(const char* file, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen((fuzz_folder() + file).c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// A broken promise of the reader: say which, and stop with the input that showed it.
inline void fuzz_check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
