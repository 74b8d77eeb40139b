#pragma once
// The game's music is kept as plain-text scores under resources/music/ and rendered at build time:
// the score is parsed here, written out as a standard MIDI file, played through FluidSynth with the
// General MIDI sound font (see cmake/audio.cmake), and one loop period is cut out of the middle of the rendering.
//
// Score text, one statement per line, '%' starts a comment:
//
//   title  Village theme
//   tempo  92                 quarter notes per minute
//   meter  3/4
//   peak   -3                 loudest sample of the finished loop, in dBFS
//   reverb room=0.6 damp=0.4 width=0.8 level=0.7
//   track  flute program=74 vol=100 pan=80 reverb=60 chorus=0 gate=0.9 human=4 loose=10
//   track  pad   program=50 vol=60 swell=24
//   track  oboe  program=69 shape=8
//   track  drum  drums vol=90
//   phrase A
//   | e5:4 g5 a5 | b5:2. |    music lines start with a bar line
//   play   flute A A B A      a phrase may repeat as A*2, or sound an octave up as A+12 (A+12*2);
//                             _ is one bar of rest, _*4 four
//
// Notes: letter, accidentals (# or b), octave (c4 is middle C), then an optional duration :1 :2 :4
// :8 :16 :32, dotted with '.', '..', or a triplet with 't' (:8t). A duration holds until the next
// one. r is a rest; c4+e4+g4 a chord; a trailing ~ ties into the next note of the same pitch.
// Dynamics pp p mp mf f ff set the loudness of the notes that follow. Every bar line is checked
// against the meter, and every track must play for the same number of bars.
//
// Track settings: program is the General MIDI number as printed in the GM tables (1..128); drums
// plays on the percussion channel; vol, pan, reverb and chorus are the MIDI controller values;
// gate is how much of each written length sounds; human varies each note's loudness by up to this
// many steps, the same way on every repetition, so the loop still joins; loose lets each note speak
// up to that many ticks late (fixed per note like human), so chords spread a little and a line
// does not tick like a sequencer; swell makes each held chord breathe, its expression rising by up
// to that many steps towards the middle of the chord and falling back by its end, as a bowed or
// sung chord does (for tracks of chords that change together: expression is one per channel);
// shape phrases a line as a player would, up to that many steps louder on the notes above its
// neighbours, softer below them, and lighter on the last note before a rest.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTicksPerQuarter = 480;

struct ScoreNote {
    int start = 0;   // ticks from the start of the piece (or phrase while parsing)
    int length = 0;  // written length in ticks
    int pitch = 60;  // MIDI note number
    int velocity = 80;
};

struct ScoreTrack {
    std::string name;
    int program = 1;  // GM number 1..128
    bool drums = false;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    float gate = 0.92f;
    int human = 0;
    int loose = 0;   // ticks a note may start late
    int swell = 0;   // expression steps a held chord rises by in its middle
    int shape = 0;   // velocity steps of phrasing along the line
    int length = 0;  // ticks played so far
    bool played = false;
    std::vector<ScoreNote> notes;
};

struct ScorePhrase {
    std::string name;
    int length = 0;
    std::vector<ScoreNote> notes;
};

struct Score {
    std::string title;
    double bpm = 90.0;
    int meter_num = 4;
    int meter_den = 4;
    double peak_db = -3.0;
    double reverb_room = 0.6;
    double reverb_damp = 0.4;
    double reverb_width = 0.8;
    double reverb_level = 0.7;
    std::vector<ScoreTrack> tracks;
    std::vector<ScorePhrase> phrases;
    int length = 0;         // ticks of one loop period
    int tempo_us = 500000;  // microseconds per quarter note, after fitting the period (see below)

    int bar_ticks() const { return kTicksPerQuarter * 4 * meter_num / meter_den; }
    double period_seconds() const { return double(tempo_us) * length / kTicksPerQuarter / 1e6; }
};

// Parses a whole score. On failure returns false with "line N: what is wrong" in error.
bool parse_score(const std::string& text, Score& score, std::string& error);

// A standard MIDI file (format 1) holding the piece `repeats` times in a row.
std::vector<uint8_t> write_midi(const Score& score, int repeats);

// One loop period of `period` frames starting at frame `start` of an interleaved rendering. The
// first `fade` frames are blended from the rendering's next period into this one, so the last frame
// of the loop runs straight on into its first, as it did in the rendering.
std::vector<float> cut_loop(const std::vector<float>& rendered, int channels, int start, int period, int fade);

// Scales so the loudest sample sits at peak_db dBFS. Returns the gain used.
float normalize_peak(std::vector<float>& samples, double peak_db);
