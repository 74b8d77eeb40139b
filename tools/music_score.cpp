/*
 * Reads a small line-based score language into a Score and writes it out as a format-1 MIDI file;
 * it also cuts a rendered audio buffer into a seamless loop and scales it to a target peak.
 * parse_score dispatches each statement in turn. Music lines feed a PhraseParser that builds the
 * notes of the open phrase, and play statements copy phrase notes into tracks with repeats and
 * transposition. At the end every track must match the first one's length, and the tempo is fitted
 * to that loop length. write_midi needs a Score that parse_score accepted: it emits a conductor
 * chunk, then one chunk per track with deterministic humanizing, phrasing and expression swells.
 */
#include "music_score.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Splits on any run of whitespace through stream extraction, so a blank line yields an empty
// vector.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Succeeds only when strtol consumes the whole string, so "4x" fails; out is written only on
// success.
bool to_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = int(v);
    return true;
}

// Unlike to_int, out is overwritten even when the trailing-character check fails.
bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0';
}

// A result of -1 tells parse_music_word the word is not a dynamic, so it goes on to parse it as a
// note or rest.
int dynamic_velocity(const std::string& w) {
    if (w == "pp") return 36;
    if (w == "p") return 50;
    if (w == "mp") return 64;
    if (w == "mf") return 80;
    if (w == "f") return 96;
    if (w == "ff") return 112;
    return -1;
}

// "c#5", "bb3", "e4": returns the MIDI note or -1.
int parse_pitch(const std::string& s) {
    // Semitone offset of each letter within its octave, indexed by letter minus 'a'.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (s.size() < 2 || s[0] < 'a' || s[0] > 'g') return -1;
    int semis = base[s[0] - 'a'];
    size_t i = 1;
    // Accidentals stack, one semitone each, and a 'b' counts as a flat only when something follows
    // it.
    while (i < s.size() && (s[i] == '#' || (s[i] == 'b' && i + 1 < s.size()))) {
        semis += s[i] == '#' ? 1 : -1;
        ++i;
    }
    int octave = 0;
    if (!to_int(s.substr(i), octave) || octave < -1 || octave > 9) return -1;
    // Example: "c#5" gives 0 + 1 = 1 semitone and octave 5, so (5 + 1) * 12 + 1 = 73; "g#9" gives
    // 128 and is rejected below.
    const int note = (octave + 1) * 12 + semis;
    return note >= 0 && note <= 127 ? note : -1;
}

// ":4", ":8.", ":8t" -> ticks, or -1.
int parse_duration(const std::string& s) {
    // Leading digits are the note denominator, and any suffix after them picks dotted,
    // double-dotted or triplet.
    size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    int denom = 0;
    if (!to_int(s.substr(0, i), denom)) return -1;
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8 && denom != 16 && denom != 32) return -1;
    // A whole note is four quarters, so ":8" gives half a quarter, ":8." three quarters of a
    // quarter, and ":4t" two thirds of a quarter.
    int ticks = kTicksPerQuarter * 4 / denom;
    const std::string rest = s.substr(i);
    if (rest == "") return ticks;
    if (rest == ".") return ticks * 3 / 2;
    if (rest == "..") return ticks * 7 / 4;
    if (rest == "t") return ticks * 2 / 3;
    return -1;
}

// State carried across all music lines of one phrase; duration and velocity are sticky, so a note
// with no ":" or dynamic reuses the last ones. bar is replaced by score.bar_ticks() when a phrase
// opens.
struct PhraseParser {
    ScorePhrase* phrase = nullptr;
    int bar = 1920;
    int pos = 0;
    int duration = kTicksPerQuarter;
    int velocity = 80;
    std::vector<int> tied;  // indices into phrase->notes still held by a tie
};

// Handles one word: a bar check, a dynamic, or a note, chord or rest with an optional ":duration"
// and a trailing "~" tie. pos advances once per note word, so all notes of a chord share a start.
bool parse_music_word(PhraseParser& p, const std::string& w, std::string& why) {
    if (w == "|") {
        // A bar line adds no time; it only checks alignment. With a 1920-tick bar and pos 2400 it
        // reports 480 ticks into the bar.
        if (p.pos % p.bar != 0) {
            why = "bar line at " + std::to_string(p.pos % p.bar) + " ticks into a bar of " + std::to_string(p.bar);
            return false;
        }
        return true;
    }
    const int dyn = dynamic_velocity(w);
    if (dyn >= 0) {
        p.velocity = dyn;
        return true;
    }
    std::string body = w;
    bool tie = false;
    if (!body.empty() && body.back() == '~') {
        tie = true;
        body.pop_back();
    }
    // A duration given here becomes the sticky duration for later words too.
    const size_t colon = body.find(':');
    if (colon != std::string::npos) {
        const int d = parse_duration(body.substr(colon + 1));
        if (d <= 0) {
            why = "bad duration in '" + w + "'";
            return false;
        }
        p.duration = d;
        body = body.substr(0, colon);
    }
    std::vector<int> pitches;
    // Chords are pitches joined by '+', as in "c4+e4+g4".
    if (body != "r") {
        size_t start = 0;
        while (true) {
            const size_t plus = body.find('+', start);
            const std::string part = body.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            const int pitch = parse_pitch(part);
            if (pitch < 0) {
                why = "unknown note '" + w + "'";
                return false;
            }
            pitches.push_back(pitch);
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
    } else if (tie) {
        why = "a rest cannot be tied";
        return false;
    }
    // Each pitch claims at most one still-held tied note of the same pitch (tracked by used) and
    // lengthens it instead of starting a new note.
    std::vector<int> still_tied;
    std::vector<bool> used(p.tied.size(), false);
    for (int pitch : pitches) {
        int index = -1;
        for (size_t t = 0; t < p.tied.size(); ++t) {
            if (!used[t] && p.phrase->notes[p.tied[t]].pitch == pitch) {
                index = p.tied[t];
                used[t] = true;
                break;
            }
        }
        if (index >= 0) {
            // A continued note keeps its original start and velocity; only its length grows.
            p.phrase->notes[index].length += p.duration;
        } else {
            ScoreNote n;
            n.start = p.pos;
            n.length = p.duration;
            n.pitch = pitch;
            n.velocity = p.velocity;
            p.phrase->notes.push_back(n);
            index = int(p.phrase->notes.size()) - 1;
        }
        if (tie) still_tied.push_back(index);
    }
    // Any held note no pitch claimed is an error, so a rest or a different pitch right after a tie
    // fails.
    for (size_t t = 0; t < used.size(); ++t) {
        if (!used[t]) {
            why = "tie from a note that does not continue";
            return false;
        }
    }
    // Only notes of this word that carry "~" stay held for the next word.
    p.tied = still_tied;
    p.pos += p.duration;
    return true;
}

// Called before every non-music statement and once at end of input; with no open phrase it does
// nothing.
bool finish_phrase(PhraseParser& p, std::string& why) {
    if (!p.phrase) return true;
    if (!p.tied.empty()) {
        why = "phrase '" + p.phrase->name + "' ends inside a tie";
        return false;
    }
    // A phrase must be non-empty and a whole number of bars long.
    if (p.pos == 0 || p.pos % p.bar != 0) {
        why = "phrase '" + p.phrase->name + "' is not a whole number of bars";
        return false;
    }
    // Clearing phrase ends this parser's use of the pointer into score.phrases before another
    // phrase can be pushed.
    p.phrase->length = p.pos;
    p.phrase = nullptr;
    return true;
}

// Expects "track name setting...", where each setting is "drums" or key=value.
bool parse_track(const std::vector<std::string>& words, Score& score, std::string& why) {
    if (words.size() < 2) {
        why = "track needs a name";
        return false;
    }
    ScoreTrack t;
    t.name = words[1];
    for (const ScoreTrack& other : score.tracks) {
        if (other.name == t.name) {
            why = "track '" + t.name + "' defined twice";
            return false;
        }
    }
    bool have_program = false;
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "drums") {
            t.drums = true;
            continue;
        }
        const size_t eq = w.find('=');
        const std::string key = w.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
        double v = 0;
        if (eq == std::string::npos || !to_double(value, v)) {
            why = "bad track setting '" + w + "'";
            return false;
        }
        // Every value passes through to_double and int() truncates it, so vol=100.7 stores 100. An
        // unknown key and an out-of-range value give the same error.
        const bool midi_range = v >= 0 && v <= 127;
        // program is 1-based here and becomes 0-based in the program change.
        if (key == "program" && v >= 1 && v <= 128) {
            t.program = int(v);
            have_program = true;
        } else if (key == "vol" && midi_range) {
            t.volume = int(v);
        } else if (key == "pan" && midi_range) {
            t.pan = int(v);
        } else if (key == "reverb" && midi_range) {
            t.reverb = int(v);
        } else if (key == "chorus" && midi_range) {
            t.chorus = int(v);
        } else if (key == "gate" && v > 0 && v <= 1) {
            t.gate = float(v);
        } else if (key == "human" && v >= 0 && v <= 20) {
            t.human = int(v);
        } else if (key == "loose" && v >= 0 && v <= 40) {
            t.loose = int(v);
        } else if (key == "swell" && v >= 0 && v <= 60) {
            t.swell = int(v);
        } else if (key == "shape" && v >= 0 && v <= 30) {
            t.shape = int(v);
        } else {
            why = "bad track setting '" + w + "'";
            return false;
        }
    }
    if (!have_program && !t.drums) {
        why = "track '" + t.name + "' needs program= or drums";
        return false;
    }
    score.tracks.push_back(t);
    return true;
}

// Each word after the track is a phrase name with an optional +n or -n transposition and an
// optional *n repeat; "_" is an empty bar.
bool parse_play(const std::vector<std::string>& words, Score& score, std::string& why) {
    if (words.size() < 3) {
        why = "play needs a track and at least one phrase";
        return false;
    }
    ScoreTrack* track = nullptr;
    for (ScoreTrack& t : score.tracks)
        if (t.name == words[1]) track = &t;
    if (!track) {
        why = "unknown track '" + words[1] + "'";
        return false;
    }
    // Set before any phrase is checked, so a track that only plays "_" still counts as played.
    track->played = true;
    for (size_t i = 2; i < words.size(); ++i) {
        std::string name = words[i];
        // Suffixes are stripped right to left: in "bass-12*2" the star gives times 2, then "-12"
        // gives shift -12, leaving "bass".
        int times = 1, shift = 0;
        const size_t star = name.find('*');
        if (star != std::string::npos) {
            if (!to_int(name.substr(star + 1), times) || times < 1) {
                why = "bad repeat in '" + words[i] + "'";
                return false;
            }
            name = name.substr(0, star);
        }
        // The search starts at index 1, so a leading '+' or '-' is never read as a transposition.
        const size_t sign = name.find_first_of("+-", 1);
        if (sign != std::string::npos) {
            // The '+' is dropped but a '-' is kept so that to_int reads the negative shift.
            const std::string amount = name.substr(sign + (name[sign] == '+' ? 1 : 0));
            if (!to_int(amount, shift) || shift < -48 || shift > 48) {
                why = "bad transposition in '" + words[i] + "'";
                return false;
            }
            name = name.substr(0, sign);
        }
        if (name == "_") {
            track->length += times * score.bar_ticks();
            continue;
        }
        // A phrase must be defined, and closed by finish_phrase, before play can use its final
        // length.
        const ScorePhrase* phrase = nullptr;
        for (const ScorePhrase& ph : score.phrases)
            if (ph.name == name) phrase = &ph;
        if (!phrase) {
            why = "unknown phrase '" + name + "'";
            return false;
        }
        for (int r = 0; r < times; ++r) {
            // Notes are copied by value and placed at the track's running length, so later play
            // statements append after earlier ones.
            for (ScoreNote n : phrase->notes) {
                n.start += track->length;
                n.pitch += shift;
                if (n.pitch < 0 || n.pitch > 127) {
                    why = "'" + words[i] + "' leaves the MIDI note range";
                    return false;
                }
                track->notes.push_back(n);
            }
            track->length += phrase->length;
        }
    }
    return true;
}

// The renderer runs in blocks of 64 samples and its player counts whole milliseconds, so a period
// that is a whole number of both at 44.1 kHz (0.64 s = 28224 samples) repeats exactly. The tempo
// is nudged, by a fraction of a percent, to the nearest such period.
int fit_tempo(double bpm, int length_ticks) {
    // Example: 120 bpm and a loop of 32 quarters give 500000 us per quarter and a 16000000 us
    // period, which is 25 units, so the search returns 640000 * 25 * 32 / 32 / ... exactly 500000.
    const double nominal_us = 60e6 / bpm;
    const double period_us = nominal_us * length_ticks / kTicksPerQuarter;
    const long long unit = 640000;
    const long long n0 = std::llround(period_us / double(unit));
    // Tries unit counts outward from n0, up to about 2% away, until one yields a whole number of
    // microseconds per quarter.
    for (long long d = 0; d <= n0 / 50 + 1; ++d) {
        for (long long n : {n0 - d, n0 + d}) {
            if (n < 1) continue;
            const long long us = unit * n * kTicksPerQuarter;
            if (us % length_ticks == 0) return int(us / length_ticks);
        }
    }
    // When no nearby count divides evenly, the unadjusted tempo is used.
    return int(std::lround(nominal_us));
}

}  // namespace

// Resets score first, so on failure it holds partial data. error gets "line N: " in front of the
// reason.
bool parse_score(const std::string& text, Score& score, std::string& error) {
    score = Score();
    PhraseParser phrase_parser;
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    std::string why;
    while (std::getline(in, line)) {
        ++line_no;
        // Everything from '%' to the end of the line is a comment.
        const size_t comment = line.find('%');
        if (comment != std::string::npos) line.resize(comment);
        const std::vector<std::string> words = split_words(line);
        if (words.empty()) continue;
        const std::string& head = words[0];
        // Lines whose first word is "|" are music for the open phrase, and that leading bar line
        // is checked like any other word.
        if (head == "|") {
            if (!phrase_parser.phrase) return fail("music outside a phrase");
            for (const std::string& w : words)
                if (!parse_music_word(phrase_parser, w, why)) return fail(why);
            continue;
        }
        // Any other statement closes the open phrase first, so a phrase is every "|" line up to
        // the next statement.
        if (!finish_phrase(phrase_parser, why)) return fail(why);
        if (head == "title") {
            // Takes the raw text after "title", so inner spacing is kept and only the outer blanks
            // are trimmed.
            score.title = line.substr(line.find("title") + 5);
            score.title.erase(0, score.title.find_first_not_of(" \t"));
            score.title.erase(score.title.find_last_not_of(" \t\r") + 1);
        } else if (head == "tempo") {
            if (words.size() != 2 || !to_double(words[1], score.bpm) || score.bpm < 20 || score.bpm > 300)
                return fail("tempo wants quarter notes per minute, 20..300");
        } else if (head == "meter") {
            const size_t slash = words.size() == 2 ? words[1].find('/') : std::string::npos;
            if (slash == std::string::npos || !to_int(words[1].substr(0, slash), score.meter_num) ||
                !to_int(words[1].substr(slash + 1), score.meter_den) || score.meter_num < 1 ||
                score.meter_num > 16 || (score.meter_den != 2 && score.meter_den != 4 && score.meter_den != 8))
                return fail("meter wants n/2, n/4 or n/8");
            // Each phrase fixes its bar length when it opens, so the meter cannot change once a
            // phrase exists.
            if (!score.phrases.empty()) return fail("meter must come before the phrases");
        } else if (head == "peak") {
            if (words.size() != 2 || !to_double(words[1], score.peak_db) || score.peak_db > 0 || score.peak_db < -20)
                return fail("peak wants dBFS, -20..0");
        } else if (head == "reverb") {
            for (size_t i = 1; i < words.size(); ++i) {
                const size_t eq = words[i].find('=');
                double v = 0;
                if (eq == std::string::npos || !to_double(words[i].substr(eq + 1), v) || v < 0 || v > 1)
                    return fail("bad reverb setting '" + words[i] + "'");
                const std::string key = words[i].substr(0, eq);
                if (key == "room") score.reverb_room = v;
                else if (key == "damp") score.reverb_damp = v;
                else if (key == "width") score.reverb_width = v;
                else if (key == "level") score.reverb_level = v;
                else return fail("bad reverb setting '" + words[i] + "'");
            }
        } else if (head == "track") {
            if (!parse_track(words, score, why)) return fail(why);
        } else if (head == "phrase") {
            if (words.size() != 2) return fail("phrase needs one name");
            for (const ScorePhrase& ph : score.phrases)
                if (ph.name == words[1]) return fail("phrase '" + words[1] + "' defined twice");
            score.phrases.push_back(ScorePhrase());
            score.phrases.back().name = words[1];
            phrase_parser = PhraseParser();
            // Safe to hold because any later push_back follows finish_phrase, which clears this
            // pointer.
            phrase_parser.phrase = &score.phrases.back();
            phrase_parser.bar = score.bar_ticks();
        } else if (head == "play") {
            if (!parse_play(words, score, why)) return fail(why);
        } else {
            return fail("unknown statement '" + head + "'");
        }
    }
    // Errors found after the last line report the line number one past it.
    ++line_no;
    if (!finish_phrase(phrase_parser, why)) return fail(why);
    if (score.tracks.empty()) return fail("no tracks");
    // The first track's length becomes the score length, and every other track must match it.
    for (const ScoreTrack& t : score.tracks) {
        if (!t.played) return fail("track '" + t.name + "' plays nothing");
        if (score.length == 0) score.length = t.length;
        if (t.length != score.length)
            return fail("track '" + t.name + "' is " + std::to_string(t.length / score.bar_ticks()) +
                        " bars long, track '" + score.tracks[0].name + "' " +
                        std::to_string(score.length / score.bar_ticks()));
    }
    // The tempo is fitted to the whole loop so that one pass lasts an exact number of 0.64 s
    // units.
    score.tempo_us = fit_tempo(score.bpm, score.length);
    return true;
}

namespace {

// Writes the low `bytes` bytes of v, most significant first.
void put_be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// MIDI variable-length quantity: 7 bits per byte, high bit set on every byte but the last, most
// significant group first. Example: 200 becomes 0x81 0x48.
void put_varlen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = uint8_t(v & 0x7F);
    while ((v >>= 7) != 0) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(tmp[--n]);
}

struct MidiEvent {
    uint32_t tick;
    int order;  // at one tick: controllers first, then note-offs, then note-ons
    uint8_t bytes[3];
    int size;
};

void append_track_chunk(std::vector<uint8_t>& file, std::vector<MidiEvent>& events, uint32_t end_tick) {
    // A stable sort keeps insertion order within equal tick and order, so the controller reset
    // stays before the later controllers.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const MidiEvent& e : events) {
        // Events are stored with absolute ticks and written as deltas from the previous event.
        put_varlen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes, e.bytes + e.size);
    }
    // End of track lands at end_tick, or right after the last event if that event is later.
    put_varlen(body, end_tick > now ? end_tick - now : 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_be(file, uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

// Phrasing for note `ni`: louder the higher it stands over the notes around it (an octave above
// them earns the full amount), lighter when a rest follows. Depends on the track alone, so every
// repeat of the piece is phrased the same.
int phrasing(const ScoreTrack& t, size_t ni) {
    if (t.shape == 0) return 0;
    const ScoreNote& n = t.notes[ni];
    const size_t from = ni >= 4 ? ni - 4 : 0, to = std::min(t.notes.size(), ni + 5);
    double mean = 0;
    for (size_t k = from; k < to; ++k) mean += t.notes[k].pitch;
    mean /= double(to - from);
    int v = int(std::lround(std::clamp(t.shape * (n.pitch - mean) / 12.0, -double(t.shape), double(t.shape))));
    size_t next = ni + 1;
    while (next < t.notes.size() && t.notes[next].start == n.start) ++next;
    if (next == t.notes.size() || t.notes[next].start >= n.start + n.length + kTicksPerQuarter / 2) v -= t.shape / 2;
    return v;
}

// Small fixed variation per note, keyed on the note's place in the piece, not in the rendering.
int humanize(int track, int note, int amount) {
    if (amount == 0) return 0;
    uint32_t h = uint32_t(track) * 2654435761u ^ uint32_t(note) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return int(h % uint32_t(2 * amount + 1)) - amount;
}

}  // namespace

std::vector<uint8_t> write_midi(const Score& score, int repeats) {
    std::vector<uint8_t> file;
    // Header: length 6, format 1, one conductor track plus one track per score track, and
    // kTicksPerQuarter ticks per quarter.
    file.insert(file.end(), {'M', 'T', 'h', 'd'});
    put_be(file, 6, 4);
    put_be(file, 1, 2);
    put_be(file, uint32_t(score.tracks.size() + 1), 2);
    put_be(file, kTicksPerQuarter, 2);
    // repeats copies of the loop are written end to end.
    const uint32_t end_tick = uint32_t(score.length) * uint32_t(repeats);

    {
        // The conductor track: tempo and meter.
        std::vector<uint8_t> body;
        put_varlen(body, 0);
        body.insert(body.end(), {0xFF, 0x51, 0x03});
        put_be(body, uint32_t(score.tempo_us), 3);
        put_varlen(body, 0);
        // The time signature stores the denominator as a power of two, so 4 becomes 2; 24 and 8
        // are the clock and 32nd-note fields.
        int den_pow = 0;
        while ((1 << den_pow) < score.meter_den) ++den_pow;
        body.insert(body.end(), {0xFF, 0x58, 0x04, uint8_t(score.meter_num), uint8_t(den_pow), 24, 8});
        put_varlen(body, end_tick);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        put_be(file, uint32_t(body.size()), 4);
        file.insert(file.end(), body.begin(), body.end());
    }

    // Drum tracks use channel 9; other tracks take 0, 1, 2 and so on, skipping 9, with numbers
    // wrapping modulo 16.
    int next_channel = 0;
    for (size_t ti = 0; ti < score.tracks.size(); ++ti) {
        const ScoreTrack& t = score.tracks[ti];
        int channel = 9;
        if (!t.drums) {
            if (next_channel == 9) ++next_channel;
            channel = next_channel++ % 16;
        }
        const uint8_t cc = uint8_t(0xB0 | channel);
        std::vector<MidiEvent> ev;
        auto control = [&](uint8_t number, int value) {
            ev.push_back(MidiEvent{0, 0, {cc, number, uint8_t(value)}, 3});
        };
        control(121, 0);  // reset controllers
        if (!t.drums) ev.push_back(MidiEvent{0, 0, {uint8_t(0xC0 | channel), uint8_t(t.program - 1), 0}, 2});
        control(7, t.volume);
        control(10, t.pan);
        // The expression baseline equals the low end of each swell curve, so the first curve value
        // matches it.
        control(11, 127 - t.swell);
        control(91, t.reverb);
        control(93, t.chorus);
        const int bar = score.bar_ticks();
        for (int r = 0; r < repeats; ++r) {
            const uint32_t offset = uint32_t(r) * uint32_t(score.length);
            if (t.swell > 0) {
                // One rise and fall of expression per chord, starting and ending low so chords join
                // (and the loop joins) without a step; at a tick, controllers go before the notes.
                const double pi = 3.14159265358979323846;
                for (size_t ni = 0; ni < t.notes.size(); ++ni) {
                    // Only the first note of each chord starts a curve, and the curve lasts as
                    // long as the chord's longest note.
                    if (ni > 0 && t.notes[ni - 1].start == t.notes[ni].start) continue;
                    int length = 0;
                    for (size_t k = ni; k < t.notes.size() && t.notes[k].start == t.notes[ni].start; ++k)
                        length = std::max(length, t.notes[k].length);
                    // Chords shorter than a quarter get no swell; longer ones get a point every
                    // eighth of a quarter.
                    if (length < kTicksPerQuarter) continue;
                    const int step = kTicksPerQuarter / 8;
                    for (int at = 0; at < length; at += step) {
                        const double x = double(at) / length;
                        // With swell 40 the value rises from 87 to 127 halfway through and falls
                        // back toward 87.
                        const int value = 127 - t.swell + int(std::lround(t.swell * std::sin(pi * x)));
                        ev.push_back(MidiEvent{offset + uint32_t(t.notes[ni].start + at), 0, {cc, 11, uint8_t(value)}, 3});
                    }
                }
            }
            for (size_t ni = 0; ni < t.notes.size(); ++ni) {
                const ScoreNote& n = t.notes[ni];
                // Variation is keyed on track and note index, not on r, so every repeat sounds the
                // same.
                int vel = n.velocity + humanize(int(ti), int(ni), t.human) + phrasing(t, ni);
                if (n.start % bar == 0) vel += 4;  // a light lean on the downbeat
                vel = std::clamp(vel, 1, 127);
                // Example: a 480-tick note with gate 0.5 sounds for 240 ticks, never shorter than
                // 20 ticks or the written length.
                int sounding = int(std::lround(n.length * double(t.gate)));
                sounding = std::clamp(sounding, std::min(n.length, 20), n.length);
                // A late start keeps the written release, so a restrike of the same key can never
                // come before the release of the note it follows.
                const int late = std::min((humanize(int(ti) + 101, int(ni), t.loose) + t.loose) / 2, sounding / 4);
                const uint32_t on = offset + uint32_t(n.start);
                ev.push_back(MidiEvent{on + uint32_t(late), 2, {uint8_t(0x90 | channel), uint8_t(n.pitch), uint8_t(vel)}, 3});
                // Note-offs carry order 1, so at a shared tick they sort before note-ons and a
                // repeated pitch is released before it is struck again.
                ev.push_back(MidiEvent{on + uint32_t(sounding), 1, {uint8_t(0x80 | channel), uint8_t(n.pitch), 0}, 3});
            }
        }
        append_track_chunk(file, ev, end_tick);
    }
    return file;
}

// rendered must hold at least start + period + fade interleaved frames, because the crossfade
// reads one period ahead.
std::vector<float> cut_loop(const std::vector<float>& rendered, int channels, int start, int period, int fade) {
    std::vector<float> out(size_t(period) * channels);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < period; ++i) {
        for (int c = 0; c < channels; ++c) {
            const size_t here = (size_t(start) + i) * channels + c;
            float v = rendered[here];
            if (i < fade) {
                const size_t next = (size_t(start) + period + i) * channels + c;
                // Raised-cosine weight from 0 to 1 over the fade. At i = 0 the output is entirely
                // the frame one period later, which continues past the loop's last frame, so the
                // wrap has no jump.
                const float w = float(0.5 - 0.5 * std::cos(pi * i / fade));
                v = (1.0f - w) * rendered[next] + w * v;
            }
            out[size_t(i) * channels + c] = v;
        }
    }
    return out;
}

// Scales samples so the largest magnitude equals 10^(peak_db / 20), about 0.891 for -1 dB, and
// returns the gain used.
float normalize_peak(std::vector<float>& samples, double peak_db) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // A silent buffer is left unchanged with gain 1, which also avoids dividing by zero.
    if (peak <= 0.0f) return 1.0f;
    const float gain = float(std::pow(10.0, peak_db / 20.0)) / peak;
    for (float& s : samples) s *= gain;
    return gain;
}
