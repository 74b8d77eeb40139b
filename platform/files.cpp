#include "platform/files.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/status.hpp"

// Every file the game makes, before the umask.
constexpr mode_t file_mode = 0644;
// Attempts at the temporary name when something already stands there.
constexpr int temporary_attempts = 4;
// How long the sweep leaves an entry after its last change: a save lasts milliseconds.
constexpr time_t leftover_age = 60;

ssize_t (*read_file_bytes)(int fd, void* buffer, size_t size) = ::read;

static time_t time_now() { return std::time(nullptr); }

time_t (*sweep_clock)() = time_now;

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
    // Straight into bytes, past f's buffer: nothing beyond the limit is read ahead.
    const int fd = ::fileno(f);
    size_t n = 0;
    failed = false;
    while (n < sizeof bytes) {
        const ssize_t got = read_file_bytes(fd, bytes + n, sizeof bytes - n);
        if (got < 0 && errno == EINTR) continue;
        failed = got < 0;
        if (got <= 0) break;
        n += size_t(got);
    }
    const int error = errno;
    std::fclose(f);
    if (failed) errno = error;  // the read's, for the message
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

// The name of path's temporary file: path + ".<process id>.tmp". The process id keeps two copies of
// the game (or two tests) in one folder apart.
static bool name_temporary(const char* path, char (&temp)[1100]) {
    const int n = std::snprintf(temp, sizeof temp, "%s.%ld.tmp", path, long(::getpid()));
    return n >= 0 && size_t(n) < sizeof temp;
}

// A rename is on disk only once its folder is: without this a power cut could undo it.
static int32_t sync_folder(const char* path) {
    char folder[1100];
    const char* name = nullptr;
    split_path(path, folder, sizeof folder, &name);
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return S_OK;
    int32_t status = S_OK;
    // Some file systems cannot sync a folder (EINVAL): their renames are as safe as they get.
    if (::fsync(dir) != 0 && errno != EINVAL) status = fail("cannot sync the folder", folder, errno);
    ::close(dir);
    return status;
}

// The entry changed within leftover_age seconds of the clock. The later of the two times: a second
// name made for a .bak keeps the old file's mtime, but its making set the ctime. A time further ahead
// is no save's (a file restored from an archive dated years on, a clock set back): left to that date,
// it would stay for years.
static bool changed_lately(const struct stat& st) {
    const time_t changed = st.st_ctime > st.st_mtime ? st.st_ctime : st.st_mtime;
    const time_t now = sweep_clock();
    return changed > now - leftover_age && changed <= now + leftover_age;
}

// Removes the entry name of folder dir unless a save is writing it. A save holds a lock on its
// temporary file from its creation to its rename, so a regular file goes only when that lock can be
// had at once; anything else but a folder goes by its name alone (no save stands as one, and a link is
// never followed). With recent_stays, an entry changed lately stays too: a save's lock is not seen
// through another view of the folder. False, with errno set, when the entry stays.
static bool remove_unless_saving(int dir, const char* name, bool recent_stays) {
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (recent_stays && changed_lately(st)) {
        errno = EBUSY;
        return false;
    }
    if (!S_ISREG(st.st_mode)) return ::unlinkat(dir, name, 0) == 0 || errno == ENOENT;
    const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    // Locked, the name must still be the file looked at: a quicker save may have put its own there.
    struct stat held, now;
    const bool unused = ::fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                        now.st_dev == held.st_dev && now.st_ino == held.st_ino;
    const bool removed = unused && (::unlinkat(dir, name, 0) == 0 || errno == ENOENT);
    ::close(fd);
    if (!unused) errno = EBUSY;
    return removed;
}

// A new regular file of ours at temp, locked until it is closed, and nothing else: never a file that
// a link there points to, never a pipe or a device, never an older file's contents. Whatever stands at
// the name goes first (its name only) unless it is another save's file in progress; a folder there
// fails.
static int create_temporary(const char* temp) {
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, file_mode);
        if (fd < 0) {
            if (errno != EEXIST || !remove_unless_saving(AT_FDCWD, temp, false)) return -1;
            continue;
        }
        // A sweep may have locked and removed the new file before this lock: then it is no one's. A file
        // system without locks still takes the save, unguarded.
        struct stat st;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (locked && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The file system gives no file a second name: FAT and exFAT (EPERM), some network and FUSE ones
// (EOPNOTSUPP, which is ENOTSUP on Linux; EXDEV; ENOSYS), or the file has all the names it may (EMLINK).
static bool links_refused(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK || error == ENOSYS;
}

static int link_in_place(const char* existing, const char* new_name) {
    // No AT_SYMLINK_FOLLOW: a link gets the second name itself, never what it points to.
    return ::linkat(AT_FDCWD, existing, AT_FDCWD, new_name, 0);
}

int (*make_hard_link)(const char* existing, const char* new_name) = link_in_place;

// At most limit bytes of from, to its end.
static bool copy_bytes(int from, int to, size_t limit) {
    char buffer[65536];
    while (limit > 0) {
        const ssize_t n = read_file_bytes(from, buffer, limit < sizeof buffer ? limit : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        if (!write_all(to, buffer, size_t(n))) return false;
        limit -= size_t(n);
    }
    return true;
}

KeptFile file_at(const char* path, std::FILE* f) {
    struct stat st;
    const bool found = f ? ::fstat(::fileno(f), &st) == 0 : ::lstat(path, &st) == 0;
    return found ? KeptFile{true, st.st_dev, st.st_ino, false} : KeptFile{};
}

static bool is_kept_file(const struct stat& st, const KeptFile& kept) {
    return st.st_dev == kept.dev && st.st_ino == kept.ino;
}

// A second name temp for the file at path (a link gets it itself), linked now, locked until fd is
// closed as a save's temporary file is, but shared: another copy of the game may hold a name of its
// own for the same file. A link, or a file this may not read, cannot be locked and goes unguarded.
// linked: what the name holds. 0, or why there is none: EWOULDBLOCK when the kept file itself stays
// locked by someone else (a sweep locks a name only for a moment), so that no second name of it can be
// held.
static int link_temporary(const char* path, const char* temp, const KeptFile& kept, int& fd, struct stat& linked) {
    bool kept_locked = false;
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        if (make_hard_link(path, temp) != 0) {
            if (errno != EEXIST || !remove_unless_saving(AT_FDCWD, temp, false)) return errno;
            continue;
        }
        fd = ::open(temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // ENOENT: a sweep took the name before it was opened; it is made again.
            if (errno != ENOENT && ::lstat(temp, &linked) == 0) return 0;
            continue;
        }
        const bool refused = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        // The name must still be the one made: a sweep may have taken it before the lock.
        struct stat held;
        if (::fstat(fd, &held) == 0 && ::lstat(temp, &linked) == 0 && held.st_dev == linked.st_dev &&
            held.st_ino == linked.st_ino) {
            // Refused for another file: another copy of the game has renamed its new one over path since
            // the old one was read, and holds it up to its close. That copy kept the old file; this name
            // is not the kept one and goes (the caller removes it). Only the kept file needs the lock.
            if (!refused || !is_kept_file(linked, kept)) return 0;
            ::unlink(temp);
            kept_locked = true;
        }
        ::close(fd);
        fd = -1;
    }
    return kept_locked ? EWOULDBLOCK : EEXIST;
}

// The old file copied to temp for file systems without second names, at most its first
// kept_copy_limit bytes: a file synced and locked until fd is closed, a link as the link. The copy is
// made from the file open at path, and only when that is still the kept one; same is false, and
// nothing made, when another file stands there.
static int32_t copy_old_file(const char* path, const char* temp, const KeptFile& kept, int& fd, bool& same) {
    struct stat st;
    const int from = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0 && errno == ELOOP) {
        char target[4096];
        const ssize_t n = ::readlink(path, target, sizeof target - 1);
        if (n < 0) return fail("cannot read the link", path, errno);
        target[n] = '\0';
        same = ::lstat(path, &st) == 0 && is_kept_file(st, kept);
        if (same && (!remove_unless_saving(AT_FDCWD, temp, false) || ::symlink(target, temp) != 0))
            return fail("cannot create", temp, errno);
        return S_OK;
    }
    if (from < 0) return fail("cannot read", path, errno);
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(from);
        return fail("cannot keep", path, "it is no file");
    }
    same = is_kept_file(st, kept);
    if (same) fd = create_temporary(temp);
    // A file larger than the game ever writes is damaged past its first bytes: those are kept.
    const bool copied = !same || (fd >= 0 && copy_bytes(from, fd, kept_copy_limit) && ::fsync(fd) == 0);
    const int error = errno;
    ::close(from);
    if (same && fd < 0) return fail("cannot create", temp, error);
    if (!copied) {
        ::unlink(temp);
        return fail("cannot write", temp, error);
    }
    return S_OK;
}

// The old file kept as path + ".bak" when it is still the kept one: a second name for it, or where the
// file system gives none a copy (cut at kept_copy_limit), made under a temporary name first and
// renamed over an older .bak, so that path names the old file until the new one takes its place and a
// .bak is never missing or half-written. Where another copy of the game has put its file at path since
// the old one was read, that copy kept the old one, and nothing is kept here. A link at path is kept
// as the link, never what it points to. The .bak is on disk before the file it keeps is replaced.
static int32_t keep_old_file(const char* path, const KeptFile& kept) {
    char aside[1100], temp[1100];
    const int n = std::snprintf(aside, sizeof aside, "%s.bak", path);
    if (n < 0 || size_t(n) >= sizeof aside || !name_temporary(aside, temp)) return fail("cannot keep", path, ENAMETOOLONG);
    struct stat st;
    if (::lstat(aside, &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return fail("cannot keep the old file as", aside, "something else stands there");
        // Kept already, by an earlier save of this run that failed after it.
        if (is_kept_file(st, kept)) return S_OK;
        // Read only in part, the old file may be what an earlier run wrote after the same read error,
        // and this .bak the player's own file it kept then: the two stay as they are.
        const char* older = "an older copy is kept there, and the file was not read whole";
        if (kept.read_in_part) return fail("cannot keep the old file as", aside, older);
    } else if (errno != ENOENT) {
        return fail("cannot look at", aside, errno);
    }
    int fd = -1;  // the temporary file's lock, held up to its rename
    bool same = true;
    int32_t status = S_OK;
    const int error = link_temporary(path, temp, kept, fd, st);
    if (error == 0) {
        same = is_kept_file(st, kept);
        if (!same) ::unlink(temp);
    } else if (links_refused(error) || error == EWOULDBLOCK) {
        // No second name, or none that can be held locked (another program locks the file): a copy.
        status = copy_old_file(path, temp, kept, fd, same);
    } else {
        // ENOENT: the file went meanwhile, nothing to keep.
        return error == ENOENT ? S_OK : fail("cannot keep the old file as", aside, error);
    }
    if (status == S_OK && same && std::rename(temp, aside) != 0) {
        status = fail("cannot keep the old file as", aside, errno);
        ::unlink(temp);
    }
    // Where the .bak is this very file already (another copy kept it a moment ago), the rename does
    // nothing and the temporary name stays: it goes.
    if (status == S_OK && same && ::lstat(temp, &st) == 0 && is_kept_file(st, kept)) ::unlink(temp);
    if (fd >= 0) ::close(fd);
    return status == S_OK && same ? sync_folder(path) : status;
}

int32_t write_file_replacing(const char* path, const char* data, size_t size, const KeptFile& kept) {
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
    if (!name_temporary(path, temp)) return fail("cannot name a file beside", path, ENAMETOOLONG);
    const int fd = create_temporary(temp);
    if (fd < 0) return fail("cannot create", temp, errno);
    // On disk before the rename: a crash must leave the old file or the new one, never an empty one.
    int32_t status = write_all(fd, data, size) && ::fsync(fd) == 0 ? S_OK : fail("cannot write", temp, errno);
    if (status == S_OK && kept.keep) status = keep_old_file(path, kept);
    if (status == S_OK && std::rename(temp, path) != 0) status = fail("cannot rename to", path, errno);
    if (status != S_OK) ::unlink(temp);
    // Closed only now, for the lock goes with it: a sweep at another copy's start must leave the file
    // alone up to the rename. The fsync above has told of any failed write.
    ::close(fd);
    if (status != S_OK) return status;
    // A folder that cannot be synced reports the save as failed, although the new file is in place.
    return sync_folder(path);
}

// "<name>.<digits>.tmp", as write_file_replacing names its temporary files.
static bool is_temporary_name(const char* entry, const char* name) {
    const size_t length = std::strlen(name);
    if (std::strncmp(entry, name, length) != 0 || entry[length] != '.') return false;
    const char* digits = entry + length + 1;
    int count = 0;
    for (; digits[count] >= '0' && digits[count] <= '9'; ++count)
        if (count == 10) return false;
    return count > 0 && digits[0] != '0' && std::strcmp(digits + count, ".tmp") == 0;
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
    // The process id in the name says nothing here: another copy of the game may run where its id
    // means another process (a container) or none. Its lock tells a save in progress, and where the
    // lock cannot be seen, its age.
    while (const dirent* e = ::readdir(listing))
        if (is_temporary_name(e->d_name, name)) remove_unless_saving(dir, e->d_name, true);
    ::closedir(listing);
}
