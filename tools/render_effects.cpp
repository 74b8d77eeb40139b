// Synthesises the game's seven short sound effects as 22050 Hz 16-bit mono wave files:
//   render_effects OUTDIR     writes 130.wav 131.wav 132.wav 281.wav 282.wav 283.wav 284.wav
// Every sound is built from sine partials under smooth envelopes, starts from silence and is faded
// to silence at its end, so nothing clicks however often the game starts it.

#include "wav_io.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Partial {
    double ratio;  // of the tone's frequency
    double level;
    double decay;  // seconds for the partial to fall by 1/e
};

struct Tone {
    double start;      // seconds into the sound
    double freq;       // Hz at the start
    double freq_end;   // Hz reached by an exponential glide ...
    double glide;      // ... over this many seconds (0: no glide)
    double attack;     // seconds of raised-cosine rise
    double length;     // seconds until the tone is cut (with a short fade)
    double level;
    const Partial* partials;
    int partial_count;
    double vibrato_rate;   // Hz
    double vibrato_depth;  // fraction of the frequency, reached at the end of the tone
};

std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// Adds one tone. The phase of each partial is integrated sample by sample so glides and vibrato
// stay smooth; each partial decays on its own, as struck metal and wood do.
void add_tone(std::vector<float>& out, const Tone& t) {
    const int first = int(t.start * kRate);
    const int count = int(t.length * kRate);
    const int release = std::min(count / 4, int(0.012 * kRate));
    std::vector<double> phase(size_t(t.partial_count), 0.0);
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        const double time = double(i) / kRate;
        double f = t.freq;
        if (t.glide > 0) {
            const double k = std::min(time / t.glide, 1.0);
            const double shaped = 0.5 - 0.5 * std::cos(kPi * k);
            f = t.freq * std::pow(t.freq_end / t.freq, shaped);
        }
        const double depth = t.vibrato_depth * time / t.length;
        f *= 1.0 + depth * std::sin(2 * kPi * t.vibrato_rate * time);
        double env = 1.0;
        if (time < t.attack) env = 0.5 - 0.5 * std::cos(kPi * time / t.attack);
        if (i >= count - release) env *= 0.5 + 0.5 * std::cos(kPi * (i - (count - release)) / release);
        double v = 0;
        for (int p = 0; p < t.partial_count; ++p) {
            const Partial& part = t.partials[p];
            const double pf = f * part.ratio;
            if (pf < kRate / 2 - 500) v += part.level * std::exp(-time / part.decay) * std::sin(phase[size_t(p)]);
            phase[size_t(p)] += 2 * kPi * pf / kRate;
        }
        out[size_t(first + i)] += float(t.level * env * v);
    }
}

// Soft noise for breath, through a one-pole low-pass, under a rise-hold-fall envelope.
void add_breath(std::vector<float>& out, double start, double length, double level, double cutoff_hz) {
    uint32_t seed = 987654321u;
    double lp = 0, lp2 = 0;
    const double a = 1.0 - std::exp(-2 * kPi * cutoff_hz / kRate);
    const int first = int(start * kRate), count = int(length * kRate);
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = double(seed >> 8) / double(1 << 24) * 2.0 - 1.0;
        lp += a * (white - lp);
        lp2 += a * (lp - lp2);
        const double x = double(i) / count;
        const double env = std::sin(kPi * x) * std::sin(kPi * x);
        out[size_t(first + i)] += float(level * env * lp2 * 3.0);
    }
}

// A few feedback echoes, for sounds that should seem to come from far off.
void add_echo(std::vector<float>& s, double delay_s, double feedback) {
    const size_t d = size_t(delay_s * kRate);
    for (size_t i = d; i < s.size(); ++i) s[i] += float(feedback) * s[i - d];
}

// Gentle low-pass to take the edge off the highest partials.
void soften(std::vector<float>& s, double cutoff_hz) {
    const double a = 1.0 - std::exp(-2 * kPi * cutoff_hz / kRate);
    double y = 0;
    for (float& v : s) {
        y += a * (v - y);
        v = float(y);
    }
}

// Levels the sound to its loudest sample and fades the very edges, so the first and the last
// samples are silent whatever the partials did there.
void finish(std::vector<float>& s, double peak_db, double fade_in_s, double fade_out_s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    const float gain = peak > 0 ? float(std::pow(10.0, peak_db / 20.0)) / peak : 1.0f;
    const size_t in = size_t(fade_in_s * kRate), out = size_t(fade_out_s * kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        float g = gain;
        if (i < in) g *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
        const size_t from_end = s.size() - 1 - i;
        if (from_end < out) g *= float(0.5 - 0.5 * std::cos(kPi * double(from_end) / double(out)));
        s[i] *= g;
    }
}

// Marimba-like: a round fundamental with a quick fourth partial, as of a wooden bar.
const Partial kWood[] = {{1.0, 1.0, 0.09}, {3.99, 0.22, 0.018}, {10.0, 0.04, 0.006}};
// The cursor's tap: the wooden bar again, damped so it is over before it is cut.
const Partial kTap[] = {{1.0, 1.0, 0.032}, {3.99, 0.12, 0.01}};
// Celesta-like: bright and clean, with the inharmonic glint of a small bar.
const Partial kCelesta[] = {{1.0, 1.0, 0.28}, {2.0, 0.18, 0.12}, {2.76, 0.12, 0.07}, {5.4, 0.04, 0.03}};
// Church bell: hum, prime, minor-third tierce, quint and nominal, each dying at its own pace; the
// pairs a hair apart make the slow beating of a large cast bell.
const Partial kBell[] = {{0.5, 0.55, 2.2},  {0.502, 0.35, 2.0}, {1.0, 0.8, 1.5},  {1.19, 0.55, 1.1},
                         {1.5, 0.3, 0.8},   {2.0, 0.5, 0.9},    {2.004, 0.3, 0.8}, {2.51, 0.18, 0.45},
                         {2.66, 0.14, 0.4}, {3.01, 0.12, 0.3},  {4.16, 0.07, 0.2}};
// A voice-like tone for the howl: strong low harmonics.
const Partial kHowl[] = {{1.0, 1.0, 60}, {2.0, 0.45, 60}, {3.0, 0.16, 60}, {4.0, 0.06, 60}};
// The heartbeat: almost a pure low sine with a little body.
const Partial kThump[] = {{1.0, 1.0, 0.07}, {2.0, 0.18, 0.03}, {3.0, 0.05, 0.02}};
// Soft chime: glockenspiel-like partials, long decay.
const Partial kChime[] = {{1.0, 1.0, 0.7}, {2.76, 0.16, 0.25}, {5.4, 0.05, 0.12}, {8.93, 0.02, 0.06}};

template <int N>
Tone tone(double start, double freq, double length, double level, const Partial (&partials)[N], double attack = 0.002) {
    return Tone{start, freq, freq, 0.0, attack, length, level, partials, N, 0.0, 0.0};
}

// Decide: a bright rising fifth, G6 then D7, quick and sure.
std::vector<float> make_decide() {
    std::vector<float> s = silence(0.42);
    add_tone(s, tone(0.000, 1567.98, 0.30, 0.8, kCelesta));
    add_tone(s, tone(0.065, 2349.32, 0.35, 0.7, kCelesta));
    add_tone(s, tone(0.065, 1174.66, 0.35, 0.25, kWood));
    soften(s, 7000);
    finish(s, -5.0, 0.001, 0.02);
    return s;
}

// Cursor and text advance: a single soft wooden tap, A5 with a slight fall in pitch. Heard
// hundreds of times a game, so it is short, low in level and has no bright edge.
std::vector<float> make_cursor() {
    std::vector<float> s = silence(0.11);
    Tone t = tone(0.0, 905.0, 0.10, 1.0, kTap, 0.0015);
    t.freq_end = 880.0;
    t.glide = 0.02;
    add_tone(s, t);
    soften(s, 4500);
    finish(s, -11.0, 0.001, 0.015);
    return s;
}

// Cancel: the decide sound's answer, falling from E6 to A5, softer and rounder.
std::vector<float> make_cancel() {
    std::vector<float> s = silence(0.36);
    add_tone(s, tone(0.000, 1318.51, 0.22, 0.7, kWood));
    add_tone(s, tone(0.070, 880.00, 0.28, 0.8, kWood));
    add_tone(s, tone(0.070, 1760.00, 0.20, 0.12, kCelesta));
    soften(s, 5000);
    finish(s, -7.0, 0.001, 0.02);
    return s;
}

// A single toll of a distant church bell on G3.
std::vector<float> make_bell() {
    std::vector<float> s = silence(4.5);
    add_tone(s, tone(0.0, 392.0, 4.5, 1.0, kBell, 0.003));
    soften(s, 3500);
    finish(s, -4.0, 0.002, 0.4);
    return s;
}

// A wolf's howl far off: the voice rises, holds with a growing waver, and sinks away. One
// continuous voice follows a pitch contour through the points below.
std::vector<float> make_howl() {
    std::vector<float> s = silence(3.8);
    struct Point {
        double time, freq;
    };
    const Point contour[] = {{0.0, 320.0}, {0.55, 540.0}, {1.5, 575.0}, {2.3, 500.0}, {2.8, 380.0}};
    const int points = int(sizeof contour / sizeof contour[0]);
    const double length = contour[points - 1].time;
    double phase[4] = {0, 0, 0, 0};
    for (int i = 0; i < int(length * kRate); ++i) {
        const double t = double(i) / kRate;
        int k = 0;
        while (k + 2 < points && t >= contour[k + 1].time) ++k;
        const double x = std::min((t - contour[k].time) / (contour[k + 1].time - contour[k].time), 1.0);
        const double shaped = 0.5 - 0.5 * std::cos(kPi * x);
        double f = contour[k].freq * std::pow(contour[k + 1].freq / contour[k].freq, shaped);
        f *= 1.0 + 0.018 * std::min(t / 1.5, 1.0) * std::sin(2 * kPi * 5.3 * t);
        // Swell: a slow rise, a hold, and a long fall to nothing at the end of the contour.
        double env = t < 0.6 ? 0.5 - 0.5 * std::cos(kPi * t / 0.6) : 1.0;
        if (t > 1.7) env *= 0.5 + 0.5 * std::cos(kPi * std::min((t - 1.7) / (length - 1.7), 1.0));
        double v = 0;
        for (int p = 0; p < 4; ++p) {
            v += kHowl[p].level * std::sin(phase[p]);
            phase[p] += 2 * kPi * f * kHowl[p].ratio / kRate;
        }
        s[size_t(i)] += float(env * v);
    }
    add_breath(s, 0.05, 2.6, 0.08, 900);
    soften(s, 2200);
    add_echo(s, 0.23, 0.28);
    finish(s, -5.0, 0.005, 0.3);
    return s;
}

// Heartbeat: lub-dub, two low thumps whose pitch falls as they land.
std::vector<float> make_heartbeat() {
    std::vector<float> s = silence(0.85);
    Tone lub = tone(0.0, 95.0, 0.35, 1.0, kThump, 0.006);
    lub.freq_end = 48.0;
    lub.glide = 0.09;
    add_tone(s, lub);
    Tone dub = tone(0.24, 105.0, 0.32, 0.75, kThump, 0.005);
    dub.freq_end = 52.0;
    dub.glide = 0.08;
    add_tone(s, dub);
    soften(s, 600);
    finish(s, -4.0, 0.003, 0.1);
    return s;
}

// Soft chime: a rising E major arpeggio on small bells, left to ring.
std::vector<float> make_chime() {
    std::vector<float> s = silence(2.2);
    const double notes[] = {1318.51, 1661.22, 1975.53, 2637.02};
    for (int i = 0; i < 4; ++i) add_tone(s, tone(0.11 * i, notes[i], 2.2 - 0.11 * i, 0.55, kChime, 0.003));
    soften(s, 6000);
    finish(s, -7.0, 0.002, 0.35);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_effects OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Effect {
        int id;
        std::vector<float> (*make)();
    };
    const Effect effects[] = {{130, make_decide}, {131, make_cursor},    {132, make_cancel}, {281, make_bell},
                              {282, make_howl},   {283, make_heartbeat}, {284, make_chime}};
    for (const Effect& e : effects) {
        const std::string path = dir + "/" + std::to_string(e.id) + ".wav";
        if (!write_wav16(path, kRate, 1, float_to_pcm16(e.make()))) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
