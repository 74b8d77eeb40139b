// How the computer players play, over many seeded whole games (not a test: the figures are for
// reading). For the eleven computer players alone (free play, the human the first-day victim) and for
// each mode with the menu-driving human of the whole-game tests: the share of games with a seer claim
// by day 1 and by day 2, with a counter-claim, won by each side, the mean length in days, and the share
// of werewolves executed on a black result; and the talk: lines per day, the share of the day's talk
// that is listeners' reactions, and the share of days with a trial vote.
#include <cstdio>
#include <cstdlib>

#include "tests/game/whole_game.hpp"

struct Tally {
    int games = 0, finished = 0, seer_by_day1 = 0, seer_by_day2 = 0, counter_claim = 0;
    int village_wins = 0, werewolf_wins = 0, days = 0, wolves = 0, wolves_executed_black = 0;
    long lines = 0, day_talk = 0, reactions = 0;
    int trial_vote_days = 0;
};

static int first_seer_claim_day = -1;
static bool counter_claimed = false;
static long lines_shown = 0, day_talk_lines = 0, reaction_lines = 0;
static int trial_vote_days = 0, last_trial_vote_day = -1, last_step = -1;

// What a speaker says on its own turn, rather than in answer to a line: claims and results, planned
// statements, the moderator's announcements, the greetings.
static bool own_turn_line(int id) {
    static const int ids[] = {22, 25, 26, 27, 28, 29, 31, 48, 69, 97, 135, 138, 140, 141, 142, 143, 155, 184,
                              259, 261, 271, 277};
    if (id >= 32 && id <= 47) return true;
    for (int i : ids)
        if (i == id) return true;
    return false;
}

// After every tick: the day the first seer claim was shown, and whether a role was counter-claimed.
static void watch_claims() {
    if (first_seer_claim_day < 0 && count_seer_claims() > 0) first_seer_claim_day = current_day;
    if (count_seer_claims() >= 2 || count_medium_claims() >= 2) counter_claimed = true;
    if (game_step.value == StepLineOpening && last_step != StepLineOpening && game_phase != Finished) {
        const TalkMessage& m = current_message;
        ++lines_shown;
        const bool talk_theme = game_phase == Daytime && (theme == ThemeReports || theme == ThemeDiscussion);
        if (talk_theme && m.talk_id != LineSilence) {
            ++day_talk_lines;
            if (is_player_slot(m.owner) && players[m.owner].is_computer && !own_turn_line(m.talk_id)) ++reaction_lines;
        }
        if (m.talk_id == LineTrialVoteResult && last_trial_vote_day != current_day) {
            last_trial_vote_day = current_day;
            ++trial_vote_days;
        }
    }
    last_step = game_step.value;
}

static void play(Tally& t, uint32_t seed, int mode, int role) {
    first_seer_claim_day = -1;
    counter_claimed = false;
    lines_shown = day_talk_lines = reaction_lines = 0;
    trial_vote_days = 0;
    last_trial_vote_day = last_step = -1;
    GameWatch w = run_whole_game(seed, mode, role, 200000, watch_claims);
    ++t.games;
    if (!w.finished) return;
    ++t.finished;
    if (first_seer_claim_day >= 0 && first_seer_claim_day <= 1) ++t.seer_by_day1;
    if (first_seer_claim_day >= 0 && first_seer_claim_day <= 2) ++t.seer_by_day2;
    if (counter_claimed) ++t.counter_claim;
    if (death_log.winner == WinnerVillage) ++t.village_wins;
    if (death_log.winner == WinnerWerewolves) ++t.werewolf_wins;
    t.days += current_day;
    t.lines += lines_shown;
    t.day_talk += day_talk_lines;
    t.reactions += reaction_lines;
    t.trial_vote_days += trial_vote_days;
    for (int k = 0; k < 16; ++k) {
        const int p = death_log.player[k];
        if (p < 0 || p >= character_count || death_log.role[k] != Werewolf) continue;
        ++t.wolves;
        if (death_log.cause[k] == Executed && public_standing[p] >= StandingBlack) ++t.wolves_executed_black;
    }
}

static double share(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

static void print(const char* what, const Tally& t) {
    std::printf("%-34s %5d games (%d finished): seer claim by day 1 %5.1f %%, by day 2 %5.1f %%, counter-claim %5.1f %%,\n"
                "%-34s village wins %5.1f %%, werewolf wins %5.1f %%, %4.2f days, werewolves executed on a black result %5.1f %%,\n"
                "%-34s %5.1f lines a day, reactions %5.1f %% of the reports and discussion, a trial vote on %5.1f %% of the days\n",
                what, t.games, t.finished, share(t.seer_by_day1, t.finished), share(t.seer_by_day2, t.finished),
                share(t.counter_claim, t.finished), "", share(t.village_wins, t.finished),
                share(t.werewolf_wins, t.finished), t.finished ? double(t.days) / t.finished : 0.0,
                share(t.wolves_executed_black, t.wolves), "", t.days > 0 ? double(t.lines) / t.days : 0.0,
                share(int(t.reactions), int(t.day_talk)), share(t.trial_vote_days, t.days));
}

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
    setup_headless_game_platform();
    struct Setup {
        const char* what;
        int mode, role;
    };
    const Setup setups[] = {{"computer players alone", FreePlay, FirstVictim},
                            {"arcade, the menu-driving human", Arcade, Villager},
                            {"free play, a human villager", FreePlay, Villager},
                            {"authority, the menu-driving human", Authority, Villager}};
    for (const Setup& s : setups) {
        Tally t;
        for (int seed = 1; seed <= games; ++seed) play(t, uint32_t(seed), s.mode, s.role);
        print(s.what, t);
    }
    return 0;
}
