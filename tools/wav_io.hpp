/*
 * Converts float samples to dithered 16-bit integers, writes them as a 44-byte RIFF header
 * followed by little-endian sample data, and parses such files back into WavData. wav_put and
 * wav_get are the little-endian byte helpers shared by the writer and the reader. The writer
 * builds the whole file in memory before one fwrite, and the reader loads the whole file before
 * walking its chunks.
 */
#pragma once
// Reading and writing 16-bit PCM RIFF wave files. Shared by the audio generators and their tests;
// header-only so each tool stays one file.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct WavData {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int format = 0;               // 1 = PCM
    std::vector<int16_t> samples; // interleaved
    // Whole frames only; zero when channels is not positive, as in a WavData that was never read.
    int frames() const { return channels > 0 ? int(samples.size() / size_t(channels)) : 0; }
};

// Appends the low `bytes` bytes of v, least significant first: v = 0x1234 with bytes = 2 pushes
// 0x34, then 0x12.
inline void wav_put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline bool write_wav16(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples) {
    const uint32_t data_size = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_size);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
    // sample data.
    wav_put(out, 36 + data_size, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    wav_put(out, 16, 4);
    wav_put(out, 1, 2);
    wav_put(out, uint32_t(channels), 2);
    wav_put(out, uint32_t(rate), 4);
    // Byte rate, then block align: 44100 Hz stereo gives 176400 and 4.
    wav_put(out, uint32_t(rate * channels * 2), 4);
    wav_put(out, uint32_t(channels * 2), 2);
    wav_put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    wav_put(out, data_size, 4);
    // The uint16_t cast keeps the two's-complement bit pattern, so negative samples come out
    // right.
    for (int16_t s : samples) wav_put(out, uint16_t(s), 2);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The fclose result counts too, since buffered write errors may only show at close.
    return std::fclose(f) == 0 && ok;
}

// Floats in -1..1 to 16 bits with triangular dither, so quiet tails fade into noise, not steps.
// The dither generator is seeded fixed: the same input always gives the same file.
inline std::vector<int16_t> float_to_pcm16(const std::vector<float>& in) {
    std::vector<int16_t> out(in.size());
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (size_t i = 0; i < in.size(); ++i) {
        float v = in[i] * 32767.0f + (next() - next());
        v = std::round(v);
        // Full-scale input plus dither can round past the 16-bit range, hence the clamp.
        if (v > 32767.0f) v = 32767.0f;
        if (v < -32768.0f) v = -32768.0f;
        out[i] = int16_t(v);
    }
    return out;
}

inline uint32_t wav_get(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// Reads the fmt and data chunks, skipping any others. Only 16-bit PCM samples are decoded.
inline bool read_wav16(const std::string& path, WavData& wav, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    // The file must end exactly where the RIFF size says; trailing bytes are rejected.
    if (wav_get(bytes.data() + 4, 4) + 8 != bytes.size()) {
        error = "RIFF size does not match the file size";
        return false;
    }
    bool have_fmt = false, have_data = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* id = bytes.data() + pos;
        const uint32_t size = wav_get(id + 4, 4);
        if (pos + 8 + size > bytes.size()) {
            error = "chunk runs past the end of the file";
            return false;
        }
        const uint8_t* body = id + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
            wav.format = int(wav_get(body, 2));
            wav.channels = int(wav_get(body + 2, 2));
            wav.rate = int(wav_get(body + 4, 4));
            // Bits per sample sits at offset 14, after format, channels, rate, byte rate and block
            // align.
            wav.bits = int(wav_get(body + 14, 2));
            have_fmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!have_fmt || wav.bits != 16) {
                error = "data before fmt, or not 16-bit";
                return false;
            }
            // An odd data size drops its last byte.
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = int16_t(wav_get(body + 2 * i, 2));
            have_data = true;
        }
        // Chunks are padded to even length: a chunk of size 3 advances pos by 12.
        pos += 8 + size + (size & 1);
    }
    if (!have_fmt || !have_data) {
        error = "missing fmt or data chunk";
        return false;
    }
    return true;
}
