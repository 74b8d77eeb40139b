#pragma once
// Integrated loudness of a piece, in LUFS: K-weighted (a high shelf for the head, a high pass
// below 38 Hz), mean square over 400 ms blocks stepped by 100 ms, blocks under -70 LUFS dropped,
// then blocks more than 10 LU under the loudness of the rest. The pieces are levelled against
// each other with it, so a quiet theme and a full one sound equally loud in the game.

#include <cmath>
#include <cstdint>
#include <vector>

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two filters as the loudness standard designs them (bilinear, prewarped), for any rate.
inline Biquad k_shelf(double rate) {
    const double pi = 3.14159265358979323846;
    const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(pi * f0 / rate), vh = std::pow(10.0, gain_db / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
    return Biquad{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

inline Biquad k_high_pass(double rate) {
    const double pi = 3.14159265358979323846;
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / rate), a0 = 1 + k / q + k * k;
    return Biquad{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// samples: interleaved, full scale = 1.0. Returns -200 for silence.
inline double integrated_loudness(const std::vector<float>& samples, int rate, int channels) {
    const size_t frames = samples.size() / size_t(channels);
    const size_t step = size_t(rate) / 10;
    std::vector<double> power(frames / step + 1, 0.0);  // K-weighted energy per 100 ms, all channels
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = k_shelf(rate), high = k_high_pass(rate);
        for (size_t i = 0; i < frames; ++i) {
            const double y = high.run(shelf.run(samples[i * size_t(channels) + size_t(c)]));
            power[i / step] += y * y;
        }
    }
    std::vector<double> blocks;
    for (size_t b = 0; b + 4 <= frames / step; ++b)
        blocks.push_back((power[b] + power[b + 1] + power[b + 2] + power[b + 3]) / double(4 * step));
    auto lufs = [](double ms) { return -0.691 + 10.0 * std::log10(ms + 1e-30); };
    auto gated_mean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double ms : blocks)
            if (lufs(ms) > gate) {
                sum += ms;
                ++n;
            }
        return n > 0 ? sum / n : 0.0;
    };
    const double ungated = gated_mean(-70.0);
    if (ungated <= 0) return -200.0;
    const double gated = gated_mean(lufs(ungated) - 10.0);
    return gated > 0 ? lufs(gated) : -200.0;
}
