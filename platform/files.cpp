#include "platform/files.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/status.hpp"

ReadOpen open_for_reading(const char* path, std::FILE** out) {
    *out = nullptr;
    // Opened without blocking, so that a named pipe in the file's place cannot hold the game.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) return ReadUnreadable;
        // O_EXCL: a file that appeared meanwhile is not touched.
        const int created = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (created >= 0) ::close(created);
        return ReadMissing;
    }
    // A folder opens for reading on Linux; only its reads fail.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadUnreadable;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* f = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return ReadUnreadable;
    }
    *out = f;
    return ReadOpened;
}

static bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The old file's copy: a second name for it where the file system allows, so that path never goes
// missing; else the file itself is moved.
static bool keep_old_file(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;
    char aside[1100];
    const int n = std::snprintf(aside, sizeof aside, "%s.bak", path);
    if (n < 0 || size_t(n) >= sizeof aside) return false;
    if (::unlink(aside) != 0 && errno != ENOENT) return false;
    if (::link(path, aside) == 0) return true;
    return std::rename(path, aside) == 0;
}

int32_t write_file_replacing(const char* path, const char* data, size_t size, bool keep_old) {
    // The game has only ever opened its files for writing; a file made read-only stays as it is.
    if (::access(path, F_OK) == 0 && ::access(path, W_OK) != 0) return E_FAIL;
    // Nor is anything put in the place of a folder, a pipe or a device that stands where the file should.
    struct stat st;
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return E_FAIL;
    char temp[1100];
    // The process id keeps two copies of the game (or two tests) in one folder apart.
    const int n = std::snprintf(temp, sizeof temp, "%s.%ld.tmp", path, long(::getpid()));
    if (n < 0 || size_t(n) >= sizeof temp) return E_FAIL;
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return E_FAIL;
    // On disk before the rename: a crash must leave the old file or the new one, never an empty one.
    bool ok = write_all(fd, data, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && keep_old) ok = keep_old_file(path);
    if (ok) ok = std::rename(temp, path) == 0;
    if (!ok) ::unlink(temp);
    return ok ? S_OK : E_FAIL;
}
