#pragma once
// What the readers of the player's files take, counted at their read call, for tests that a reader
// takes a file only to its bound; and a read call that fails as a failing disk does.

#include <unistd.h>

#include <cerrno>

#include "platform/files.hpp"

inline long long bytes_counted = 0;

inline ssize_t counting_read(int fd, void* buffer, size_t size) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n > 0) bytes_counted += n;
    return n;
}

// The bytes that f() reads of the player's files (and of an old file it keeps).
template <class F>
long long bytes_read_by(F f) {
    ssize_t (*const before)(int, void*, size_t) = read_file_bytes;
    bytes_counted = 0;
    read_file_bytes = counting_read;
    f();
    read_file_bytes = before;
    return bytes_counted;
}

// Bytes left to read before the disk fails once (EIO), then reads as it should again; -1: no failure
// to come. Armed by a test with read_file_bytes = failing_read.
inline long long bytes_before_failure = -1;

inline ssize_t failing_read(int fd, void* buffer, size_t size) {
    if (bytes_before_failure == 0) {
        bytes_before_failure = -1;
        errno = EIO;
        return -1;
    }
    if (bytes_before_failure > 0 && size > size_t(bytes_before_failure)) size = size_t(bytes_before_failure);
    const ssize_t n = ::read(fd, buffer, size);
    if (n > 0 && bytes_before_failure > 0) bytes_before_failure -= n;
    return n;
}
