// Renders one score from resources/music/ to a seamlessly looping wave file:
//   render_music SCORE OUT.wav WORKDIR FLUIDSYNTH SOUNDFONT
// The piece is played three times in a row so that the middle period starts with the reverb and the
// held notes of the period before it; that middle period is what the game loops.

#include "music_score.hpp"
#include "wav_io.hpp"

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
    const std::string midi_path = stem + ".mid", raw_path = stem + ".f32";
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
    const std::string command = quoted(fluidsynth) + " -n -i -q -R 1 -C 1 -g 0.5 -r " + std::to_string(kRate) + " " +
                                settings + " -T raw -O float -E little -F " + quoted(raw_path) + " " +
                                quoted(font) + " " + quoted(midi_path) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "%s: fluidsynth failed: %s\n", score_path.c_str(), command.c_str());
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
    normalize_peak(loop, score.peak_db);
    if (!write_wav16(out_path, kRate, kChannels, float_to_pcm16(loop))) {
        std::fprintf(stderr, "%s: cannot write\n", out_path.c_str());
        return 1;
    }
    return 0;
}
