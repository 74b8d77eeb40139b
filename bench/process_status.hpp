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
