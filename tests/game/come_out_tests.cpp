/*
 * Checks the computer players' come-out decision (decide_come_out) and its use by try_claim, slot
 * 1 always being the player who decides. Each hand-written case sets slot 1's role, style,
 * strategy and marks, has others claim to give the seer and medium counts, and seeds the generator
 * from the dice faces the decision should see. It then compares the returned role with the reason
 * and strategy written, and compares the generator's state with the state after exactly that many
 * draws. A second writing of the rules, reference, is run from the same seed as the game over
 * random situations, and the two must agree on answer, writes and dice drawn.
 */
#include "game/ai/come_out.hpp"

#include <random>
#include <string>

#include "platform/random.hpp"
#include "tests/game/dice_seeds.hpp"
#include "tests/game/village_fixture.hpp"

// The come-out decision of a computer player: who claims what, why, and how many dice it takes.

namespace {

// The standard seating puts the true seer in slot 1; become and check_cases overwrite its role and
// styles case by case.
constexpr int me = 1;  // the player deciding; slots 2..11 hold the other claimants

// The decision's whole effect as these tests judge it: the returned role (0 none, 1 seer, 2
// medium, as reference answers), the claim_reason and the strategy left in the player. The
// defaulted equality lets EXPECT_EQ compare all three at once.
struct Decision {
    int result, reason, strategy;
    bool operator==(const Decision&) const = default;
};

// Found by argument-dependent lookup in the same namespace as Decision, so gtest prints a failing
// Decision field by field instead of as raw bytes.
void PrintTo(const Decision& d, std::ostream* os) {
    *os << "{result " << d.result << ", reason " << d.reason << ", strategy " << d.strategy << "}";
}

// The state the decision reads, apart from the deciding player's own fields.
struct Situation {
    // Counts of seer and medium claimants among the others, the current day, and
    // black_result_state; the cases name state 1 "black out today" and state 2 "black out
    // yesterday".
    int seers, mediums, day, black_state;
};

// Others claim so that (S, M) is the given pattern; dead claimants count as well.
void set_claims(int seers, int mediums, bool kill_some = false) {
    // Claimants are placed from slot 2 upward, so slot 1, the decider, is never given a claim by
    // the pattern.
    int slot = 2;
    // Every other slot from 2 up is cleared first, so a pattern left by an earlier case cannot add
    // to this one.
    for (int i = 2; i < character_count; ++i) players[i].claimed_role = -1;
    for (int i = 0; i < seers; ++i) players[slot++].claimed_role = Seer;
    for (int i = 0; i < mediums; ++i) players[slot++].claimed_role = Medium;
    // Killing every second claimant, from slot 2 on, keeps the counts the same: the decision must
    // still see (S, M) counted with the dead, as reference does, since reference never looks at
    // who is dead.
    if (kill_some)
        for (int i = 2; i < slot; i += 2) players[i].dead = 1;
}

void set_situation(const Situation& s) {
    set_claims(s.seers, s.mediums);
    current_day = s.day;
    black_result_state = s.black_state;
}

// The generator's state after `draws` draws from `seed`.
uint32_t state_after(uint32_t seed, int draws) {
    game_srand(seed);
    for (int i = 0; i < draws; ++i) game_rand();
    return game_rand_state();
}

// ---- The decisions written a second time, apart from the game's code, to compare it with. ----

int die() { return game_rand() % 6 + 1; }
// Each die is at least 1, so the sum equals n only when every die shows a one. All n dice are
// always drawn, with no early stop, so the draw count stays n whatever the faces: n = 2 with faces
// 1, 2 sums to 3, false, after two draws.
bool all_ones(int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += die();
    return sum == n;
}

// d starts from the player's current reason and strategy, so any field a branch does not write
// compares equal to what the game leaves untouched. Checks run in priority order, and the first
// that answers returns, so later checks draw no dice.
Decision reference(const PlayerState& p, int S, int M, int day, int black_state) {
    Decision d{0, p.claim_reason, p.strategy};
    // A reason of -1 keeps the reason already held, Plain in these tests; the role becomes the
    // answer.
    auto claim = [&](int role, int reason) {
        if (reason != -1) d.reason = reason;
        d.result = role;
        return d;
    };
    auto none = [&] { return d; };
    // Reads only last night's entry, index day - 1: before from_day it is false, so on day 0 no
    // index -1 is read. The target must lie in 0..15, and 1 is the black value compared.
    auto own_black = [&](int from_day) {
        if (day < from_day) return false;
        int t = p.last_night_target[day - 1];
        return t >= 0 && t < 16 && p.verdicts[t] == 1;
    };
    // Only patterns with at most two seers and two mediums have entries; the pattern branches
    // below give silence outside them.
    const bool listed = S <= 2 && M <= 2;
    if (p.claimed_role != -1) return none();

    // Being marked for execution beats an own black result, which beats being called black; these
    // forced claims draw no dice, even with three seers out. With no seer out, style 0 claims only
    // on snake eyes (1 in 36) and style 1 on anything else (35 in 36). The medium count M is never
    // read here.
    if (p.role == Seer) {
        if (p.marked_for_execution) return claim(1, AvoidExecution);
        if (own_black(1)) return claim(1, FoundWerewolf);
        if (p.called_black) return claim(1, GotBlackVerdict);
        if (S == 0) {
            bool hit = all_ones(2);
            return (p.seer_claim_style == 1 ? !hit : hit) ? claim(1, -1) : none();
        }
        if (S == 1) {
            // Style 1 throws three dice and claims unless all show ones; other styles throw one
            // die and claim only on a one.
            if (p.seer_claim_style == 1) return all_ones(3) ? none() : claim(1, FakeAppeared);
            return all_ones(1) ? claim(1, FakeAppeared) : none();
        }
        if (S == 2) return claim(1, ThirdClaimant);
        return none();
    }

    if (p.role == Medium) {
        // A style outside 0..2 passes the three forced claims but returns before any dice or
        // pattern.
        const int st = p.medium_claim_style;
        if (p.marked_for_execution) return claim(2, AvoidExecution);
        if (own_black(2)) return claim(2, FoundWerewolf);
        if (p.called_black) return claim(2, GotBlackVerdict);
        if (st < 0 || st > 2) return none();
        // With state 1, style 0 stays silent, style 1 claims unless one die shows a one (five in
        // six), style 2 always claims.
        if (black_state == 1) {
            if (st == 0) return none();
            if (st == 1) return all_ones(1) ? none() : claim(2, BlackVerdictOut);
            return claim(2, BlackVerdictOut);
        }
        // State 2 answers with no dice: style 0 gives WaitedForVerdict, any other style keeps its
        // held reason.
        if (black_state == 2) return st == 0 ? claim(2, WaitedForVerdict) : claim(2, -1);
        if (!listed) return none();
        // when claims only on all ones and unless claims unless all ones: with three dice, when
        // claims 1 time in 216 and unless 215 times in 216.
        auto when = [&](int n, int reason) { return all_ones(n) ? claim(2, reason) : none(); };
        auto unless = [&](int n, int reason) { return all_ones(n) ? none() : claim(2, reason); };
        if (M == 0 && S <= 1) return st == 2 ? (S == 0 ? when(1, -1) : unless(1, -1)) : when(3, -1);
        if (M == 0) return st == 0 ? when(1, CountFavours) : st == 1 ? unless(3, CountFavours) : unless(1, CountFavours);
        if (M == 1 && st == 2) return unless(3, FakeAppeared);
        if (M == 1 && S == 0) return when(1, FakeAppeared);
        if (M == 1 && S == 1) return st == 0 ? when(1, FakeAppeared) : unless(1, FakeAppeared);
        // Style 0 at (2, 1) draws a single die directly and claims on a one or a two, one time in
        // three.
        if (M == 1) return st == 0 ? (die() <= 2 ? claim(2, FakeAppeared) : none()) : unless(2, FakeAppeared);
        // At (0, 2) and (1, 2) style 2 throws three dice; every other listed pattern with two
        // mediums claims as third claimant with no dice.
        if (st == 2 && S <= 1) return unless(3, ThirdClaimant);
        return claim(2, ThirdClaimant);
    }

    // Villagers, hunters and any other role never claim.
    if (p.role != Madman && p.role != Werewolf) return none();
    const bool madman = p.role == Madman;
    // Each false role has its own stop: a madman holding WolfStealth is not stopped and goes on to
    // decide.
    const int stop = madman ? MadmanStealth : WolfStealth;
    if (p.strategy == stop) return none();
    enum { SeerFirst, MediumFirst, Either } variant;
    // Style 0 is tested before SeerGiveUp, so a style-0 player that gave up the seer stays
    // seer-first; MediumGiveUp turns any style seer-first, SeerGiveUp turns any style but 0
    // medium-first. A style outside 0..2 with neither strategy returns before the forced claims.
    if (p.madman_claim_style == 0 || p.strategy == MediumGiveUp)
        variant = SeerFirst;
    else if (p.madman_claim_style == 1 || p.strategy == SeerGiveUp)
        variant = MediumFirst;
    else if (p.madman_claim_style == 2)
        variant = Either;
    else
        return none();
    // Writes a strategy without claiming: the answer stays 0.
    auto stop_here = [&](int value) {
        d.strategy = value;
        return d;
    };
    auto is = [&](int s, int m) { return S == s && M == m; };

    // A forced claim draws no dice; being called black sets the reason when both marks hold.
    // Medium-first and either share one split. A pattern in neither set, such as (2, 2) or three
    // of one kind, stops the player: seer-first at (2, 0) claims medium, for example.
    if (p.called_black || p.marked_for_execution) {
        const int reason = p.called_black ? GotBlackVerdict : AvoidExecution;
        bool seer, medium;
        if (variant == SeerFirst) {
            seer = is(0, 0) || is(0, 1) || is(0, 2) || is(1, 1) || is(1, 2);
            medium = is(1, 0) || is(2, 0) || is(2, 1);
        } else {
            medium = is(0, 0) || is(1, 0) || is(2, 0) || is(1, 1) || is(2, 1);
            seer = is(0, 1) || is(0, 2) || is(1, 2);
        }
        if (seer) return claim(1, reason);
        if (medium) return claim(2, reason);
        return stop_here(stop);
    }
    if (!listed) return none();

    // Seer-first claims at zero or one seer out unless snake eyes; with two seers out it gives up
    // the seer, or stops when two mediums are out as well.
    if (variant == SeerFirst) {
        if (S == 0) return all_ones(2) ? none() : claim(1, -1);
        if (S == 1) return all_ones(2) ? none() : claim(1, FakeAppeared);
        return stop_here(M == 2 ? stop : SeerGiveUp);
    }
    if (variant == MediumFirst) {
        if (is(0, 0)) return all_ones(3) ? claim(2, -1) : none();
        // The werewolf's (1, 0) has no case of its own: it takes the madman's chance.
        if (is(1, 0)) return all_ones(1) ? claim(2, -1) : none();
        if (is(2, 0)) return all_ones(3) ? none() : claim(2, CountFavours);
        if (is(0, 1)) return all_ones(1) ? claim(2, FakeAppeared) : none();
        if (is(1, 1)) return all_ones(2) ? none() : claim(2, FakeAppeared);
        if (is(2, 1)) return all_ones(3) ? none() : claim(2, FakeAppeared);
        // A werewolf gives up the medium at (0, 2) without dice; a madman throws three and claims
        // only on all ones.
        if (is(0, 2)) {
            if (!madman) return stop_here(MediumGiveUp);
            return all_ones(3) ? claim(2, -1) : stop_here(MediumGiveUp);
        }
        if (is(1, 2)) return stop_here(MediumGiveUp);
        return stop_here(stop);
    }
    // At (1, 1) one die picks the role: a one claims seer, any other face medium.
    if (is(0, 0) || is(0, 1)) return all_ones(2) ? none() : claim(1, -1);
    if (is(1, 0)) return all_ones(1) ? none() : claim(2, -1);
    if (is(2, 0)) return all_ones(2) ? none() : claim(2, CountFavours);
    if (is(1, 1)) return all_ones(1) ? claim(1, FakeAppeared) : claim(2, FakeAppeared);
    if (is(2, 1)) return all_ones(2) ? none() : claim(2, FakeAppeared);
    if (is(0, 2)) return all_ones(3) ? none() : claim(1, -1);
    if (is(1, 2)) return all_ones(3) ? none() : claim(1, FakeAppeared);
    return stop_here(stop);
}

// Reads slot 1's fields after the call, so a test sees what decide_come_out wrote along with its
// answer.
Decision decided(int result) { return {result, players[me].claim_reason, players[me].strategy}; }

class ComeOutTest : public VillageTest {
protected:
    // Every player is reset to unclaimed, unmarked, normal strategy, with no targets and no
    // verdicts, on day 1 with no black result, so each case starts from one base whatever the
    // seating left.
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();  // 1 seer, 2 medium, 4 and 5 werewolves, 6 madman
        for (PlayerState& p : players) {
            p.claimed_role = -1;
            p.claim_reason = Plain;
            p.marked_for_execution = 0;
            p.called_black = 0;
            p.strategy = StrategyNormal;
            for (int& t : p.last_night_target) t = -1;
            for (int& v : p.verdicts) v = VerdictNone;
        }
        current_day = 1;
        black_result_state = 0;
    }

    // Slot 1 takes the role and styles of the case; the true seer and medium of the deal step aside.
    static PlayerState& become(int role, int style, int strategy = StrategyNormal) {
        // Each style goes only into the field its role reads, the werewolf sharing the madman's,
        // and the other two are zeroed.
        PlayerState& p = players[me];
        p.role = role;
        p.seer_claim_style = role == Seer ? style : 0;
        p.medium_claim_style = role == Medium ? style : 0;
        p.madman_claim_style = role == Madman || role == Werewolf ? style : 0;
        p.strategy = strategy;
        return p;
    }
};

// One decision with the dice it is shown: what it answers, what it writes, how many dice it draws.
struct Case {
    const char* what;
    int role, style, strategy;
    Situation at;
    // Copied into marked_for_execution and called_black.
    int marked, called_black;
    std::vector<int> faces;  // the dice it will see, in order; their count is the dice it must draw
    Decision expected;
};

// Fields the decision writes are reset for every case, since one vector runs its cases in a row on
// the same slot.
void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerState& p = players[me];
        p.role = c.role;
        p.seer_claim_style = c.role == Seer ? c.style : 0;
        p.medium_claim_style = c.role == Medium ? c.style : 0;
        p.madman_claim_style = c.role == Madman || c.role == Werewolf ? c.style : 0;
        p.strategy = c.strategy;
        // The decision may have written a reason in the case before; without this reset a kept
        // reason of -1 would show the old one.
        p.claim_reason = Plain;
        p.marked_for_execution = c.marked;
        p.called_black = c.called_black;
        set_situation(c.at);
        // The test relies on seed_for giving a seed whose dice show the listed faces in order; the
        // state check then proves that exactly faces.size() numbers were drawn, no more and no
        // fewer.
        const uint32_t seed = seed_for(c.faces);
        game_srand(seed);
        EXPECT_EQ(decided(decide_come_out(me)), c.expected);
        EXPECT_EQ(game_rand_state(), state_after(seed, static_cast<int>(c.faces.size())));
    }
}

// No claims out, day 1, no black result.
constexpr Situation fresh{0, 0, 1, 0};

}  // namespace

TEST_F(ComeOutTest, TrueSeerBySituationAndStyle) {
    // Forced rows list no faces: a marked or called-black seer must claim without drawing. In
    // "style 1, a fake out", faces 1, 1, 2 are not all ones, so the seer claims.
    check_cases({
        {"a cornered seer claims at once", Seer, 0, 0, {0, 0, 1, 0}, 1, 0, {}, {1, AvoidExecution, 0}},
        {"cornered beats called black", Seer, 0, 0, {0, 0, 1, 0}, 1, 1, {}, {1, AvoidExecution, 0}},
        {"called black", Seer, 0, 0, {0, 0, 1, 0}, 0, 1, {}, {1, GotBlackVerdict, 0}},
        {"cornered with three seers out", Seer, 0, 0, {3, 0, 2, 0}, 1, 0, {}, {1, AvoidExecution, 0}},
        {"called black with three seers out", Seer, 0, 0, {3, 0, 2, 0}, 0, 1, {}, {1, GotBlackVerdict, 0}},
        {"style 0, no seer out, snake eyes", Seer, 0, 0, {0, 2, 1, 0}, 0, 0, {1, 1}, {1, Plain, 0}},
        {"style 0, no seer out, waits", Seer, 0, 0, {0, 0, 1, 0}, 0, 0, {1, 2}, {0, Plain, 0}},
        {"style 1, no seer out, comes out", Seer, 1, 0, {0, 0, 1, 0}, 0, 0, {6, 1}, {1, Plain, 0}},
        {"style 1, no seer out, snake eyes hold it", Seer, 1, 0, {0, 0, 1, 0}, 0, 0, {1, 1}, {0, Plain, 0}},
        {"style 0, a fake out, a one", Seer, 0, 0, {1, 0, 1, 0}, 0, 0, {1}, {1, FakeAppeared, 0}},
        {"style 0, a fake out, no one", Seer, 0, 0, {1, 0, 1, 0}, 0, 0, {2}, {0, Plain, 0}},
        {"style 1, a fake out", Seer, 1, 0, {1, 2, 1, 0}, 0, 0, {1, 1, 2}, {1, FakeAppeared, 0}},
        {"style 1, a fake out, three ones", Seer, 1, 0, {1, 0, 1, 0}, 0, 0, {1, 1, 1}, {0, Plain, 0}},
        {"two seers out: third claimant, no dice", Seer, 0, 0, {2, 0, 1, 0}, 0, 0, {}, {1, ThirdClaimant, 0}},
        {"three seers out: silence, no dice", Seer, 1, 0, {3, 0, 1, 0}, 0, 0, {}, {0, Plain, 0}},
        {"the medium count is not looked at", Seer, 0, 0, {2, 3, 1, 1}, 0, 0, {}, {1, ThirdClaimant, 0}},
    });
}

TEST_F(ComeOutTest, TrueMediumBySituationAndStyle) {
    // "(2,1) style 0" draws one die and claims on a one or two: the two claims, the three stays
    // silent.
    check_cases({
        {"cornered", Medium, 0, 0, {0, 0, 1, 1}, 1, 0, {}, {2, AvoidExecution, 0}},
        {"called black", Medium, 0, 0, {0, 0, 1, 1}, 0, 1, {}, {2, GotBlackVerdict, 0}},
        {"black out today, style 0: silence, no dice", Medium, 0, 0, {0, 0, 2, 1}, 0, 0, {}, {0, Plain, 0}},
        {"black out today, style 1, a two", Medium, 1, 0, {0, 0, 2, 1}, 0, 0, {2}, {2, BlackVerdictOut, 0}},
        {"black out today, style 1, a one", Medium, 1, 0, {0, 0, 2, 1}, 0, 0, {1}, {0, Plain, 0}},
        {"black out today, style 2", Medium, 2, 0, {3, 3, 2, 1}, 0, 0, {}, {2, BlackVerdictOut, 0}},
        {"black out yesterday, style 0", Medium, 0, 0, {2, 2, 3, 2}, 0, 0, {}, {2, WaitedForVerdict, 0}},
        {"black out yesterday, style 1: plain", Medium, 1, 0, {0, 0, 3, 2}, 0, 0, {}, {2, Plain, 0}},
        {"(0,0) style 0, three ones", Medium, 0, 0, fresh, 0, 0, {1, 1, 1}, {2, Plain, 0}},
        {"(0,0) style 1, not three ones", Medium, 1, 0, fresh, 0, 0, {1, 1, 2}, {0, Plain, 0}},
        {"(0,0) style 2, a one", Medium, 2, 0, fresh, 0, 0, {1}, {2, Plain, 0}},
        {"(1,0) style 2, a one holds it", Medium, 2, 0, {1, 0, 1, 0}, 0, 0, {1}, {0, Plain, 0}},
        {"(1,0) style 2, a five", Medium, 2, 0, {1, 0, 1, 0}, 0, 0, {5}, {2, Plain, 0}},
        {"(2,0) style 0, a one", Medium, 0, 0, {2, 0, 1, 0}, 0, 0, {1}, {2, CountFavours, 0}},
        {"(2,0) style 1, three ones hold it", Medium, 1, 0, {2, 0, 1, 0}, 0, 0, {1, 1, 1}, {0, Plain, 0}},
        {"(2,0) style 2, a three", Medium, 2, 0, {2, 0, 1, 0}, 0, 0, {3}, {2, CountFavours, 0}},
        {"(0,1) style 1, a one", Medium, 1, 0, {0, 1, 1, 0}, 0, 0, {1}, {2, FakeAppeared, 0}},
        {"(1,1) style 1, a one holds it", Medium, 1, 0, {1, 1, 1, 0}, 0, 0, {1}, {0, Plain, 0}},
        {"(1,1) style 2, not three ones", Medium, 2, 0, {1, 1, 1, 0}, 0, 0, {1, 1, 4}, {2, FakeAppeared, 0}},
        {"(2,1) style 0, a two", Medium, 0, 0, {2, 1, 1, 0}, 0, 0, {2}, {2, FakeAppeared, 0}},
        {"(2,1) style 0, a three", Medium, 0, 0, {2, 1, 1, 0}, 0, 0, {3}, {0, Plain, 0}},
        {"(2,1) style 1, snake eyes hold it", Medium, 1, 0, {2, 1, 1, 0}, 0, 0, {1, 1}, {0, Plain, 0}},
        {"(0,2) style 0, no dice", Medium, 0, 0, {0, 2, 1, 0}, 0, 0, {}, {2, ThirdClaimant, 0}},
        {"(1,2) style 2, three ones hold it", Medium, 2, 0, {1, 2, 1, 0}, 0, 0, {1, 1, 1}, {0, Plain, 0}},
        {"(2,2) style 2, no dice", Medium, 2, 0, {2, 2, 1, 0}, 0, 0, {}, {2, ThirdClaimant, 0}},
        {"(0,3) is not in the table", Medium, 0, 0, {0, 3, 1, 0}, 0, 0, {}, {0, Plain, 0}},
        {"an unknown style never claims by itself", Medium, 3, 0, {0, 0, 1, 2}, 0, 0, {}, {0, Plain, 0}},
        {"an unknown style still claims when cornered", Medium, 3, 0, fresh, 1, 0, {}, {2, AvoidExecution, 0}},
    });
}

TEST_F(ComeOutTest, FalseClaimantsByVariantAndPattern) {
    // Rows with a strategy already set check that it is written back unchanged unless the pattern
    // gives up or stops.
    check_cases({
        // Seer-first (style 0, or a medium-first player that gave up on the medium).
        {"seer-first (0,2)", Madman, 0, 0, {0, 2, 1, 0}, 0, 0, {1, 2}, {1, Plain, 0}},
        {"seer-first (1,0) snake eyes", Werewolf, 0, 5, {1, 0, 1, 0}, 0, 0, {1, 1}, {0, Plain, 5}},
        {"seer-first (1,1)", Werewolf, 0, 5, {1, 1, 1, 0}, 0, 0, {3, 1}, {1, FakeAppeared, 5}},
        {"seer-first (2,1) gives up the seer", Madman, 0, 0, {2, 1, 1, 0}, 0, 0, {}, {0, Plain, SeerGiveUp}},
        {"seer-first (2,2) stops, madman", Madman, 0, 0, {2, 2, 1, 0}, 0, 0, {}, {0, Plain, MadmanStealth}},
        {"seer-first (2,2) stops, werewolf", Werewolf, 0, 5, {2, 2, 1, 0}, 0, 0, {}, {0, Plain, WolfStealth}},
        {"style 0 stays seer-first after SeerGiveUp", Madman, 0, SeerGiveUp, {0, 0, 1, 0}, 0, 0, {2, 1},
         {1, Plain, SeerGiveUp}},
        {"medium-first that gave up the medium", Madman, 1, MediumGiveUp, {1, 0, 1, 0}, 0, 0, {4, 4},
         {1, FakeAppeared, MediumGiveUp}},
        // Medium-first.
        {"medium-first (0,0) three ones", Madman, 1, 0, fresh, 0, 0, {1, 1, 1}, {2, Plain, 0}},
        {"medium-first (1,0) madman, a one", Madman, 1, 0, {1, 0, 1, 0}, 0, 0, {1}, {2, Plain, 0}},
        {"medium-first (1,0) werewolf, a four", Werewolf, 1, 5, {1, 0, 1, 0}, 0, 0, {4}, {0, Plain, 5}},
        {"medium-first (2,0)", Werewolf, 1, 5, {2, 0, 1, 0}, 0, 0, {1, 2, 1}, {2, CountFavours, 5}},
        {"medium-first (0,1) no one", Madman, 1, 0, {0, 1, 1, 0}, 0, 0, {6}, {0, Plain, 0}},
        {"medium-first (1,1) snake eyes", Madman, 1, 0, {1, 1, 1, 0}, 0, 0, {1, 1}, {0, Plain, 0}},
        {"medium-first (2,1)", Werewolf, 1, 5, {2, 1, 1, 0}, 0, 0, {2, 2, 2}, {2, FakeAppeared, 5}},
        {"medium-first (0,2) madman, three ones", Madman, 1, 0, {0, 2, 1, 0}, 0, 0, {1, 1, 1}, {2, Plain, 0}},
        {"medium-first (0,2) madman gives up", Madman, 1, 0, {0, 2, 1, 0}, 0, 0, {1, 1, 2},
         {0, Plain, MediumGiveUp}},
        {"medium-first (0,2) werewolf gives up, no dice", Werewolf, 1, 5, {0, 2, 1, 0}, 0, 0, {},
         {0, Plain, MediumGiveUp}},
        {"medium-first (1,2)", Madman, 1, 0, {1, 2, 1, 0}, 0, 0, {}, {0, Plain, MediumGiveUp}},
        {"medium-first (2,2)", Werewolf, 1, 5, {2, 2, 1, 0}, 0, 0, {}, {0, Plain, WolfStealth}},
        {"a SeerGiveUp with style 2 is medium-first", Madman, 2, SeerGiveUp, {1, 2, 1, 0}, 0, 0, {},
         {0, Plain, MediumGiveUp}},
        // Either role.
        {"either (0,0)", Madman, 2, 0, fresh, 0, 0, {2, 2}, {1, Plain, 0}},
        {"either (1,0) a one holds it", Madman, 2, 0, {1, 0, 1, 0}, 0, 0, {1}, {0, Plain, 0}},
        {"either (2,0)", Werewolf, 2, 5, {2, 0, 1, 0}, 0, 0, {1, 3}, {2, CountFavours, 5}},
        {"either (1,1) a one: seer", Madman, 2, 0, {1, 1, 1, 0}, 0, 0, {1}, {1, FakeAppeared, 0}},
        {"either (1,1) no one: medium", Madman, 2, 0, {1, 1, 1, 0}, 0, 0, {5}, {2, FakeAppeared, 0}},
        {"either (2,1) snake eyes", Werewolf, 2, 5, {2, 1, 1, 0}, 0, 0, {1, 1}, {0, Plain, 5}},
        {"either (0,2)", Madman, 2, 0, {0, 2, 1, 0}, 0, 0, {1, 1, 3}, {1, Plain, 0}},
        {"either (1,2) three ones", Madman, 2, 0, {1, 2, 1, 0}, 0, 0, {1, 1, 1}, {0, Plain, 0}},
        {"either (2,2) stops", Madman, 2, 0, {2, 2, 1, 0}, 0, 0, {}, {0, Plain, MadmanStealth}},
        {"either (3,0) is not in the table", Madman, 2, 0, {3, 0, 1, 0}, 0, 0, {}, {0, Plain, 0}},
        // Stops and the style outside the three variants.
        {"a stealthy werewolf never claims", Werewolf, 2, WolfStealth, fresh, 1, 1, {}, {0, Plain, WolfStealth}},
        {"a stopped madman never claims", Madman, 0, MadmanStealth, fresh, 1, 0, {}, {0, Plain, MadmanStealth}},
        {"a werewolf's WolfStealth is no madman's stop", Madman, 0, WolfStealth, fresh, 0, 0, {3, 3},
         {1, Plain, WolfStealth}},
        {"an unknown style: no variant", Madman, 3, 0, fresh, 1, 1, {}, {0, Plain, 0}},
        {"an unknown style with MediumGiveUp is seer-first", Madman, 3, MediumGiveUp, fresh, 0, 0, {2, 2},
         {1, Plain, MediumGiveUp}},
    });
}

// A called-black or cornered false claimant claims at once, the role by the pattern, or stops.
TEST_F(ComeOutTest, CorneredFalseClaimantsTakeTheirRoleByThePattern) {
    // None of these rows draws a die: forced claims and stops decide from the pattern alone.
    check_cases({
        {"seer-first called black (1,1): seer", Madman, 0, 0, {1, 1, 1, 0}, 0, 1, {}, {1, GotBlackVerdict, 0}},
        {"seer-first called black (2,0): medium", Madman, 0, 0, {2, 0, 1, 0}, 0, 1, {}, {2, GotBlackVerdict, 0}},
        {"seer-first cornered (1,0): medium", Werewolf, 0, 5, {1, 0, 1, 0}, 1, 0, {}, {2, AvoidExecution, 5}},
        {"seer-first cornered (1,2): seer", Werewolf, 0, 5, {1, 2, 1, 0}, 1, 0, {}, {1, AvoidExecution, 5}},
        {"medium-first called black (1,1): medium", Madman, 1, 0, {1, 1, 1, 0}, 0, 1, {},
         {2, GotBlackVerdict, 0}},
        {"medium-first cornered (0,1): seer", Werewolf, 1, 5, {0, 1, 1, 0}, 1, 0, {}, {1, AvoidExecution, 5}},
        {"either cornered (0,0): medium", Madman, 2, 0, fresh, 1, 0, {}, {2, AvoidExecution, 0}},
        {"either called black (1,2): seer", Madman, 2, 0, {1, 2, 1, 0}, 0, 1, {}, {1, GotBlackVerdict, 0}},
        {"called black beats cornered", Madman, 2, 0, fresh, 1, 1, {}, {2, GotBlackVerdict, 0}},
        {"(2,2) stops the madman", Madman, 1, 0, {2, 2, 1, 0}, 1, 0, {}, {0, Plain, MadmanStealth}},
        {"three seers stop the werewolf", Werewolf, 0, 5, {3, 0, 1, 0}, 0, 1, {}, {0, Plain, WolfStealth}},
        {"three mediums stop the madman", Madman, 2, 0, {0, 3, 1, 0}, 1, 0, {}, {0, Plain, MadmanStealth}},
    });
}

// Own results: read only for a real target of last night, from day 1 (seer) or day 2 (medium) on.
TEST_F(ComeOutTest, OwnBlackResultOfLastNight) {
    // The answer expected when only the own result can make a claim; any other reason means no
    // claim at all.
    struct OwnCase {
        const char* what;
        int role, day, target;
        int expected_reason;
    };
    const OwnCase cases[] = {
        {"seer, day 1, black", Seer, 1, 7, FoundWerewolf},
        {"seer, day 3, black", Seer, 3, 7, FoundWerewolf},
        {"seer, day 0: no night yet", Seer, 0, 7, Plain},
        {"seer, no target last night", Seer, 2, -1, Plain},
        {"medium, day 1: its first reading is never used", Medium, 1, 7, Plain},
        {"medium, day 2, black", Medium, 2, 7, FoundWerewolf},
        {"medium, no target last night", Medium, 2, -1, Plain},
    };
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerState& p = become(c.role, 0);
        p.claim_reason = Plain;
        // Every night's target is set to the black-judged 7 and then last night's replaced by the
        // case's target, so a claim can only come from reading the wrong night.
        for (int& t : p.last_night_target) t = 7;
        if (c.day >= 1) p.last_night_target[c.day - 1] = c.target;
        p.verdicts[7] = VerdictWerewolf;
        // What a read of verdicts[-1] would find: a guess value that reads as a black result.
        p.role_guess[15] = VerdictWerewolf;
        // An earlier night's black result is not last night's.
        if (c.day >= 2) p.last_night_target[c.day - 2] = 7;
        set_situation({3, 3, c.day, 0});  // no pattern claim: only the own result can make one
        // Only the answer is checked for non-claims; the reason may be any held one.
        const Decision got = decided(decide_come_out(me));
        if (c.expected_reason == FoundWerewolf)
            EXPECT_EQ(got, (Decision{c.role, FoundWerewolf, 0}));
        else
            EXPECT_EQ(got.result, 0);
    }
}

// Once claimed, never again; roles without a claim never come out.
TEST_F(ComeOutTest, NoSecondClaimAndNoClaimForOtherRoles) {
    // Each role, already claimed and carrying both marks, must answer 0, keep Plain and normal
    // strategy, and draw nothing.
    for (int role : {Seer, Medium, Madman, Werewolf, Villager, Hunter, FirstVictim}) {
        SCOPED_TRACE(role);
        PlayerState& p = become(role, 2);
        p.claim_reason = Plain;
        p.marked_for_execution = 1;
        p.called_black = 1;
        p.claimed_role = role == Medium ? Medium : Seer;
        game_srand(5);
        EXPECT_EQ(decided(decide_come_out(me)), (Decision{0, Plain, 0}));
        EXPECT_EQ(game_rand_state(), state_after(5, 0));
        // With the claim cleared the marks force a claim, but only the four claiming roles answer
        // nonzero.
        p.claimed_role = -1;
        const int got = decide_come_out(me);
        EXPECT_EQ(got != 0, role == Seer || role == Medium || role == Madman || role == Werewolf);
    }
}

// Over many random situations the game decides as the second writing does: the answer, what it writes, and
// the dice it draws (the generator's state after).
TEST_F(ComeOutTest, AgreesWithTheRulesOverRandomSituations) {
    // A fixed seed makes every round repeat from run to run.
    std::mt19937 rng(20261216);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int roles[] = {Seer, Medium, Madman, Werewolf, Villager, Hunter};
    const int strategies[] = {StrategyNormal, WolfFakeClaim, WolfStealth, SeerGiveUp, MediumGiveUp, MadmanStealth};
    int claims = 0;
    for (int round = 0; round < 20000; ++round) {
        for (int i = 0; i < character_count; ++i) players[i].dead = 0;
        PlayerState& p = players[me];
        p.role = roles[pick(0, 5)];
        // About one player in sixteen has already claimed, seer or medium at random.
        p.claimed_role = pick(0, 15) == 0 ? pick(1, 2) : -1;
        p.seer_claim_style = pick(0, 1);
        // Styles run to 3 so the unknown style, outside 0..2, is reached for medium and false
        // claimants.
        p.medium_claim_style = pick(0, 3);
        p.madman_claim_style = pick(0, 3);
        p.strategy = strategies[pick(0, 5)];
        p.marked_for_execution = pick(0, 7) == 0;
        p.called_black = pick(0, 7) == 0;
        p.claim_reason = Plain;
        // About a third of the nights have no target; verdicts take -1, 0 or 1.
        for (int& t : p.last_night_target) t = pick(0, 2) == 0 ? -1 : pick(0, 11);
        for (int& v : p.verdicts) v = pick(-1, 1);
        p.role_guess[15] = pick(0, 8);
        const int S = pick(0, 3), M = pick(0, 3), day = pick(0, 5), black = pick(0, 2);
        // Half the rounds kill every second claimant, so the dead are counted as well as the
        // living.
        set_claims(S, M, pick(0, 1));
        current_day = day;
        black_result_state = black;
        // The reference reads this copy taken before either run, so its answer rests only on the
        // round's inputs.
        const PlayerState before = p;
        const uint32_t seed = static_cast<uint32_t>(rng());

        // Both runs start from the same seed; the states afterwards agree only if both drew the
        // same count of numbers.
        game_srand(seed);
        const Decision want = reference(before, S, M, day, black);
        const uint32_t want_state = game_rand_state();

        game_srand(seed);
        const Decision got = decided(decide_come_out(me));
        ASSERT_EQ(got, want) << "round " << round << " role " << before.role << " (S, M) (" << S << ", " << M
                             << ") day " << day << " black " << black << " styles " << before.seer_claim_style
                             << before.medium_claim_style << before.madman_claim_style << " strategy "
                             << before.strategy;
        ASSERT_EQ(game_rand_state(), want_state) << "round " << round;
        claims += got.result != 0;
    }
    EXPECT_GT(claims, 2000);  // the random situations reach the claims, not only the silences
}

// On a day whose black result is fresh, a style-1 medium claims in about five decisions of six.
TEST_F(ComeOutTest, StyleOneMediumClaimsOnABlackDayFiveTimesInSix) {
    // One seer out, day 2, black state 1: a style-1 medium throws one die and claims unless it
    // shows a one.
    become(Medium, 1);
    set_situation({1, 0, 2, 1});
    game_srand(77);
    int claimed = 0;
    for (int i = 0; i < 6000; ++i) {
        // Only the reason is reset: decide_come_out leaves claimed_role unset, since any later
        // call with it set would answer 0. The expected count is 6000 × 5/6 = 5000, with a
        // standard deviation near 29, so 150 is about five of them.
        players[me].claim_reason = Plain;
        claimed += decide_come_out(me) == 2;
    }
    EXPECT_NEAR(claimed, 5000, 150);
}

// try_claim acts on the decision: a claim is the player's act in the reports, and in the discussion it
// may still speak again; without a claim nothing changes.
TEST_F(ComeOutTest, TryClaimMarksTheClaimantsTurn) {
    // returns is try_claim's answer; acted and reported are the a_f and reported_today values left
    // for slot 1.
    struct TryCase {
        const char* what;
        int theme, marked;
        int returns, acted, reported;
    };
    // Only the discussion leaves a_f at 0 after a claim, so the claimant may speak again there.
    const TryCase cases[] = {
        {"a claim in the reports", ThemeReports, 1, 1, 1, 1},
        {"a claim in the discussion", ThemeDiscussion, 1, 1, 0, 1},
        {"a claim in the vote", ThemeVote, 1, 1, 1, 1},
        {"no claim", ThemeReports, 0, 0, 0, 0},
    };
    for (const TryCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerState& p = become(Seer, 0);
        // The previous case's claim would otherwise make every later decision answer 0.
        p.claimed_role = -1;  // the case before may have claimed
        p.marked_for_execution = c.marked;
        p.claim_reason = Plain;
        // Three seers out give the seer no pattern claim, so only the mark can make one.
        set_situation({3, 0, 2, 0});  // no claim by the pattern
        theme = c.theme;
        a_f[me] = 0;
        reported_today[me] = 0;
        game_srand(3);
        EXPECT_EQ(try_claim(me), c.returns);
        EXPECT_EQ(a_f[me], c.acted);
        EXPECT_EQ(reported_today[me], c.reported);
        EXPECT_EQ(p.claim_reason, c.marked ? AvoidExecution : Plain);
        // The claim it makes is the one decided: a seer claim, recorded.
        EXPECT_EQ(p.claimed_role, c.returns ? int(Seer) : -1);
        // Deciding drew no dice; a claim's listeners may roll theirs afterwards.
        if (!c.returns) {
            EXPECT_EQ(game_rand_state(), state_after(3, 0));
        }
    }
}

// A claimant already out, or a slot outside the table: try_claim leaves everything alone.
TEST_F(ComeOutTest, TryClaimOfAClaimedPlayerChangesNothing) {
    // Already claimed and called black: try_claim answers 0 and leaves the turn marks and strategy
    // untouched.
    PlayerState& p = become(Madman, 2);
    p.claimed_role = Seer;
    p.called_black = 1;
    theme = ThemeReports;
    a_f[me] = 0;
    reported_today[me] = 0;
    EXPECT_EQ(try_claim(me), 0);
    EXPECT_EQ(a_f[me], 0);
    EXPECT_EQ(reported_today[me], 0);
    EXPECT_EQ(p.strategy, StrategyNormal);
    // Slots -1 and 16 both answer 0.
    EXPECT_EQ(try_claim(-1), 0);
    EXPECT_EQ(try_claim(16), 0);
}
