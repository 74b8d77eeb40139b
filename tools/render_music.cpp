// Renders one score from resources/music/ to a seamlessly looping wave file:
//   render_music SCORE OUT.wav WORKDIR FLUIDSYNTH SOUNDFONT
// The piece is played three times in a row so that the middle period starts with the reverb and the
// held notes of the period before it; that middle period is what the game loops.
// A sound font that does not load must stop the build: left to itself, FluidSynth quietly falls
// back to whatever default font the system has, or renders silence.

#include "music_score.hpp"
#include "wav_io.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kRepeats = 3;
constexpr int kJoinFadeFrames = kRate / 20;  // 50 ms, far shorter than any note

bool read_text(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A SoundFont (.sf2, or .sf3 with compressed samples) is a RIFF file of form "sfbk".
bool is_sound_font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head)) return false;
    return std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "sfbk";
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: render_music SCORE OUT.wav WORKDIR FLUIDSYNTH SOUNDFONT\n");
        return 2;
    }
    const std::string score_path = argv[1], out_path = argv[2], work = argv[3], fluidsynth = argv[4], font = argv[5];

    if (!is_sound_font(font)) {
        std::fprintf(stderr, "%s: not a sound font (run tools/install_deps.sh)\n", font.c_str());
        return 1;
    }
    std::string text, error;
    if (!read_text(score_path, text)) {
        std::fprintf(stderr, "%s: cannot read\n", score_path.c_str());
        return 1;
    }
    Score score;
    if (!parse_score(text, score, error)) {
        std::fprintf(stderr, "%s:%s\n", score_path.c_str(), error.c_str() + 4);
        return 1;
    }

    const std::string stem = work + "/" + base_name(out_path);
    const std::string midi_path = stem + ".mid", raw_path = stem + ".f32", log_path = stem + ".log";
    const std::vector<uint8_t> midi = write_midi(score, kRepeats);
    FILE* f = std::fopen(midi_path.c_str(), "wb");
    if (!f || std::fwrite(midi.data(), 1, midi.size(), f) != midi.size()) {
        std::fprintf(stderr, "%s: cannot write\n", midi_path.c_str());
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);

    // Float output keeps the headroom; the level is set afterwards from the loop's own peak.
    char settings[512];
    std::snprintf(settings, sizeof settings,
                  "-o synth.reverb.room-size=%.3f -o synth.reverb.damp=%.3f -o synth.reverb.width=%.3f "
                  "-o synth.reverb.level=%.3f -o synth.polyphony=512",
                  score.reverb_room, score.reverb_damp, score.reverb_width * 100.0, score.reverb_level);
    // The default font is set to the chosen one, so a font that fails to load is not replaced.
    const std::string fallback = "-o synth.default-soundfont=" + quoted(font) + " ";
    const std::string command = quoted(fluidsynth) + " -n -i -q -R 1 -C 1 -g 0.5 -r " + std::to_string(kRate) + " " +
                                settings + " " + fallback + "-T raw -O float -E little -F " + quoted(raw_path) +
                                " " + quoted(font) + " " + quoted(midi_path) + " >" + quoted(log_path) + " 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "%s: fluidsynth failed (see %s): %s\n", score_path.c_str(), log_path.c_str(),
                     command.c_str());
        return 1;
    }

    std::vector<float> rendered;
    {
        FILE* r = std::fopen(raw_path.c_str(), "rb");
        if (!r) {
            std::fprintf(stderr, "%s: no rendering\n", raw_path.c_str());
            return 1;
        }
        float buf[8192];
        size_t n;
        while ((n = std::fread(buf, sizeof(float), 8192, r)) > 0) rendered.insert(rendered.end(), buf, buf + n);
        std::fclose(r);
        std::remove(raw_path.c_str());
    }

    const int period = int(std::llround(score.period_seconds() * kRate));
    const int frames = int(rendered.size() / kChannels);
    if (frames < 2 * period + kJoinFadeFrames) {
        std::fprintf(stderr, "%s: rendering too short (%d frames, need %d)\n", score_path.c_str(), frames,
                     2 * period + kJoinFadeFrames);
        return 1;
    }
    std::vector<float> loop = cut_loop(rendered, kChannels, period, period, kJoinFadeFrames);
    // A font whose samples could not be read (an .sf3 on a FluidSynth without Ogg support) plays
    // nothing, or garbage.
    float peak = 0.0f;
    for (float s : loop) peak = std::isfinite(s) ? std::max(peak, std::fabs(s)) : 1e9f;
    if (peak < 1e-3f || peak > 100.0f) {
        std::fprintf(stderr, "%s: the rendering is %s: did %s load? (see %s)\n", score_path.c_str(),
                     peak < 1e-3f ? "silent" : "garbage", font.c_str(), log_path.c_str());
        return 1;
    }
    normalize_peak(loop, score.peak_db);
    if (!write_wav16(out_path, kRate, kChannels, float_to_pcm16(loop))) {
        std::fprintf(stderr, "%s: cannot write\n", out_path.c_str());
        return 1;
    }
    return 0;
}
