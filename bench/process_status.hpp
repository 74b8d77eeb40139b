#pragma once
// The benchmarks' look at their own process in /proc/self/status.
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The number of a field of /proc/self/status: "VmRSS" and "VmHWM" in kB, "Threads" a count; -1 when
// it cannot be read.
inline double status_field(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double value = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') std::sscanf(line + n + 1, "%lf", &value);
    }
    std::fclose(f);
    return value;
}

// What the resident memory is made of now, in MB: the process's own pages (heap and sheets: the same on
// every machine for one build), pages of mapped files (the shared libraries: their versions, and how
// much of them the page cache already holds, which the kernel maps in around each fault), and shared
// memory (the X server's images of the frame, where it takes MIT-SHM).
inline void print_resident_parts() {
    std::printf(" anon_mb %.1f file_mb %.1f shmem_mb %.1f", status_field("RssAnon") / 1024.0,
                status_field("RssFile") / 1024.0, status_field("RssShmem") / 1024.0);
}
