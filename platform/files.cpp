#include "platform/files.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/status.hpp"

// Every file the game makes, before the umask.
constexpr mode_t file_mode = 0644;
// Attempts at the temporary name when something already stands there.
constexpr int temporary_attempts = 4;

static char failure[1400];

const char* last_write_failure() { return failure; }

static int32_t fail(const char* what, const char* name, const char* reason) {
    std::snprintf(failure, sizeof failure, "%s %s: %s", what, name, reason);
    return E_FAIL;
}

static int32_t fail(const char* what, const char* name, int error) { return fail(what, name, std::strerror(error)); }

ReadOpen open_for_reading(const char* path, std::FILE** out) {
    *out = nullptr;
    // Opened without blocking, so that a named pipe in the file's place cannot hold the game; a link
    // in its place is not followed (ELOOP).
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return ReadUnreadable;
        // O_EXCL: a file that appeared meanwhile is not touched, nor a dangling link followed.
        const int created = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, file_mode);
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

size_t read_player_file(std::FILE* f, char (&bytes)[player_file_limit + 1], bool& failed) {
    std::setvbuf(f, nullptr, _IONBF, 0);  // straight into bytes: nothing beyond the limit is read ahead
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    failed = std::ferror(f) != 0;
    std::fclose(f);
    return n;
}

static bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The folder part of path ("." for a bare name) and the name in it.
static void split_path(const char* path, char* folder, size_t size, const char** name) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::snprintf(folder, size, ".");
        *name = path;
        return;
    }
    const size_t n = slash == path ? 1 : size_t(slash - path);
    std::snprintf(folder, size, "%.*s", int(n), path);
    *name = slash + 1;
}

// The old file's copy: a second name for it where the file system allows, so that path never goes
// missing; else the file itself is moved. A link there is kept as the link, never what it points to.
static int32_t keep_old_file(const char* path) {
    struct stat st;
    if (::lstat(path, &st) != 0) return errno == ENOENT ? S_OK : fail("cannot look at", path, errno);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return fail("cannot keep", path, "it is no file");
    char aside[1100];
    const int n = std::snprintf(aside, sizeof aside, "%s.bak", path);
    if (n < 0 || size_t(n) >= sizeof aside) return fail("cannot keep", path, ENAMETOOLONG);
    if (::unlink(aside) != 0 && errno != ENOENT) return fail("cannot remove", aside, errno);
    if (::linkat(AT_FDCWD, path, AT_FDCWD, aside, 0) == 0) return S_OK;
    return std::rename(path, aside) == 0 ? S_OK : fail("cannot keep the old file as", aside, errno);
}

// A new regular file of ours at temp, and nothing else: never a file that a link there points to,
// never a pipe or a device, never an older file's contents. Whatever stands at the name goes first
// (its name only); a folder there fails.
static int create_temporary(const char* temp) {
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, file_mode);
        if (fd >= 0 || errno != EEXIST) return fd;
        if (::unlink(temp) != 0 && errno != ENOENT) return -1;
    }
    errno = EEXIST;
    return -1;
}

int32_t write_file_replacing(const char* path, const char* data, size_t size, bool keep_old) {
    struct stat st;
    if (::lstat(path, &st) == 0) {
        // The game has only ever opened its files for writing; a file made read-only stays as it is.
        if (S_ISREG(st.st_mode) && ::access(path, W_OK) != 0) return fail("cannot write", path, errno);
        // Nor is anything put in the place of a folder, a pipe or a device that stands where the file should.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return fail("no file at", path, S_ISDIR(st.st_mode) ? "a folder stands there" : "a pipe or a device stands there");
    } else if (errno != ENOENT) {
        return fail("cannot look at", path, errno);
    }
    char temp[1100];
    // The process id keeps two copies of the game (or two tests) in one folder apart.
    const int n = std::snprintf(temp, sizeof temp, "%s.%ld.tmp", path, long(::getpid()));
    if (n < 0 || size_t(n) >= sizeof temp) return fail("cannot name a file beside", path, ENAMETOOLONG);
    const int fd = create_temporary(temp);
    if (fd < 0) return fail("cannot create", temp, errno);
    // On disk before the rename: a crash must leave the old file or the new one, never an empty one.
    int32_t status = write_all(fd, data, size) && ::fsync(fd) == 0 ? S_OK : fail("cannot write", temp, errno);
    if (::close(fd) != 0 && status == S_OK) status = fail("cannot write", temp, errno);
    if (status == S_OK && keep_old) status = keep_old_file(path);
    if (status == S_OK && std::rename(temp, path) != 0) status = fail("cannot rename to", path, errno);
    if (status != S_OK) {
        ::unlink(temp);
        return status;
    }
    // The rename is on disk only once the folder is: without this a power cut could undo the save. A
    // folder that cannot be synced reports the save as failed, although the new file is in place.
    char folder[1100];
    const char* name = nullptr;
    split_path(path, folder, sizeof folder, &name);
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // Some file systems cannot sync a folder (EINVAL): their renames are as safe as they get.
        if (::fsync(dir) != 0 && errno != EINVAL) status = fail("cannot sync the folder", folder, errno);
        ::close(dir);
    }
    return status;
}

// "<name>.<digits>.tmp" as write_file_replacing names it: the process id of the entry, or -1.
static long temporary_owner(const char* entry, const char* name) {
    const size_t length = std::strlen(name);
    if (std::strncmp(entry, name, length) != 0 || entry[length] != '.') return -1;
    const char* digits = entry + length + 1;
    long pid = 0;
    int count = 0;
    for (; digits[count] >= '0' && digits[count] <= '9'; ++count) {
        if (count == 10) return -1;
        pid = pid * 10 + (digits[count] - '0');
    }
    if (count == 0 || digits[0] == '0' || std::strcmp(digits + count, ".tmp") != 0) return -1;
    return pid;
}

void remove_leftover_temporaries(const char* path) {
    char folder[1100];
    const char* name = nullptr;
    split_path(path, folder, sizeof folder, &name);
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    const long own = long(::getpid());
    while (const dirent* e = ::readdir(listing)) {
        const long pid = temporary_owner(e->d_name, name);
        if (pid < 0) continue;
        // Another copy of the game may be saving right now: only a process that is gone leaves its file.
        const bool gone = pid == own || pid > INT_MAX || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (!gone) continue;
        struct stat st;
        if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        ::unlinkat(dir, e->d_name, 0);
    }
    ::closedir(listing);
}
