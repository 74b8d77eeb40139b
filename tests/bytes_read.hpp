#pragma once
// What this process has read so far, for tests that a reader takes a file only to its bound.

#include <cstdio>
#include <cstring>

// The bytes this process has read so far, or -1 where the system does not tell.
inline long long bytes_read_so_far() {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return -1;
    long long n = -1;
    char key[32];
    long long v;
    while (std::fscanf(f, "%31s %lld", key, &v) == 2)
        if (std::strcmp(key, "rchar:") == 0) n = v;
    std::fclose(f);
    return n;
}

// The bytes that f() reads, or -1 where the system does not tell. Each look at the count is a read of
// its own: its cost, measured once, is taken off.
template <class F>
long long bytes_read_by(F f) {
    const long long first = bytes_read_so_far();
    if (first < 0) return -1;
    const long long asking = bytes_read_so_far() - first;
    const long long before = bytes_read_so_far();
    f();
    return bytes_read_so_far() - before - asking;
}
