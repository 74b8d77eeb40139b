#pragma once
// The player's small text files (keyconfig.txt, result.txt, ending.txt): opened for reading with a
// missing one created empty, and replaced whole so that a failed write never leaves half a file.
// Nothing here reads or writes through a symbolic link, or waits on a pipe standing at a file's name.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/types.h>

enum ReadOpen : int {
    ReadOpened = 0,      // the file is open
    ReadMissing = 1,     // there was none; an empty one was created where possible, nothing to read
    ReadUnreadable = 2,  // it is there but cannot be read (no permission, a folder, a pipe, a link); left alone
};

// Opens path for reading. A missing file is created empty, so that the player's folder holds it from
// the first start on; an existing file is never truncated or changed.
ReadOpen open_for_reading(const char* path, std::FILE** out);

// The most the readers take of any of these files: the game writes 94 bytes of keyconfig.txt, at most
// 1612 of result.txt and 292 of ending.txt, and hand-kept spacing fits too. A larger file is not as the
// game writes it, and the rest of it is never read, so a start never waits on a file's size.
constexpr size_t player_file_limit = 4096;

// Takes at most player_file_limit bytes of f, and one more to tell a larger file, then closes f; the
// count taken. failed: a read error, not the end of the file (errno tells which); the bytes before it
// are counted.
size_t read_player_file(std::FILE* f, char (&bytes)[player_file_limit + 1], bool& failed);

// The most a kept copy takes of an old file (see write_file_replacing): far above what the game writes,
// so that a copy of any file of the game's is whole, and a huge damaged one is cut, not copied whole.
constexpr size_t kept_copy_limit = 65536;

// What parts the words of these files: the white space that reading a word with >> skips.
inline bool is_word_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The file a reader found damaged, to be kept at the next save: which file it was (st_dev, st_ino).
struct KeptFile {
    bool keep;
    dev_t dev;
    ino_t ino;
    // A read error stopped the reader: what the file holds past it is unknown, and it may be one the game
    // wrote after an earlier read error, whose .bak then holds the player's own file. A .bak that
    // stands already is kept, and the file with it.
    bool read_in_part;
};

// The file a reader found at path: the one open as f, or with f null whatever stands at the name (a
// link itself); keep is false when nothing does. Called before f is read, which closes it.
KeptFile file_at(const char* path, std::FILE* f);

// Writes data into a new file beside path (path + ".<process id>.tmp", locked until it is renamed) and
// renames it over path, then syncs the folder; the old file stays whole when any step fails. A path that
// exists but may not be written (read-only) is not replaced, nor a folder, pipe or device standing
// there; a symbolic link there is replaced itself, never what it points to. With kept.keep the old file
// (or link) is kept as path + ".bak" first, when it is still the file kept names: by a second name or,
// where the file system gives none or another program holds the file locked, a copy of its first
// kept_copy_limit bytes, made under path + ".bak.<process id>.tmp" and renamed over an older .bak. Another file at path (another copy of
// the game has replaced the old one, and kept it; its save may still hold it locked) is not kept; an
// old file that cannot be kept is not replaced, nor one kept.read_in_part where a .bak stands already.
// Neither path nor an existing .bak ever goes missing on the way. S_OK or E_FAIL.
int32_t write_file_replacing(const char* path, const char* data, size_t size, const KeptFile& kept);

// Why the last write_file_replacing that failed did so, in words for a message.
const char* last_write_failure();

// Removes what a save cut short (a crash, a kill) left beside path: entries named as the temporary
// files of write_file_replacing, unless a save holds one's lock (another copy of the game writing it)
// or the entry changed within the last minute (a save lasts milliseconds, and another copy reaching the
// folder through another view of it, a FUSE one or an overlay's, holds locks this one cannot see). A
// time more than a minute ahead of the clock is no save's: that entry counts as old.
// Only the names go: a link is not followed, a folder is left.
void remove_leftover_temporaries(const char* path);

// How the old file gets its second name (linkat, no link followed); tests put one here that fails as
// some file systems or another copy of the game make it fail.
extern int (*make_hard_link)(const char* existing, const char* new_name);

// How the player's files and the old files kept are read (read(2)); tests put one here that counts
// the bytes or fails as a failing disk does.
extern ssize_t (*read_file_bytes)(int fd, void* buffer, size_t size);

// What time it is for remove_leftover_temporaries (time(2)); tests move it on.
extern time_t (*sweep_clock)();
