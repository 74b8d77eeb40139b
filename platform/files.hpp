#pragma once
// The player's small text files (keyconfig.txt, result.txt, ending.txt): opened for reading with a
// missing one created empty, and replaced whole so that a failed write never leaves half a file.

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum ReadOpen : int {
    ReadOpened = 0,      // the file is open
    ReadMissing = 1,     // there was none; an empty one was created where possible, nothing to read
    ReadUnreadable = 2,  // it is there but cannot be read (no permission, a folder, ...); left alone
};

// Opens path for reading. A missing file is created empty, as the game always did; an existing file is
// never truncated or changed.
ReadOpen open_for_reading(const char* path, std::FILE** out);

// Writes data into a new file beside path and renames it over path; the old file stays whole when any
// step fails. A path that exists but may not be written (read-only) is not replaced. With keep_old the
// old file is kept as path + ".bak" (replacing an older copy there); an old one that is no regular
// file, or cannot be kept, is not replaced. S_OK or E_FAIL.
int32_t write_file_replacing(const char* path, const char* data, size_t size, bool keep_old);
