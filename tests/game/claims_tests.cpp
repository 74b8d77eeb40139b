// Claims and results: the lines and records of a computer claimant's seer or medium claim and daily
// result, the medium's role guesses, and the false claimants' invented results.

#include <cstring>
#include <string>

#include "game/ai/claims.hpp"
#include "game/ai/come_out.hpp"
#include "platform/random.hpp"
#include "scenes/themes.hpp"
#include "tests/game/village_fixture.hpp"

namespace {

// Slot 0 victim (dead), 1 seer, 2 medium, 3 hunter, 4 and 5 werewolves, 6 madman, 7..11 villagers.
constexpr int seer = 1, medium = 2, wolf = 4, partner = 5, madman = 6;
constexpr int untagged = TagNone;

class ClaimsTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        fresh_village(2);
    }

    // p holds result v on t from last night.
    static void result(int p, int t, int v) {
        players[p].last_night_target[current_day - 1] = t;
        players[p].verdicts[t] = v;
    }

    static void claimed(int p, int role) {
        players[p].claimed_role = role;
        record_claim(p, role);
    }

    // Distinct talk so that the most talkative unjudged player is known and no coin is flipped.
    static void talk_by_slot() {
        for (int i = 0; i < player_slot_count; ++i) talk_count[i] = i;
    }
};

QueuedLine line(int id, int owner, int tx, int tag) { return {id, owner, tx, tag, 0, 0}; }

TEST_F(ClaimsTest, SeerClaimLineAndFirstResult) {
    struct Case {
        const char* what;
        int reason;       // preset claim_reason
        int other_seers;  // seer claimants before this one (slots 7, 8)
        int verdict;      // the seer's result on 9; 2: no target at all
        std::vector<QueuedLine> lines;
        int announced, black, order;
    };
    const Case cases[] = {
        {"plain, Human", Plain, 0, VerdictHuman, {line(32, seer, -1, 3), line(259, seer, 9, 4)}, -1, 0, 1},
        {"a fake appeared", Plain, 1, VerdictHuman, {line(33, seer, -1, 3), line(259, seer, 9, 4)}, -1, 0, 2},
        {"third claimant", Plain, 2, VerdictHuman, {line(34, seer, -1, 3), line(259, seer, 9, 4)}, -1, 0, 3},
        {"found a werewolf", Plain, 1, VerdictWerewolf, {line(35, seer, -1, 3), line(261, seer, 9, 5)}, 1, 1, 2},
        {"got a black verdict", GotBlackVerdict, 0, VerdictHuman, {line(36, seer, -1, 3), line(259, seer, 9, 4)},
         -1, 0, 1},
        {"avoiding execution: the result untagged", AvoidExecution, 0, VerdictWerewolf,
         {line(37, seer, -1, 3), line(261, seer, 9, untagged)}, 1, 1, 1},
        {"a target without a result", Plain, 0, VerdictNone, {line(32, seer, -1, 3)}, 0, 0, 1},
        {"no target", Plain, 0, 2, {line(32, seer, -1, 3)}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        fresh_village(2);
        for (int i = 0; i < c.other_seers; ++i) claimed(7 + i, Seer);
        players[seer].claim_reason = c.reason;
        if (c.verdict != 2) result(seer, 9, c.verdict);
        claim_seer(seer);
        EXPECT_EQ(queued_lines(), c.lines) << c.what;
        EXPECT_EQ(players[seer].announced_verdicts[9], c.announced) << c.what;
        EXPECT_EQ(players[seer].black_announced[9], c.black) << c.what;
        EXPECT_EQ(players[seer].claimed_role, Seer) << c.what;
        EXPECT_EQ(seer_claim_order[seer], c.order) << c.what;
        // The claim's result is no daily report: the claimant may still report today.
        EXPECT_EQ(a_f[seer], 0) << c.what;
        EXPECT_EQ(reported_today[seer], 0) << c.what;
    }
}

TEST_F(ClaimsTest, MediumClaimLineAndFirstResult) {
    struct Case {
        const char* what;
        int day, reason, seers, mediums, black_state, verdict;  // verdict on 9, executed yesterday
        std::vector<QueuedLine> lines;
        int black, order;
    };
    const Case cases[] = {
        {"plain, Human", 3, Plain, 0, 0, 0, VerdictHuman, {line(38, medium, -1, 6), line(271, medium, 9, 7)}, 0, 1},
        {"found a werewolf", 3, Plain, 2, 1, 0, VerdictWerewolf,
         {line(42, medium, -1, 6), line(277, medium, 9, 8)}, 1, 2},
        {"waited for a black verdict", 3, Plain, 2, 0, 2, VerdictHuman,
         {line(46, medium, -1, 6), line(271, medium, 9, 7)}, 0, 1},
        {"counts the favours", 3, Plain, 2, 0, 0, VerdictHuman, {line(41, medium, -1, 6), line(271, medium, 9, 7)},
         0, 1},
        {"a fake appeared", 3, Plain, 0, 1, 0, VerdictHuman, {line(39, medium, -1, 6), line(271, medium, 9, 7)}, 0, 2},
        {"third claimant", 3, Plain, 0, 2, 0, VerdictHuman, {line(40, medium, -1, 6), line(271, medium, 9, 7)}, 0, 3},
        {"got a black verdict", 3, GotBlackVerdict, 0, 0, 0, VerdictHuman,
         {line(43, medium, -1, 6), line(271, medium, 9, 7)}, 0, 1},
        {"a black verdict is out", 3, BlackVerdictOut, 0, 0, 0, VerdictHuman,
         {line(45, medium, -1, 6), line(271, medium, 9, 7)}, 0, 1},
        {"avoiding execution: the result untagged", 3, AvoidExecution, 0, 0, 0, VerdictWerewolf,
         {line(44, medium, -1, 6), line(277, medium, 9, untagged)}, 1, 1},
        // The first victim's reading of night 0 is held but not told.
        {"day 1: no result yet", 1, Plain, 0, 0, 0, VerdictWerewolf, {line(38, medium, -1, 6), line(47, medium, -1, 255)},
         0, 1},
    };
    for (const Case& c : cases) {
        fresh_village(c.day);
        for (int i = 0; i < c.seers; ++i) claimed(7 + i, Seer);
        for (int i = 0; i < c.mediums; ++i) claimed(10 - i, Medium);
        black_result_state = c.black_state;
        players[medium].claim_reason = c.reason;
        result(medium, 9, c.verdict);
        claim_medium(medium);
        EXPECT_EQ(queued_lines(), c.lines) << c.what;
        EXPECT_EQ(players[medium].announced_verdicts[9], c.verdict) << c.what;
        EXPECT_EQ(players[medium].black_announced[9], c.black) << c.what;
        EXPECT_EQ(players[medium].claimed_role, Medium) << c.what;
        EXPECT_EQ(medium_claim_order[medium], c.order) << c.what;
    }
}

// A false medium claiming on day 1 has nobody executed to read: it invents nothing.
TEST_F(ClaimsTest, FalseMediumOnDayOneInventsNothing) {
    for (int p : {madman, wolf}) {
        fresh_village(1);
        PlayerState before = players[p];
        claim_medium(p);  // the listeners' belief updates may roll dice; the invention draws nothing
        EXPECT_EQ(queued_ids(), (std::vector<int>{38, 47})) << p;
        EXPECT_EQ(players[p].last_night_target[0], -1) << p;
        EXPECT_EQ(std::memcmp(before.verdicts, players[p].verdicts, sizeof before.verdicts), 0) << p;
        EXPECT_EQ(std::memcmp(before.announced_verdicts, players[p].announced_verdicts, sizeof before.verdicts), 0);
    }
}

// On the prologue day no night has passed: a false seer's claim has no target, and nothing is written
// before the per-night table.
TEST_F(ClaimsTest, NoNightBeforeTheFirstDay) {
    fresh_village(0);
    talk_by_slot();
    PlayerState before = players[madman];
    claim_seer(madman);
    EXPECT_EQ(queued_ids(), std::vector<int>{32});
    EXPECT_EQ(std::memcmp(before.verdicts, players[madman].verdicts, sizeof before.verdicts), 0);
    EXPECT_EQ(std::memcmp(before.last_night_target, players[madman].last_night_target, sizeof before.verdicts), 0);

    fresh_village(0);
    claimed(madman, Medium);
    EXPECT_EQ(announce_result(madman), 1);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(0, narrator, -1, TagNextTurn)});
}

TEST_F(ClaimsTest, DailyResultsByRole) {
    struct Case {
        const char* what;
        int p, role, target, verdict;
        QueuedLine said;
        int black, madman_hit;
    };
    const Case cases[] = {
        {"seer, Human", seer, Seer, 9, VerdictHuman, line(259, seer, 9, 4), 0, 0},
        {"seer, Werewolf", seer, Seer, wolf, VerdictWerewolf, line(261, seer, wolf, 5), 1, 0},
        {"madman, black on a werewolf", madman, Seer, partner, VerdictWerewolf, line(261, madman, partner, 5), 1, 1},
        {"madman, black on a villager", madman, Seer, 9, VerdictWerewolf, line(261, madman, 9, 5), 1, 0},
        {"werewolf seer, Human", wolf, Seer, 9, VerdictHuman, line(259, wolf, 9, 4), 0, 0},
        {"medium, Human", medium, Medium, 9, VerdictHuman, line(271, medium, 9, 7), 0, 0},
        {"medium, Werewolf", medium, Medium, wolf, VerdictWerewolf, line(277, medium, wolf, 8), 1, 0},
        {"madman medium, Werewolf", madman, Medium, wolf, VerdictWerewolf, line(277, madman, wolf, 8), 1, 0},
        {"werewolf medium, Human", wolf, Medium, 9, VerdictHuman, line(271, wolf, 9, 7), 0, 0},
    };
    for (int th : {ThemeReports, ThemeDiscussion}) {
        for (const Case& c : cases) {
            fresh_village(3);
            theme = th;
            claimed(c.p, c.role);
            result(c.p, c.target, c.verdict);
            executed_by_day[2] = c.target;
            EXPECT_EQ(announce_result(c.p), 1) << c.what;
            EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{c.said}) << c.what;
            EXPECT_EQ(players[c.p].announced_verdicts[c.target], c.verdict) << c.what;
            EXPECT_EQ(players[c.p].black_announced[c.target], c.black) << c.what;
            EXPECT_EQ(game_stats[c.p].counters[StatMadmanBlackHits], c.madman_hit) << c.what;
            EXPECT_EQ(a_f[c.p], 1) << c.what;
            EXPECT_EQ(reported_today[c.p], 1) << c.what;
        }
    }
}

// The madman's hit counts on a daily result, not on the result that comes with the claim.
TEST_F(ClaimsTest, MadmanHitOnlyOnADailyResult) {
    result(madman, wolf, VerdictWerewolf);
    claim_seer(madman);
    EXPECT_EQ(players[madman].black_announced[wolf], 1);
    EXPECT_EQ(game_stats[madman].counters[StatMadmanBlackHits], 0);
}

TEST_F(ClaimsTest, UnclaimedPlayerHasNothingToAnnounce) {
    EXPECT_EQ(announce_result(madman), 0);
    EXPECT_TRUE(queued_lines().empty());
    EXPECT_EQ(a_f[madman], 0);
    EXPECT_EQ(reported_today[madman], 0);
}

// A claimant with no result to give still takes its turn and passes it on, so that the report round
// goes on to the other claimants.
TEST_F(ClaimsTest, NothingToReportStillHandsTheTurnOn) {
    struct Case {
        const char* what;
        int p, role;
        void (*arrange)();
    };
    const Case cases[] = {
        {"the seer has judged every living player", seer, Seer, [] {}},
        {"the seer's target holds no result", seer, Seer, [] { players[seer].last_night_target[2] = 9; }},
        {"a false seer finds nobody unjudged", madman, Seer,
         [] {
             for (int i = 0; i < 12; ++i)
                 if (i != madman) players[madman].verdicts[i] = VerdictHuman;
         }},
        {"nobody was executed yesterday", madman, Medium, [] {}},
        {"the medium read nobody", medium, Medium, [] {}},
    };
    for (int th : {ThemeReports, ThemeDiscussion}) {
        const int tag = th == ThemeDiscussion ? TagNextSpeaker : TagNextTurn;
        for (const Case& c : cases) {
            fresh_village(3);
            theme = th;
            claimed(c.p, c.role);
            c.arrange();
            PlayerState before = players[c.p];
            EXPECT_EQ(announce_result(c.p), 1) << c.what;
            EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(0, narrator, -1, tag)}) << c.what;
            EXPECT_EQ(std::memcmp(before.announced_verdicts, players[c.p].announced_verdicts,
                                  sizeof before.announced_verdicts),
                      0)
                << c.what;
            EXPECT_EQ(a_f[c.p], 1) << c.what;
            EXPECT_EQ(reported_today[c.p], 1) << c.what;
        }
    }
}

// In the report round the narrator's hand-over brings the next claimant's turn.
TEST_F(ClaimsTest, ReportRoundGoesOnPastAClaimantWithNothingToSay) {
    claimed(seer, Seer);     // has judged everyone: nothing to say
    claimed(medium, Medium);
    result(medium, 9, VerdictWerewolf);
    for (int i = 0; i < 12; ++i)
        if (i != seer && i != medium) a_f[i] = 1;
    ASSERT_EQ(announce_result(seer), 1);
    ASSERT_EQ(queued_lines().size(), 1u);
    current_message = talk_queue[0];
    talk_queue_clear();
    theme_reports();
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(277, medium, 9, TagMediumBlack)});
    EXPECT_EQ(reported_today[medium], 1);
}

// What a medium's reading tells it about the seer claimants that called the executed player black.
TEST_F(ClaimsTest, MediumReadingJudgesTheBlackCallers) {
    struct Case {
        const char* what;
        int p, executed, verdict;
        int guess_before[3];  // toward the black callers 1, 7 and 5 (the partner)
        int guess_after[3];
    };
    const Case cases[] = {
        {"medium reads Human: callers fake", medium, 9, VerdictHuman, {GuessNone, GuessGenuine, GuessFake},
         {GuessFake, GuessFake, GuessFake}},
        {"medium reads Werewolf: callers genuine", medium, 9, VerdictWerewolf, {GuessNone, GuessFake, GuessGenuine},
         {GuessGenuine, GuessGenuine, GuessGenuine}},
        {"a firmer guess stays", medium, 9, VerdictHuman, {GuessSeer, GuessWerewolf, GuessMadman},
         {GuessSeer, GuessWerewolf, GuessMadman}},
        {"medium read no result: no change", medium, 9, VerdictNone, {GuessNone, GuessFake, GuessGenuine},
         {GuessNone, GuessFake, GuessGenuine}},
        {"madman: no change", madman, 9, VerdictHuman, {GuessNone, GuessFake, GuessGenuine},
         {GuessNone, GuessFake, GuessGenuine}},
        // A werewolf knows who called a human black: the madman, whatever it says itself. Its partner
        // stays what it knows it to be.
        {"werewolf, a human executed", wolf, 9, VerdictWerewolf, {GuessNone, GuessGenuine, GuessWerewolf},
         {GuessMadman, GuessMadman, GuessWerewolf}},
        {"werewolf, guess of its partner lost", wolf, 9, VerdictHuman, {GuessNone, GuessFake, GuessNone},
         {GuessMadman, GuessMadman, GuessNone}},
        {"werewolf, its partner executed", wolf, partner, VerdictHuman, {GuessNone, GuessFake, GuessWerewolf},
         {GuessGenuine, GuessGenuine, GuessWerewolf}},
    };
    const int callers[3] = {seer, 7, partner};
    for (const Case& c : cases) {
        fresh_village(3);
        claimed(c.p, Medium);
        result(c.p, c.executed, c.verdict);
        for (int i = 0; i < 3; ++i) {
            if (callers[i] != c.executed) players[c.executed].black_called_by[callers[i]] = 1;
            players[c.p].role_guess[callers[i]] = c.guess_before[i];
        }
        players[c.p].role_guess[10] = GuessNone;  // never called anyone black
        announce_medium_result(c.p);
        for (int i = 0; i < 3; ++i) {
            int expected = callers[i] == c.executed ? c.guess_before[i] : c.guess_after[i];
            EXPECT_EQ(players[c.p].role_guess[callers[i]], expected) << c.what << ", toward " << callers[i];
        }
        EXPECT_EQ(players[c.p].role_guess[10], GuessNone) << c.what;
    }
}

// ---- Invented results ----

// One cell of the false claimants' odds tables: "none", "1 in N", or "Human when N" (rand() % N = 0
// gives Human, else Werewolf).
struct Odds {
    const char* cells[4];  // day index 1, 2, 3, 4 or more
};

// [column][b] for a false seer and a false medium.
const Odds seer_table[3][2] = {
    {{{"1 in 3", "1 in 2", "Human when 3", "Human when 3"}}, {{"none", "1 in 5", "1 in 3", "1 in 2"}}},
    {{{"1 in 4", "1 in 3", "1 in 2", "1 in 2"}}, {{"none", "1 in 10", "1 in 4", "1 in 3"}}},
    {{{"1 in 10", "1 in 5", "1 in 3", "1 in 3"}}, {{"none", "1 in 20", "1 in 10", "1 in 5"}}},
};
const Odds medium_table[3][2] = {
    {{{"none", "1 in 5", "1 in 3", "Human when 2"}}, {{"none", "none", "1 in 50", "1 in 50"}}},
    {{{"none", "1 in 10", "1 in 5", "Human when 2"}}, {{"none", "none", "1 in 100", "1 in 100"}}},
    {{{"none", "1 in 20", "1 in 10", "Human when 5"}}, {{"none", "none", "none", "none"}}},
};

// The verdict a table gives, drawing from the game's generator as the cell says.
int expected_verdict(const Odds (&table)[3][2], int persona, int b, int day) {
    if (b >= 2 || day < 1) return VerdictHuman;
    const std::string cell = table[(persona - 1) % 3][b].cells[day >= 4 ? 3 : day - 1];
    if (cell == "none") return VerdictHuman;
    if (cell.rfind("1 in ", 0) == 0) return game_rand() % std::stoi(cell.substr(5)) == 0 ? VerdictWerewolf : VerdictHuman;
    return game_rand() % std::stoi(cell.substr(11)) == 0 ? VerdictHuman : VerdictWerewolf;
}

// Every persona, black count and day against the tables above, seeded, for a false seer and a false
// medium: the same result and the generator left in the same state.
TEST_F(ClaimsTest, InventedResultsFollowTheOddsTables) {
    for (int medium_claim = 0; medium_claim < 2; ++medium_claim) {
        for (int persona = 1; persona <= 9; ++persona) {
            for (int b = 0; b <= 3; ++b) {
                for (int day = 1; day <= 6; ++day) {
                    for (uint32_t seed = 1; seed <= 30; ++seed) {
                        fresh_village(day);
                        talk_by_slot();  // the false seer picks 11
                        executed_by_day[day - 1] = 9;  // on day 1 a stray entry: nobody can be executed yet
                        players[madman].persona = persona;
                        for (int i = 0; i < b; ++i) players[madman].black_announced[1 + i] = 1;
                        if (b == 3) kill(3);  // the dead count among the black results given
                        game_srand(seed);
                        const int target = medium_claim ? (day >= 2 ? 9 : -1) : 11;
                        const int want = target == -1 ? VerdictNone
                                                      : expected_verdict(medium_claim ? medium_table : seer_table,
                                                                         persona, b, day);
                        const uint32_t state = game_rand_state();
                        game_srand(seed);
                        if (medium_claim)
                            fake_medium_result(madman);
                        else
                            fake_seer_choice(madman);
                        const std::string at = std::string(medium_claim ? "medium" : "seer") + " persona " +
                                               std::to_string(persona) + " b " + std::to_string(b) + " day " +
                                               std::to_string(day) + " seed " + std::to_string(seed);
                        EXPECT_EQ(players[madman].last_night_target[day - 1], target) << at;
                        if (target != -1) {
                            EXPECT_EQ(players[madman].verdicts[target], want) << at;
                        }
                        EXPECT_EQ(game_rand_state(), state) << at;
                    }
                }
            }
        }
    }
}

// Someone the liar takes for a werewolf or the madman is called Human, with no draw.
TEST_F(ClaimsTest, SuspectedWolfOrMadmanIsCalledHuman) {
    for (int guess : {GuessWerewolf, GuessMadman}) {
        for (int medium_claim = 0; medium_claim < 2; ++medium_claim) {
            fresh_village(3);
            talk_by_slot();
            executed_by_day[2] = 11;
            players[madman].persona = 1;  // the boldest: black two times in three
            players[madman].role_guess[11] = guess;
            const uint32_t state = game_rand_state();
            if (medium_claim)
                fake_medium_result(madman);
            else
                fake_seer_choice(madman);
            EXPECT_EQ(players[madman].last_night_target[2], 11);
            EXPECT_EQ(players[madman].verdicts[11], VerdictHuman);
            EXPECT_EQ(game_rand_state(), state);
        }
    }
}

// A werewolf lying as seer or medium never calls its partner black, even when its guess of the partner
// has been lost, and never names a dead player; over many seeds, days and personas.
TEST_F(ClaimsTest, WerewolfNeverCallsItsPartnerBlack) {
    for (int medium_claim = 0; medium_claim < 2; ++medium_claim) {
        for (int guess : {GuessWerewolf, GuessNone}) {
            for (int persona = 1; persona <= 9; ++persona) {
                for (int day = 2; day <= 6; ++day) {
                    for (uint32_t seed = 1; seed <= 20; ++seed) {
                        fresh_village(day);
                        talk_by_slot();
                        talk_count[partner] = 50;  // the most talkative living player
                        kill(11);
                        kill(10);
                        talk_count[10] = talk_count[11] = 99;
                        executed_by_day[day - 1] = partner;
                        players[wolf].persona = persona;
                        players[wolf].role_guess[partner] = guess;
                        game_srand(seed);
                        if (medium_claim)
                            fake_medium_result(wolf);
                        else
                            fake_seer_choice(wolf);
                        const int t = players[wolf].last_night_target[day - 1];
                        EXPECT_EQ(t, partner);
                        EXPECT_EQ(players[wolf].verdicts[partner], VerdictHuman);
                    }
                }
            }
        }
    }
    // With its partner judged, the false seer goes to the next most talkative living player.
    fresh_village(3);
    talk_by_slot();
    kill(11);
    players[wolf].verdicts[partner] = VerdictHuman;
    fake_seer_choice(wolf);
    EXPECT_EQ(players[wolf].last_night_target[2], 10);
}

// A false claimant invents once a night: a claim and a later daily report give the same target and
// result, and a judged player is not chosen again the next night.
TEST_F(ClaimsTest, OneInventionPerNight) {
    talk_by_slot();
    players[madman].persona = 3;
    claim_seer(madman);
    const std::vector<QueuedLine> claim = queued_lines();
    ASSERT_EQ(claim.size(), 2u);
    const QueuedLine first = claim[1];
    EXPECT_EQ(first.tx, 11);
    talk_queue_clear();
    announce_result(madman);
    ASSERT_EQ(queued_lines().size(), 1u);
    EXPECT_EQ(queued_lines()[0].talk_id, first.talk_id);
    EXPECT_EQ(queued_lines()[0].tx, 11);

    current_day = 3;
    talk_queue_clear();
    announce_result(madman);
    ASSERT_EQ(queued_lines().size(), 1u);
    EXPECT_EQ(queued_lines()[0].tx, 10);
    EXPECT_EQ(players[madman].last_night_target[2], 10);
}

}  // namespace
