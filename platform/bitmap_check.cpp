#include "platform/bitmap_check.hpp"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static uint32_t u16_at(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
static uint32_t u32_at(const unsigned char* p) { return u16_at(p) | u16_at(p + 2) << 16; }

bool bitmap_file_is_sane(const char* path, int* width_out, int* height_out) {
    // Not blocking: a named pipe in a picture's place must not hold the start.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    unsigned char h[54] = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t got = regular ? ::pread(fd, h, sizeof h, 0) : -1;
    ::close(fd);
    if (got < 26 || h[0] != 'B' || h[1] != 'M') return false;

    const uint32_t header_size = u32_at(h + 14);
    int64_t width, height;
    uint32_t bits, compression = 0;
    if (header_size == 12) {  // the old core header: 16-bit sides
        width = u16_at(h + 18);
        height = u16_at(h + 20);
        bits = u16_at(h + 24);
    } else if (header_size >= 40 && got >= 34) {
        width = int32_t(u32_at(h + 18));
        height = int32_t(u32_at(h + 22));  // negative: stored top row first
        bits = u16_at(h + 28);
        compression = u32_at(h + 30);
    } else {
        return false;
    }
    if (height < 0) height = -height;
    constexpr int64_t max_side = 16384;
    if (width < 1 || height < 1 || width > max_side || height > max_side) return false;
    if (width * height > (int64_t(1) << 26)) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Run-length encoded pictures are smaller than their pixels; the others hold every row whole.
    const int64_t row_bytes = (width * bits + 31) / 32 * 4;
    if (compression != 1 && compression != 2 && int64_t(u32_at(h + 10)) + row_bytes * height > int64_t(st.st_size))
        return false;
    if (width_out) *width_out = int(width);
    if (height_out) *height_out = int(height);
    return true;
}
