// The score reader, the MIDI writer and the loop cutter on small fixtures, then the rendered
// music and sound effects themselves: formats, lengths, levels, and that nothing clicks.

#include "loudness.hpp"
#include "music_score.hpp"
#include "wav_io.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- score reader ---------------------------------------------------------------------------------

const char* kFixture = R"(title  Fixture   % a comment
tempo  120
meter  3/4
track  lead program=74 vol=90 pan=30 gate=0.5
track  low  program=33
phrase A
| c4:4 e4:8 f#4 g4:4 | pp a4+c5:2 r:4 |
| c4:8. d4:16 e4:8t e4 e4 bb3:4~ | bb3:2. |
phrase B
| f c5:2.~ | c5:4 mf d5:2 |
play   lead A B+12 _
play   low  B*2 _*3
)";

Score parse_ok(const std::string& text) {
    Score score;
    std::string error;
    EXPECT_TRUE(parse_score(text, score, error)) << error;
    return score;
}

TEST(ScoreReader, ReadsNotesChordsTiesAndTransposition) {
    const Score s = parse_ok(kFixture);
    EXPECT_EQ(s.title, "Fixture");
    EXPECT_EQ(s.meter_num, 3);
    EXPECT_EQ(s.bar_ticks(), 1440);
    ASSERT_EQ(s.tracks.size(), 2u);
    const ScoreTrack& lead = s.tracks[0];
    EXPECT_EQ(lead.program, 74);
    EXPECT_EQ(lead.volume, 90);
    EXPECT_EQ(lead.pan, 30);
    EXPECT_FLOAT_EQ(lead.gate, 0.5f);

    struct Want {
        int start, length, pitch, velocity;
    };
    const Want want[] = {
        {0, 480, 60, 80},      {480, 240, 64, 80},    {720, 240, 66, 80},  {960, 480, 67, 80},
        {1440, 960, 69, 36},   {1440, 960, 72, 36},  // the chord, softened by pp
        {2880, 360, 60, 36},   {3240, 120, 62, 36},   {3360, 160, 64, 36}, {3520, 160, 64, 36},
        {3680, 160, 64, 36},   {3840, 480 + 1440, 58, 36},  // tied over the bar line
        {5760, 1440 + 480, 84, 96},                         // phrase B an octave up, forte, tied
        {7680, 960, 86, 80},
    };
    ASSERT_EQ(lead.notes.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lead.notes[i].start, want[i].start);
        EXPECT_EQ(lead.notes[i].length, want[i].length);
        EXPECT_EQ(lead.notes[i].pitch, want[i].pitch);
        EXPECT_EQ(lead.notes[i].velocity, want[i].velocity);
    }
    // Both tracks are seven bars: A (4) + B (2) + a rest bar, and B twice + three rest bars.
    EXPECT_EQ(lead.length, 7 * 1440);
    EXPECT_EQ(s.length, 7 * 1440);
    ASSERT_EQ(s.tracks[1].notes.size(), 4u);
    EXPECT_EQ(s.tracks[1].notes[2].start, 2880);
    EXPECT_EQ(s.tracks[1].notes[2].pitch, 72);
}

TEST(ScoreReader, RejectsMistakesWithTheirLine) {
    const std::string head = "tempo 100\nmeter 4/4\ntrack t program=1\n";  // lines 1-3
    struct Case {
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {"phrase A\n| c4:4 d4 e4 | f4:1 |\nplay t A\n", "line 5: bar line at 1440 ticks"},
        {"phrase A\n| c4:1 | d4:2\nplay t A\n", "line 6: phrase 'A' is not a whole number of bars"},
        {"phrase A\n| h4:1 |\nplay t A\n", "line 5: unknown note 'h4:1'"},
        {"phrase A\n| c4:3 |\nplay t A\n", "line 5: bad duration"},
        {"phrase A\n| c4:2~ d4:2 |\nplay t A\n", "line 5: tie from a note that does not continue"},
        {"phrase A\n| c4:2. d4:4~ |\nplay t A\n", "line 6: phrase 'A' ends inside a tie"},
        {"| c4:1 |\n", "line 4: music outside a phrase"},
        {"phrase A\n| c4:1 |\nplay t A B\n", "line 6: unknown phrase 'B'"},
        {"phrase A\n| c4:1 |\nplay x A\n", "line 6: unknown track 'x'"},
        {"phrase A\n| c4:1 |\nplay t A+99\n", "line 6: bad transposition"},
        {"phrase A\n| g9:1 |\nplay t A+12\n", "line 6: 'A+12' leaves the MIDI note range"},
        {"track u program=2\nphrase A\n| c4:1 |\nplay t A A\nplay u A\n",
         "line 9: track 'u' is 1 bars long, track 't' 2"},
        {"track u\nphrase A\n| c4:1 |\n", "line 4: track 'u' needs program= or drums"},
        {"track u program=2\nphrase A\n| c4:1 |\nplay t A\n", "line 8: track 'u' plays nothing"},
        {"volume 3\n", "line 4: unknown statement 'volume'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Score score;
        std::string error;
        EXPECT_FALSE(parse_score(head + c.body, score, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ScoreReader, FitsTheTempoSoThePeriodIsWholeRenderBlocks) {
    // 32 bars of 3/4 at 80: 72 s nominal. The period must be whole 64-sample blocks at 44.1 kHz
    // (and whole milliseconds) and the tempo within 2% of what was written.
    std::string text = "tempo 80\nmeter 3/4\ntrack t program=1\nphrase A\n| c4:2. |\nplay t A*32\n";
    const Score s = parse_ok(text);
    const double frames = s.period_seconds() * 44100.0;
    EXPECT_NEAR(frames, std::round(frames), 1e-6);
    EXPECT_EQ(std::llround(frames) % 64, 0);
    EXPECT_NEAR(60e6 / s.tempo_us, 80.0, 80.0 * 0.02);
}

// ---- figures of the parts -------------------------------------------------------------------------

// A bar of a part as the ear takes it: where its notes start and which pitch classes they sound. A
// chord voiced higher or inverted is still the same pattern, and a tune an octave down the same
// tune, so octaves are left out.
struct BarFigure {
    std::vector<int> onsets;  // ticks into the bar
    unsigned pitch_classes = 0;
    bool operator==(const BarFigure&) const = default;
};

std::vector<BarFigure> bar_figures(const Score& score, const ScoreTrack& track) {
    const int bar = score.bar_ticks();
    std::vector<BarFigure> bars(size_t(score.length / bar));
    for (const ScoreNote& n : track.notes) {
        BarFigure& f = bars[size_t(n.start / bar)];
        if (f.onsets.empty() || f.onsets.back() != n.start % bar) f.onsets.push_back(n.start % bar);
        f.pitch_classes |= 1u << (n.pitch % 12);
    }
    return bars;
}

// Pairs of sections (of `section_bars` bars, the last one possibly shorter) whose parts carry the
// same figure in more than half of their bars, bar for bar, on one part or moved to another: one
// pattern under two sections, or one tune over them, which a listener hears as the same minute again.
std::vector<std::string> shared_figures(const Score& score, const std::vector<std::string>& parts, int section_bars) {
    struct Section {
        std::string part;
        size_t first;
        std::vector<BarFigure> bars;
    };
    std::vector<Section> sections;
    for (const std::string& name : parts) {
        const ScoreTrack* track = nullptr;
        for (const ScoreTrack& t : score.tracks)
            if (t.name == name) track = &t;
        if (!track) return {"no part '" + name + "'"};
        const std::vector<BarFigure> bars = bar_figures(score, *track);
        for (size_t first = 0; first < bars.size(); first += size_t(section_bars)) {
            const size_t end = std::min(bars.size(), first + size_t(section_bars));
            sections.push_back({name, first, {bars.begin() + long(first), bars.begin() + long(end)}});
        }
    }
    std::vector<std::string> found;
    for (size_t a = 0; a < sections.size(); ++a) {
        for (size_t b = a + 1; b < sections.size(); ++b) {
            const Section& x = sections[a];
            const Section& y = sections[b];
            if (x.first == y.first) continue;  // two parts at once double each other: no repeat
            const size_t bars = std::min(x.bars.size(), y.bars.size());
            size_t alike = 0;
            for (size_t i = 0; i < bars; ++i)
                if (!x.bars[i].onsets.empty() && x.bars[i] == y.bars[i]) ++alike;
            if (2 * alike > bars)
                found.push_back(x.part + " at bar " + std::to_string(x.first + 1) + " and " + y.part + " at bar " +
                                std::to_string(y.first + 1) + ": " + std::to_string(alike) + " of " +
                                std::to_string(bars) + " bars alike");
        }
    }
    return found;
}

TEST(AccompanimentFigures, FindsOnePatternUnderTwoSections) {
    // Sections of two bars of 3/4; P is the pattern, the others differ from it in one way each.
    const std::string head = "meter 3/4\ntrack guitar program=25\ntrack harp program=47\n"
                             "phrase P\n| c3:4 e3 g3 | g2:4 b2 d3 |\n"
                             "phrase Rhythm\n| c3:2 e3:4 | g2:2 b2:4 |\n"
                             "phrase Harmony\n| a2:4 c3 e3 | g2:4 b2 d3 |\n"
                             "phrase Half\n| c3:4 e3 g3 | a2:2 c3:4 |\n"
                             "phrase Start\n| c3:4 e3 g3 |\n";
    struct Case {
        const char* name;
        std::string plays;
        std::vector<std::string> found;
    };
    const std::string twice = "guitar at bar 1 and guitar at bar 5: 2 of 2 bars alike";
    const Case cases[] = {
        {"the pattern twice", "play guitar P _*2 P\nplay harp _*6\n", {twice}},
        {"voiced an octave up", "play guitar P _*2 P+12\nplay harp _*6\n", {twice}},
        {"moved to the harp", "play guitar P _*4\nplay harp _*2 P _*2\n",
         {"guitar at bar 1 and harp at bar 3: 2 of 2 bars alike"}},
        {"cut short at the end", "play guitar P _*4 Start\nplay harp _*7\n",
         {"guitar at bar 1 and guitar at bar 7: 1 of 1 bars alike"}},
        {"another rhythm", "play guitar P _*2 Rhythm\nplay harp _*6\n", {}},
        {"half the bars alike", "play guitar P _*2 Harmony\nplay harp _*2 Half _*2\n", {}},
        {"both parts at once", "play guitar P _*4\nplay harp P _*4\n", {}},
        {"rests only", "play guitar _*6\nplay harp _*6\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shared_figures(parse_ok(head + c.plays), {"guitar", "harp"}, 2), c.found);
    }
}

Score village_theme() {
    std::ifstream in(std::string(AUDIO_SCORE_DIR) + "/003_mura_theme.txt");
    std::stringstream text;
    text << in.rdbuf();
    return parse_ok(text.str());
}

TEST(AccompanimentFigures, NoTwoSectionsOfTheVillageThemeShareOne) {
    // The village theme is heard some eight times in a long game, its first tune four times in
    // each; one chord pattern under those returns made every one of them sound the same.
    const Score score = village_theme();
    ASSERT_EQ(score.length % (8 * score.bar_ticks()), 4 * score.bar_ticks());  // eight sections and a half
    for (const std::string& pair : shared_figures(score, {"guitar", "harp"}, 8)) ADD_FAILURE() << pair;
}

TEST(TuneFigures, TheVillageThemesFirstMinuteStatesItsTuneDifferentlyEachTime) {
    // Every morning starts the village theme from bar 1, so its first minute (the tune, its answer,
    // the middle and the tune again, 32 bars) is heard some thirty times a game: one statement of
    // the tune copied over another there, on any part or octave, is the same melody once more.
    Score score = village_theme();
    const int first_minute = 32 * score.bar_ticks();
    ASSERT_GT(score.length, first_minute);
    score.length = first_minute;
    for (ScoreTrack& t : score.tracks)
        std::erase_if(t.notes, [&](const ScoreNote& n) { return n.start >= first_minute; });
    for (const std::string& pair : shared_figures(score, {"oboe", "flute", "clarinet", "violins"}, 8))
        ADD_FAILURE() << pair;
}

// ---- MIDI writer ----------------------------------------------------------------------------------

struct MidiNote {
    uint32_t tick;
    int status, key, velocity;
};

uint32_t be(const std::vector<uint8_t>& b, size_t p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[p + i];
    return v;
}

// Reads the channel events of track chunk `index` (0 = the conductor track).
std::vector<MidiNote> read_track(const std::vector<uint8_t>& midi, int index, uint32_t& tempo, uint32_t& end) {
    size_t p = 14;
    for (int i = 0; i < index; ++i) p += 8 + be(midi, p + 4, 4);
    EXPECT_EQ(std::string(midi.begin() + long(p), midi.begin() + long(p) + 4), "MTrk");
    const size_t stop = p + 8 + be(midi, p + 4, 4);
    p += 8;
    std::vector<MidiNote> out;
    uint32_t now = 0;
    while (p < stop) {
        uint32_t delta = 0;
        uint8_t c;
        do {
            c = midi[p++];
            delta = (delta << 7) | (c & 0x7F);
        } while (c & 0x80);
        now += delta;
        const int status = midi[p];
        if (status == 0xFF) {
            const int type = midi[p + 1], len = midi[p + 2];
            if (type == 0x51) tempo = be(midi, p + 3, 3);
            if (type == 0x2F) end = now;
            p += 3 + size_t(len);
        } else {
            const int size = (status & 0xF0) == 0xC0 ? 2 : 3;
            out.push_back(MidiNote{now, status, midi[p + 1], size == 3 ? midi[p + 2] : 0});
            p += size_t(size);
        }
    }
    return out;
}

TEST(MidiWriter, WritesEveryRepeatWithReleasesBeforeRestrikes) {
    // Two quarter notes of the same pitch back to back at full gate: the first must be released
    // before the second strikes, or the second would be lost.
    const Score s = parse_ok("tempo 120\nmeter 2/4\ntrack t program=41 vol=77 gate=1\n"
                             "phrase A\n| g4:4 g4 |\nplay t A\n");
    const std::vector<uint8_t> midi = write_midi(s, 3);
    ASSERT_GE(midi.size(), 14u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    EXPECT_EQ(be(midi, 8, 2), 1u);    // format 1
    EXPECT_EQ(be(midi, 10, 2), 2u);   // conductor + one track
    EXPECT_EQ(be(midi, 12, 2), 480u);

    uint32_t tempo = 0, end = 0;
    read_track(midi, 0, tempo, end);
    EXPECT_EQ(tempo, uint32_t(s.tempo_us));
    EXPECT_EQ(end, 3u * 960u);

    uint32_t unused = 0, track_end = 0;
    const std::vector<MidiNote> ev = read_track(midi, 1, unused, track_end);
    EXPECT_EQ(track_end, 3u * 960u);
    bool program = false, volume = false;
    std::vector<MidiNote> notes;
    for (const MidiNote& e : ev) {
        if (e.status == 0xC0 && e.key == 40) program = true;  // GM 41, violin, is program 40
        if (e.status == 0xB0 && e.key == 7 && e.velocity == 77) volume = true;
        if ((e.status & 0xE0) == 0x80) notes.push_back(e);
    }
    EXPECT_TRUE(program);
    EXPECT_TRUE(volume);
    ASSERT_EQ(notes.size(), 12u);  // 2 notes x on/off x 3 repeats
    std::vector<MidiNote> strikes;
    for (const MidiNote& e : notes)
        if (e.status == 0x90) strikes.push_back(e);
    ASSERT_EQ(strikes.size(), 6u);
    for (size_t k = 0; k < strikes.size(); ++k) {
        EXPECT_EQ(strikes[k].key, 67);
        EXPECT_EQ(strikes[k].tick, uint32_t(k * 480));
        EXPECT_GT(strikes[k].velocity, 0);
    }
    // Every release at a tick comes before the strike at that tick.
    for (size_t i = 1; i < notes.size(); ++i) {
        if (notes[i].tick == notes[i - 1].tick) {
            EXPECT_LT(notes[i - 1].status, notes[i].status);
        }
    }
    EXPECT_EQ(notes.back().status, 0x80);
    EXPECT_EQ(notes.back().tick, 3u * 960u);
}

TEST(MidiWriter, LooseNotesStartLateTheSameWayEveryRepeatAndStillReleaseOnTime) {
    // A run of same-key eighths at full gate with a chord: late starts must stay within loose, not
    // all be zero, repeat identically (or the loop would not join) and never pass their release.
    const Score s = parse_ok("tempo 100\nmeter 4/4\ntrack t program=25 gate=1 loose=16\n"
                             "phrase A\n| c4:8 c4 c4 c4 c4+e4+g4:4 c4:4 |\nplay t A\n");
    const std::vector<uint8_t> midi = write_midi(s, 2);
    uint32_t unused = 0;
    const std::vector<MidiNote> ev = read_track(midi, 1, unused, unused);
    std::vector<std::vector<uint32_t>> late(2);
    bool held[128] = {};
    for (const MidiNote& e : ev) {
        if ((e.status & 0xF0) == 0x90) {
            EXPECT_FALSE(held[e.key]) << "strike of a key still held at " << e.tick;
            held[e.key] = true;
        } else if ((e.status & 0xF0) == 0x80) {
            held[e.key] = false;
        }
    }
    for (const ScoreNote& n : s.tracks[0].notes) {
        for (int r = 0; r < 2; ++r) {
            const uint32_t written = uint32_t(r * s.length + n.start);
            uint32_t best = UINT32_MAX;
            for (const MidiNote& e : ev)
                if ((e.status & 0xF0) == 0x90 && e.key == n.pitch && e.tick >= written && e.tick - written < best)
                    best = e.tick - written;
            ASSERT_LE(best, 16u) << "note at " << n.start;
            late[size_t(r)].push_back(best);
        }
    }
    EXPECT_EQ(late[0], late[1]);
    EXPECT_TRUE(std::any_of(late[0].begin(), late[0].end(), [](uint32_t d) { return d > 0; }));
}

TEST(MidiWriter, SwellRisesAndFallsOverEachHeldChordAndRepeatsExactly) {
    // Two held chords and a short note: expression starts each chord low, peaks mid-chord, stays
    // within the swell, is the same in both repeats, and leaves the short note alone.
    const Score s = parse_ok("tempo 100\nmeter 4/4\ntrack t program=50 swell=30\n"
                             "phrase A\n| c4+e4+g4:2 d4+f4+a4:4 g4:8 r:8 |\nplay t A\n");
    const std::vector<uint8_t> midi = write_midi(s, 2);
    uint32_t unused = 0;
    std::vector<std::pair<uint32_t, int>> expression;
    for (const MidiNote& e : read_track(midi, 1, unused, unused))
        if (e.status == 0xB0 && e.key == 11) expression.push_back({e.tick, e.velocity});
    ASSERT_FALSE(expression.empty());
    auto at = [&](uint32_t tick) {
        int value = -1;
        for (const auto& [t, v] : expression)
            if (t <= tick) value = v;
        return value;
    };
    for (const auto& [t, v] : expression) {
        EXPECT_GE(v, 97);
        EXPECT_LE(v, 127);
    }
    for (uint32_t r = 0; r < 2; ++r) {
        const uint32_t o = r * uint32_t(s.length);
        EXPECT_EQ(at(o), 97);
        EXPECT_EQ(at(o + 480), 127);        // the middle of the half-note chord
        EXPECT_EQ(at(o + 960), 97);         // the next chord starts low again
        EXPECT_GT(at(o + 1200), at(o + 960));
        EXPECT_EQ(at(o + 1500), at(o + 1439));  // nothing for the eighth note
    }
}

TEST(MidiWriter, ShapeLiftsTheHighNotesAndLightensTheEndOfAPhrase) {
    // The same line with and without shape: off the downbeat, the top of the arch is louder than
    // its foot, the note before the rest lighter than the same note carried on, and without shape
    // every note keeps its written loudness.
    auto strikes = [](const std::string& settings, const std::string& bar2) {
        const Score s = parse_ok("tempo 100\nmeter 4/4\ntrack t program=69 " + settings + "\nphrase A\n"
                                 "| mp c4:8 d4 e4 g4 c5 g4 e4 d4 | " + bar2 + " |\nplay t A\n");
        uint32_t unused = 0;
        std::vector<int> v;
        for (const MidiNote& e : read_track(write_midi(s, 1), 1, unused, unused))
            if ((e.status & 0xF0) == 0x90) v.push_back(e.velocity);
        return v;
    };
    const std::vector<int> plain = strikes("", "c4:8 e4 d4 c4:2 r:8");
    ASSERT_EQ(plain.size(), 12u);
    for (size_t i = 1; i < plain.size(); ++i) {
        if (i == 8) continue;  // it leans on the second downbeat
        EXPECT_EQ(plain[i], 64) << i;
    }
    const std::vector<int> shaped = strikes("shape=12", "c4:8 e4 d4 c4:2 r:8");
    const std::vector<int> carried = strikes("shape=12", "c4:8 e4 d4 c4:2 c4:8");
    EXPECT_GT(shaped[4], shaped[1] + 6);  // c5 over d4
    EXPECT_LT(shaped[1], 64);
    EXPECT_LT(shaped[11], carried[11] - 3);  // the c4 before the rest
}

// ---- loop cutting ---------------------------------------------------------------------------------

TEST(LoopCutter, JoinsTheLastFrameToTheFirstAsTheRenderingRanOn) {
    // A stereo rendering of three periods that drift apart a little, as a modulated reverb makes
    // them differ: a plain cut would jump at the join, the cut loop must not.
    const int period = 1000, fade = 100;
    std::vector<float> rendered(size_t(3 * period) * 2);
    for (int i = 0; i < 3 * period; ++i) {
        rendered[size_t(i) * 2] = float(0.5 * std::sin(i * 0.0123) + 0.05 * i / period);
        rendered[size_t(i) * 2 + 1] = float(0.4 * std::cos(i * 0.031));
    }
    ASSERT_GT(std::fabs(rendered[size_t(period) * 2] - rendered[size_t(2 * period - 1) * 2]), 0.04f);
    const std::vector<float> loop = cut_loop(rendered, 2, period, period, fade);
    ASSERT_EQ(loop.size(), size_t(period) * 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const float last = loop[size_t(period - 1) * 2 + c], first = loop[size_t(c)];
        const float ran_on = rendered[size_t(2 * period) * 2 + c] - rendered[size_t(2 * period - 1) * 2 + c];
        EXPECT_NEAR(first - last, ran_on, 1e-6);
        for (int i = fade; i < period; ++i) ASSERT_EQ(loop[size_t(i) * 2 + c], rendered[size_t(period + i) * 2 + c]);
        for (int i = 1; i < period; ++i)
            ASSERT_LT(std::fabs(loop[size_t(i) * 2 + c] - loop[size_t(i - 1) * 2 + c]), 0.02f) << i;
    }
}

TEST(LoopCutter, NormalizesToTheRequestedPeak) {
    std::vector<float> s = {0.1f, -0.4f, 0.2f};
    normalize_peak(s, -6.0);
    EXPECT_NEAR(s[1], -std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_NEAR(s[0] / s[2], 0.5, 1e-6);
}

// ---- the renderer ---------------------------------------------------------------------------------

TEST(MusicRenderer, RefusesASoundFontThatDoesNotLoadInsteadOfRenderingAnother) {
    // Left to itself FluidSynth replaces a font it cannot load by the system's default one, or
    // plays silence; either would pass for a finished build with the wrong music.
    const std::string dir = AUDIO_WORK_DIR, score = dir + "/one_bar.txt";
    std::ofstream(score) << "tempo 120\nmeter 4/4\ntrack t program=1\nphrase A\n| c4:1 |\nplay t A\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "not a sound font at all"},
        {"empty riff", std::string("RIFF\0\0\0\0sfbk", 12) + "no chunks here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string font = dir + "/broken.sf2", out = dir + "/broken.wav";
        std::ofstream(font, std::ios::binary) << c.bytes;
        std::remove(out.c_str());
        const std::string command = std::string("'") + RENDER_MUSIC + "' '" + score + "' '" + out + "' '" + dir +
                                    "' '" + FLUIDSYNTH + "' '" + font + "' 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_FALSE(std::ifstream(out).good());
    }
}

// ---- the rendered files ---------------------------------------------------------------------------

WavData load(const std::string& path) {
    WavData w;
    std::string error;
    EXPECT_TRUE(read_wav16(path, w, error)) << path << ": " << error;
    return w;
}

double sample(const WavData& w, int frame, int channel) {
    return w.samples[size_t(frame) * size_t(w.channels) + size_t(channel)] / 32768.0;
}

double rms_db(const WavData& w, int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i)
        for (int c = 0; c < w.channels; ++c) sum += sample(w, i, c) * sample(w, i, c);
    return 10.0 * std::log10(sum / double((to - from) * w.channels) + 1e-20);
}

double peak_db(const WavData& w) {
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    return 20.0 * std::log10(peak / 32768.0 + 1e-20);
}

// Two or more samples in a row at full scale on one channel: the sound was cut off, not played.
int clipped_runs(const WavData& w) {
    int runs = 0;
    for (int c = 0; c < w.channels; ++c)
        for (int i = 1; i < w.frames(); ++i) {
            const int16_t a = w.samples[size_t(i - 1) * w.channels + c], b = w.samples[size_t(i) * w.channels + c];
            if ((a >= 32767 && b >= 32767) || (a <= -32767 && b <= -32767)) ++runs;
        }
    return runs;
}

struct EffectCase {
    int id;
    double max_seconds;
};

void PrintTo(const EffectCase& e, std::ostream* out) { *out << "wave " << e.id; }

class SoundEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(SoundEffect, IsShortCleanMonoPcmThatStartsAndEndsInSilence) {
    const EffectCase e = GetParam();
    const WavData w = load(std::string(AUDIO_RESOURCE_DIR) + "/" + std::to_string(e.id) + ".wav");
    ASSERT_EQ(w.format, 1);
    ASSERT_EQ(w.rate, 22050);
    ASSERT_EQ(w.bits, 16);
    ASSERT_EQ(w.channels, 1);
    const double seconds = double(w.frames()) / w.rate;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, e.max_seconds);
    const double peak = peak_db(w);
    EXPECT_LE(peak, -1.0);
    EXPECT_GE(peak, -14.0);
    EXPECT_EQ(clipped_runs(w), 0);
    // No click: the first and last samples are near zero, and so is the level just at each edge.
    EXPECT_LT(std::fabs(sample(w, 0, 0)), 0.002);
    EXPECT_LT(std::fabs(sample(w, w.frames() - 1, 0)), 0.002);
    const int ms = w.rate / 1000;
    EXPECT_LT(rms_db(w, 0, ms / 2), -40.0);
    EXPECT_LT(rms_db(w, w.frames() - 5 * ms, w.frames()), -45.0);
    // And something is heard: the loudest 20 ms is well above the noise.
    double loudest = -200;
    for (int i = 0; i + 20 * ms <= w.frames(); i += 10 * ms) loudest = std::max(loudest, rms_db(w, i, i + 20 * ms));
    EXPECT_GT(loudest, -30.0);
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundEffect,
                         ::testing::Values(EffectCase{130, 0.5}, EffectCase{131, 0.15}, EffectCase{132, 0.5},
                                           EffectCase{281, 5.0}, EffectCase{282, 5.0}, EffectCase{283, 1.5},
                                           EffectCase{284, 3.0}),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             return "Wave" + std::to_string(info.param.id);
                         });

struct MusicCase {
    const char* name;
    double min_seconds;  // the village theme is heard most of every day, so it is the longest
};

void PrintTo(const MusicCase& m, std::ostream* out) { *out << m.name; }

const MusicCase kMusic[] = {
    {"001_title_theme", 90.0},
    {"002_jinrou_theme", 90.0},
    {"003_mura_theme", 130.0},
    {"004_ending_theme", 90.0},
};

class MusicPiece : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicPiece, IsStereoPcmOfTheScoresLengthAndLevel) {
    const WavData w = load(std::string(AUDIO_MUSIC_DIR) + "/" + GetParam().name + ".wav");
    ASSERT_EQ(w.format, 1);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.bits, 16);
    ASSERT_EQ(w.channels, 2);
    const double seconds = double(w.frames()) / w.rate;
    EXPECT_GE(seconds, GetParam().min_seconds);
    EXPECT_LE(seconds, 240.0);

    // The file is exactly one period of its score: a stale or mis-cut rendering shows here.
    std::ifstream in(std::string(AUDIO_SCORE_DIR) + "/" + GetParam().name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    Score score;
    std::string error;
    ASSERT_TRUE(parse_score(text.str(), score, error)) << error;
    EXPECT_EQ(w.frames(), std::llround(score.period_seconds() * w.rate));

    const double peak = peak_db(w);
    EXPECT_NEAR(peak, score.peak_db, 0.2);
    EXPECT_EQ(clipped_runs(w), 0);
    // No gap of silence anywhere: every quarter second has music in it.
    const int window = w.rate / 4;
    for (int i = 0; i + window <= w.frames(); i += window) EXPECT_GT(rms_db(w, i, i + window), -45.0) << "at " << double(i) / w.rate << " s";
}

TEST_P(MusicPiece, LoopsWithoutAJumpOrAChangeOfLevel) {
    const WavData w = load(std::string(AUDIO_MUSIC_DIR) + "/" + GetParam().name + ".wav");
    ASSERT_GT(w.frames(), w.rate);
    const int n = w.frames(), near = w.rate / 20;
    for (int c = 0; c < w.channels; ++c) {
        SCOPED_TRACE(c);
        // The step from the last sample to the first is no bigger than the steps around it.
        double largest = 0;
        for (int i = n - near; i < n; ++i) largest = std::max(largest, std::fabs(sample(w, i, c) - sample(w, i - 1, c)));
        for (int i = 1; i < near; ++i) largest = std::max(largest, std::fabs(sample(w, i, c) - sample(w, i - 1, c)));
        EXPECT_LE(std::fabs(sample(w, 0, c) - sample(w, n - 1, c)), largest);
        EXPECT_LT(std::fabs(sample(w, 0, c) - sample(w, n - 1, c)), 0.1);
    }
    // The music just before the loop point is about as loud as just after it: no fade at the end.
    const int half = w.rate / 2;
    EXPECT_NEAR(rms_db(w, n - half, n), rms_db(w, 0, half), 6.0);
    EXPECT_GT(rms_db(w, n - half, n), -40.0);
}

INSTANTIATE_TEST_SUITE_P(Music, MusicPiece, ::testing::ValuesIn(kMusic),
                         [](const ::testing::TestParamInfo<MusicCase>& info) {
                             return std::string(info.param.name).substr(4);
                         });

std::vector<float> to_float(const WavData& w) {
    std::vector<float> f(w.samples.size());
    for (size_t i = 0; i < f.size(); ++i) f[i] = float(w.samples[i] / 32768.0);
    return f;
}

TEST(Loudness, ReadsTheReferenceToneAndGatesOutSilence) {
    // A 997 Hz sine at full scale in one channel of two reads -3.01 LUFS. Followed by as long a
    // stretch 30 dB down, it reads almost the same: the gate leaves the quiet blocks out, where a
    // plain mean would fall by 3 LU. Silence alone is no level at all.
    const int rate = 44100;
    std::vector<float> tone, with_quiet;
    for (int i = 0; i < 8 * rate; ++i) {
        const float v = float(std::sin(2 * 3.14159265358979323846 * 997.0 * i / rate));
        if (i < 4 * rate) tone.insert(tone.end(), {v, 0.0f});
        with_quiet.insert(with_quiet.end(), {i < 4 * rate ? v : v * 0.0316f, 0.0f});
    }
    EXPECT_NEAR(integrated_loudness(tone, rate, 2), -3.01, 0.05);
    EXPECT_NEAR(integrated_loudness(with_quiet, rate, 2), -3.01, 0.3);
    EXPECT_LT(integrated_loudness(std::vector<float>(size_t(2 * rate) * 2, 0.0f), rate, 2), -100.0);
}

TEST(Loudness, AllPiecesSitWithinTwoLoudnessUnitsOfEachOther) {
    // The game switches between the pieces without touching the volume: one much louder than the
    // rest would jump out at the player.
    double lowest = 0, highest = -200;
    for (const MusicCase& m : kMusic) {
        const WavData w = load(std::string(AUDIO_MUSIC_DIR) + "/" + m.name + ".wav");
        ASSERT_GT(w.frames(), w.rate) << m.name;
        const double lufs = integrated_loudness(to_float(w), w.rate, w.channels);
        std::printf("%s: %.2f LUFS\n", m.name, lufs);
        lowest = std::min(lowest, lufs);
        highest = std::max(highest, lufs);
    }
    EXPECT_LE(highest - lowest, 2.0);
    EXPECT_GT(lowest, -30.0);
}

}  // namespace
