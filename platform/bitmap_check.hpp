#pragma once
// A look at a bitmap's header before it is decoded: a damaged or hand-made file can claim a picture
// of any size, and decoding trusts the claim.

// True when path is a regular file whose header is that of a Windows bitmap of 1 to 16384 pixels a
// side (at most 2^26 pixels in all), 1, 4, 8, 16, 24 or 32 bits a pixel, and, stored uncompressed, with
// every row it claims inside the file. Its width and height (rows, whichever way they are stored) go to
// width and height when given.
bool bitmap_file_is_sane(const char* path, int* width = nullptr, int* height = nullptr);
