// The human's commands as the menus reach them: the choices the menus leave open on screen, the yes/no
// or OK window carrying the action, and what confirming or declining does to the village.

#include <cstring>
#include <string>

#include "data/confirm_actions.hpp"
#include "game/ai/claims.hpp"
#include "game/ai/come_out.hpp"
#include "game/ai/night_choices.hpp"
#include "scenes/human_commands.hpp"
#include "scenes/scenes.hpp"
#include "tests/game/village_fixture.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"

namespace {

constexpr int partner = 4;

int open_window_count() {
    int n = 0;
    for (const MessageWindow& w : message_windows) n += w.in_use ? 1 : 0;
    return n;
}

// The system message of this id, if one is open.
const MessageWindow* system_message(int id) {
    for (const MessageWindow& w : message_windows)
        if (w.in_use && w.role == SystemMessageWindow && w.subject == id) return &w;
    return nullptr;
}

// Everything a command may write, to show that one wrote nothing.
struct Snapshot {
    PlayerState players_copy[player_slot_count];
    int32_t tables[9][16];
    CharacterStats stats[16];
    int32_t mode, role;

    static Snapshot take() {
        Snapshot s;
        std::memcpy(s.players_copy, players, sizeof players);
        const int32_t* from[9] = {attack_targets, guard_targets, divination_targets, executed_by_day, a_f,
                                  reported_today, seer_claim_order, medium_claim_order, vote_tally};
        for (int i = 0; i < 9; ++i) std::memcpy(s.tables[i], from[i], sizeof s.tables[i]);
        std::memcpy(s.stats, game_stats, sizeof game_stats);
        s.mode = game_mode;
        s.role = chosen_role;
        return s;
    }
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

}  // namespace

class HumanCommandTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        seat(human_seer);
        current_scene = Game;
        at(Daytime, ThemeReports, 2);
    }

    // The moment the human has the floor: no windows, nothing queued, the step machine waiting.
    static void at(int phase, int th, int day) {
        game_phase = phase;
        theme = th;
        current_day = day;
        close_all_windows();
        talk_queue_clear();
        human_pending = 1;
        game_step.value = StepHumanTurn;
    }

    static void fresh(const std::vector<int>& layout) {
        deal(3, Arcade, Villager);
        seat(layout);
    }

    static void no(int action) { decline_player_action(ask(action)); }
    // A seer's or medium's statement (`action`): `target` on the list, `verdict` on its menu, then yes.
    static void state_result(int action, int target, int verdict) {
        pick(target, action);
        pick_verdict(verdict, action);
        yes(action);
    }

    // A first statement in a fresh village on `day`, after `arrange`: it says the claim line the
    // situation gives, then the result line with its tag, and the claim takes its order.
    struct FirstStatement {
        const char* what;
        int day, verdict;
        void (*arrange)();
        int claim_line, result_tag, claim_order;
    };
    // The human as seer or medium (by `action`) states the case's verdict about `target`; what the
    // statement says and records.
    static void expect_first_statement(const FirstStatement& c, int action, int target) {
        SCOPED_TRACE(c.what);
        const bool seer = action == ActionSeerStatement;
        fresh(seer ? human_seer : human_medium);
        at(Daytime, ThemeReports, c.day);
        black_result_state = 0;
        c.arrange();
        state_result(action, target, c.verdict);
        EXPECT_TRUE(turn_ended());
        const int claim_tag = seer ? TagSeerClaimed : TagMediumClaimed;
        const int result_line = c.verdict == VerdictHuman ? (seer ? 259 : 271) : (seer ? 261 : 277);
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(c.claim_line, 0, -1, claim_tag),
                                                           line(result_line, 0, target, c.result_tag)}));
        EXPECT_EQ(players[0].claimed_role, seer ? Seer : Medium);
        EXPECT_EQ(seer_claim_order[0], seer ? c.claim_order : 0);
        EXPECT_EQ(medium_claim_order[0], seer ? 0 : c.claim_order);
        EXPECT_EQ(players[0].verdicts[target], c.verdict);
        EXPECT_EQ(players[0].announced_verdicts[target], c.verdict);
        EXPECT_EQ(players[0].black_announced[target], c.verdict == VerdictWerewolf ? 1 : 0);
        // The prologue has no last night to record the statement in.
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(players[0].last_night_target[n], n == c.day - 1 ? target : -1) << "night " << n;
    }
    // OK on the prompt on screen; it must carry the action.
    static void ok_on_screen(int action) {
        const int slot = find_window(MenuWindow, OkPrompt);
        ASSERT_NE(slot, -1);
        ASSERT_EQ(message_windows[slot].action, action);
        confirm_result_action(slot);
    }
    static void ok(int action) {
        open_menu(OkPrompt, 1, 0, action);
        ok_on_screen(action);
    }

    // End: the turn is given back and the human's windows are gone.
    static bool turn_ended() { return human_pending == 0 && open_window_count() == 0; }

    // The windows a confirmed night ability leaves: its result message and an OK carrying the action.
    static void expect_result_prompt(int message, int action) {
        EXPECT_EQ(open_window_count(), 2);
        EXPECT_NE(system_message(message), nullptr) << message;
        const int slot = find_window(MenuWindow, OkPrompt);
        ASSERT_NE(slot, -1);
        EXPECT_EQ(message_windows[slot].action, action);
        EXPECT_EQ(human_pending, 1);
    }

    static QueuedLine line(int id, int owner, int tx = -1, int tag = TagNone, int auto_close = 0,
                           int full_screen = 0) {
        return {id, owner, tx, tag, auto_close, full_screen};
    }
};

// ---- Talk topics ---------------------------------------------------------------------------------

// The topics the whole village has now heard set their kind for every living player and for no one
// dead; the attack planning of the night sets none. Each says its line with its tag and ends the turn.
TEST_F(HumanCommandTest, TopicsMarkTheirKindForTheLivingAndSayTheirLine) {
    struct Case {
        int action, kind, line, tag;
    };
    const Case cases[] = {
        {ActionSmallTalk, IntentSmallTalk, 48, TagSmallTalk},
        {ActionAttackTopic, IntentAttackTopic, 69, TagAttackTopic},
        {ActionClaimBreakdown, IntentClaimBreakdown, 97, TagClaimBreakdown},
        {ActionVoteTopic, IntentVoteTopic, 155, TagVoteTopic},
        {ActionAttackPlanning, -1, 211, TagAttackPlanning},
    };
    for (const Case& c : cases) {
        fresh(human_werewolf);
        kill(5);
        at(c.action == ActionAttackPlanning ? Night : Daytime,
           c.action == ActionAttackPlanning ? ThemeWolfNightTalk : ThemeDiscussion, 2);
        yes(c.action);
        EXPECT_TRUE(turn_ended()) << c.action;
        EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(c.line, 0, -1, c.tag)}) << c.action;
        for (int i = 0; i < character_count; ++i)
            for (int k = 0; k < intent_kind_count; ++k)
                EXPECT_EQ(players[i].topic_used[k], k == c.kind && i != 5 ? 1 : 0)
                    << "action " << c.action << " player " << i << " kind " << k;
        EXPECT_EQ(players[0].small_talk_done, c.action == ActionSmallTalk ? 1 : 0) << c.action;
        for (int i = 1; i < character_count; ++i) EXPECT_EQ(players[i].small_talk_done, 0);
    }
}

// The trial vote and the call to vote now both cast the human's vote and close the vote topics for
// everyone alive; the trial vote says its call, the vote now starts the table at once.
TEST_F(HumanCommandTest, TrialVoteAndVoteNowCastTheHumansVote) {
    struct Case {
        int action, vote_round;
        std::vector<QueuedLine> lines;
    };
    const Case cases[] = {
        {ActionTrialVote, 0, {line(184, 0, -1, TagTrialVoteCall)}},
        {ActionVoteNow, 0, {line(192, narrator, -1, TagRunVote), line(194, narrator, -1, TagTrialVoteResult, 0, 1)}},
        {ActionVoteNow, 2, {line(192, narrator, -1, TagRunVote), line(196, narrator, -1, TagTrialVoteResult, 0, 1)}},
    };
    for (const Case& c : cases) {
        fresh(human_seer);
        kill(9);
        at(Daytime, ThemeDiscussion, 3);
        vote_round = c.vote_round;
        pick(7, c.action);
        yes(c.action);
        EXPECT_TRUE(turn_ended()) << c.action;
        EXPECT_EQ(players[0].vote, 7) << c.action;
        EXPECT_EQ(queued_lines(), c.lines) << c.action << " round " << c.vote_round;
        for (int i = 0; i < character_count; ++i) {
            const int living = i != 9 ? 1 : 0;
            EXPECT_EQ(players[i].topic_used[IntentTrialVoteCall], living) << i;
            EXPECT_EQ(players[i].topic_used[IntentVoteTopic], living) << i;
            EXPECT_EQ(players[i].topic_used[IntentSmallTalk], 0) << i;
            if (i != 0) {
                EXPECT_EQ(players[i].vote, -1) << i;
            }
        }
    }
}

// Vouching and accusing close the topic for the human alone. Turning on a player the human trusted,
// or vouching for one it doubted, is said as a change of mind; the stance then follows the words.
TEST_F(HumanCommandTest, VouchAndAccuseSayAChangeOfMindWhenTheStanceTurns) {
    struct Case {
        int action, stance_before, line, tag, stance_after;
    };
    const Case cases[] = {
        {ActionVouch, StanceUndecided, 135, TagVouch, StanceTrust},
        {ActionVouch, StanceTrust, 135, TagVouch, StanceTrust},
        {ActionVouch, StanceDoubt, 142, TagChangeOfMind, StanceTrust},
        {ActionAccuse, StanceUndecided, 138, TagAccuse, StanceDoubt},
        {ActionAccuse, StanceDoubt, 138, TagAccuse, StanceDoubt},
        {ActionAccuse, StanceTrust, 143, TagChangeOfMind, StanceDoubt},
    };
    for (const Case& c : cases) {
        fresh(human_seer);
        at(Daytime, ThemeDiscussion, 2);
        players[0].stance[6] = c.stance_before;
        players[0].stance[8] = StanceDoubt;
        pick(6, c.action);
        yes(c.action);
        const int kind = c.action == ActionVouch ? IntentVouch : IntentAccuse;
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(c.line, 0, 6, c.tag)})
            << c.action << " from stance " << c.stance_before;
        EXPECT_EQ(players[0].stance[6], c.stance_after);
        EXPECT_EQ(players[0].stance[8], StanceDoubt);
        EXPECT_EQ(players[0].topic_used[kind], 1);
        for (int i = 1; i < character_count; ++i) EXPECT_EQ(players[i].topic_used[kind], 0) << i;
    }
}

// ---- The werewolf partners ------------------------------------------------------------------------

// Each answer to the partner's proposals: yes agrees and sets the partner's strategy; no to a first
// proposal brings its counter-proposal, which closes by itself and leaves the strategy to the next
// answer; no to a counter-proposal settles the strategy all the same.
TEST_F(HumanCommandTest, TheAnswersToThePartnersProposals) {
    struct Case {
        int action;
        bool yes;
        int line, tag, auto_close, strategy;
    };
    constexpr int unchanged = SeerOut;  // a strategy no answer sets
    const Case cases[] = {
        {ActionAnswerHide, true, 55, TagNone, 0, WolfStealth},
        {ActionAnswerHide, false, 56, TagCounterFakeClaim, 1, unchanged},
        {ActionAnswerCounterClaim, true, 57, TagNone, 0, WolfFakeClaim},
        {ActionAnswerCounterClaim, false, 58, TagNone, 0, WolfStealth},
        {ActionAnswerFakeClaim, true, 60, TagNone, 0, WolfFakeClaim},
        {ActionAnswerFakeClaim, false, 61, TagCounterHide, 1, unchanged},
        {ActionAnswerCounterHide, true, 62, TagNone, 0, WolfStealth},
        {ActionAnswerCounterHide, false, 63, TagNone, 0, WolfFakeClaim},
        {ActionAnswerEither, true, 65, TagNone, 0, WolfStealth},
        {ActionAnswerEither, false, 66, TagCounterEither, 1, unchanged},
        {ActionAnswerCounterEither, true, 67, TagNone, 0, WolfFakeClaim},
        {ActionAnswerCounterEither, false, 68, TagNone, 0, WolfFakeClaim},
    };
    for (const Case& c : cases) {
        fresh(human_werewolf);
        at(Night, ThemeWolfStrategy, 0);
        players[partner].strategy = unchanged;
        players[0].strategy = unchanged;
        if (c.yes)
            yes(c.action);
        else
            no(c.action);
        const char* answer = c.yes ? "yes" : "no";
        EXPECT_TRUE(turn_ended()) << c.action << " " << answer;
        EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(c.line, partner, -1, c.tag, c.auto_close)})
            << c.action << " " << answer;
        EXPECT_EQ(players[partner].strategy, c.strategy) << c.action << " " << answer;
        EXPECT_EQ(players[0].strategy, unchanged) << c.action << " " << answer;
    }
}

// The human who names the victim has it taken even while the partner lives; the partner only
// comments, and a dead partner says nothing.
TEST_F(HumanCommandTest, TheHumanWerewolfNamesTheVictim) {
    for (bool partner_alive : {true, false}) {
        fresh(human_werewolf);
        if (!partner_alive) kill(partner);
        at(Night, ThemeWolfNightTalk, 3);
        attack_targets[3] = -1;
        attack_targets[2] = 9;
        pick(8, ActionAttackTarget);
        yes(ActionAttackTarget);
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(attack_targets[3], 8);
        EXPECT_EQ(attack_targets[2], 9);
        std::vector<QueuedLine> said = {line(236, 0)};
        if (partner_alive) said.push_back(line(235, partner));
        EXPECT_EQ(queued_lines(), said) << "partner alive " << partner_alive;
    }
}

// The partner's offer to choose: yes takes the partner's own choice as tonight's victim; no brings
// the night menu back through a line that closes by itself, and tonight's victim stays open.
TEST_F(HumanCommandTest, ThePartnersOfferToChooseTheVictim) {
    seat(human_werewolf);
    kill(5);
    at(Night, ThemeWolfNightTalk, 2);
    players[1].claimed_role = Seer;  // someone for the partner to go after
    game_srand(11);
    const int expected = choose_attack_target(partner);
    ASSERT_NE(expected, -1);
    attack_targets[2] = -1;
    game_srand(11);
    yes(ActionPartnerChoosesAttack);
    EXPECT_TRUE(turn_ended());
    EXPECT_EQ(attack_targets[2], expected);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(234, partner)});

    at(Night, ThemeWolfNightTalk, 3);
    attack_targets[3] = -1;
    no(ActionPartnerChoosesAttack);
    EXPECT_TRUE(turn_ended());
    EXPECT_EQ(attack_targets[3], -1);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(233, partner, -1, TagNightMenu, 1)});
}

// ---- The vote and the night abilities --------------------------------------------------------------

// Yes to the vote casts it and shows what was set, with the turn still held; its OK runs the vote
// table: the first vote's or a re-vote's, over the whole screen.
TEST_F(HumanCommandTest, TheVoteIsSetThenItsOkRunsTheTable) {
    for (int round : {0, 1}) {
        at(Daytime, ThemeVote, 3);
        vote_round = round;
        players[0].vote = -1;
        pick(6, ActionSetVote);
        yes(ActionSetVote);
        EXPECT_EQ(players[0].vote, 6);
        expect_result_prompt(24, ActionSetVote);
        const MessageWindow* said = system_message(24);
        ASSERT_NE(said, nullptr);
        EXPECT_NE(std::string(said->text[0]).find(players[6].name), std::string::npos) << said->text[0];
        EXPECT_TRUE(queued_lines().empty());

        ok_on_screen(ActionSetVote);
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(192, narrator, -1, TagRunVote),
                                                           line(round ? 196 : 194, narrator, -1, TagVoteResult, 0, 1)}))
            << "round " << round;
    }
}

// The seer's divination gives the true result, counts a werewolf found, and its OK ends the night.
TEST_F(HumanCommandTest, TheDivinationShowsTheTrueResultAndItsOkEndsTheNight) {
    struct Case {
        int target, verdict, found;
    };
    for (const Case& c : {Case{5, VerdictWerewolf, 1}, Case{6, VerdictHuman, 0}, Case{7, VerdictHuman, 0}}) {
        fresh(human_seer);
        at(Night, ThemeSilence, 2);
        for (int& v : players[0].verdicts) v = VerdictNone;
        const int before = game_stats[0].counters[StatWerewolvesDivined];
        pick(c.target, ActionDivine);
        yes(ActionDivine);
        EXPECT_EQ(players[0].verdicts[c.target], c.verdict) << c.target;
        EXPECT_EQ(players[0].last_night_target[2], c.target);
        EXPECT_EQ(players[0].last_night_target[1], -1);
        EXPECT_EQ(divination_targets[2], c.target);
        EXPECT_EQ(guard_targets[2], -1);
        EXPECT_EQ(game_stats[0].counters[StatWerewolvesDivined], before + c.found) << c.target;
        expect_result_prompt(8, ActionDivine);
        EXPECT_NE(game_step.value, StepPhaseOver);

        ok_on_screen(ActionDivine);
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(game_step.value, StepPhaseOver);
        EXPECT_TRUE(queued_lines().empty());
    }
}

TEST_F(HumanCommandTest, TheGuardIsSetAndItsOkEndsTheNight) {
    seat(human_hunter);
    at(Night, ThemeSilence, 3);
    pick(2, ActionGuard);
    yes(ActionGuard);
    EXPECT_EQ(guard_targets[3], 2);
    EXPECT_EQ(players[0].last_night_target[3], 2);
    EXPECT_EQ(divination_targets[3], -1);
    expect_result_prompt(23, ActionGuard);

    ok_on_screen(ActionGuard);
    EXPECT_TRUE(turn_ended());
    EXPECT_EQ(game_step.value, StepPhaseOver);
}

// The medium's night window offers OK only: it reads the true role of today's executed player, shows
// it, and the OK of that result ends the night. With nobody executed the night ends at once.
TEST_F(HumanCommandTest, TheMediumsNightReading) {
    struct Case {
        int executed, verdict;
    };
    for (const Case& c : {Case{4, VerdictWerewolf}, Case{6, VerdictHuman}, Case{8, VerdictHuman}}) {
        fresh(human_medium);
        at(Night, ThemeSilence, 2);
        executed_by_day[2] = c.executed;
        executed_by_day[1] = 9;
        kill(c.executed);
        for (int& v : players[0].verdicts) v = VerdictNone;
        ok(ActionMediumReading);
        EXPECT_EQ(players[0].verdicts[c.executed], c.verdict) << c.executed;
        EXPECT_EQ(players[0].verdicts[9], VerdictNone);
        EXPECT_EQ(players[0].last_night_target[2], c.executed);
        expect_result_prompt(10, ActionNightDone);
        EXPECT_NE(game_step.value, StepPhaseOver);

        ok_on_screen(ActionNightDone);
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(game_step.value, StepPhaseOver);
        // The computer seer still divines tonight.
        EXPECT_EQ(divination_targets[2], -1);
        resolve_night();
        EXPECT_NE(divination_targets[2], -1);
    }

    fresh(human_medium);
    at(Night, ThemeSilence, 3);
    executed_by_day[3] = -1;
    const Snapshot before = Snapshot::take();
    ok(ActionMediumReading);
    EXPECT_TRUE(turn_ended());
    EXPECT_EQ(game_step.value, StepPhaseOver);
    EXPECT_TRUE(Snapshot::take() == before);
}

// A night past the end of the per-night tables: the abilities write no table and show nothing; the
// werewolf's lines are still said.
TEST_F(HumanCommandTest, NightCommandsWithoutANightIndexWriteNoTable) {
    for (int day : {-1, 16}) {
        for (int action : {ActionDivine, ActionGuard}) {
            seat(action == ActionDivine ? human_seer : human_hunter);
            at(Night, ThemeSilence, day);
            pick(6, action);
            const int windows = open_window_count() + 2;
            const Snapshot before = Snapshot::take();
            yes(action);
            EXPECT_TRUE(Snapshot::take() == before) << action << " day " << day;
            EXPECT_EQ(open_window_count(), windows);
            EXPECT_EQ(human_pending, 1);
        }

        seat(human_werewolf);
        at(Night, ThemeWolfNightTalk, day);
        pick(6, ActionAttackTarget);
        Snapshot before = Snapshot::take();
        yes(ActionAttackTarget);
        EXPECT_TRUE(Snapshot::take() == before) << "day " << day;
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(236, 0), line(235, partner)}));

        at(Night, ThemeWolfNightTalk, day);
        before = Snapshot::take();
        yes(ActionPartnerChoosesAttack);
        EXPECT_TRUE(Snapshot::take() == before) << "day " << day;
        EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(234, partner)});

        seat(human_medium);
        at(Night, ThemeSilence, day);
        before = Snapshot::take();
        ok(ActionMediumReading);
        EXPECT_TRUE(Snapshot::take() == before) << "day " << day;
        EXPECT_TRUE(turn_ended());
        EXPECT_EQ(game_step.value, StepPhaseOver);
    }
}

// ---- What does nothing -----------------------------------------------------------------------------

// In the Game scene, no to its questions changes nothing except for the partner's questions, and
// leaves the windows.
TEST_F(HumanCommandTest, NoInTheGameSceneChangesNothing) {
    const int actions[] = {ActionQuitGame,    ActionSeerStatement, ActionMediumStatement, ActionSetVote,
                           ActionDivine,      ActionGuard,         ActionAttackTarget,    ActionSmallTalk,
                           ActionAttackTopic, ActionAttackPlanning, ActionClaimBreakdown, ActionVoteTopic,
                           ActionVouch,       ActionAccuse,        ActionTrialVote,       ActionVoteNow};
    for (int action : actions) {
        seat(human_werewolf);
        at(Night, ThemeWolfNightTalk, 2);
        players[0].stance[6] = StanceDoubt;
        pick(6, action);
        pick_verdict(VerdictWerewolf, action);
        const int yes_no = ask(action);
        const int windows = open_window_count();
        const Snapshot before = Snapshot::take();
        decline_player_action(yes_no);
        EXPECT_TRUE(Snapshot::take() == before) << action;
        EXPECT_EQ(open_window_count(), windows) << action;
        EXPECT_EQ(human_pending, 1) << action;
        EXPECT_EQ(current_scene, Game) << action;
        EXPECT_TRUE(queued_lines().empty()) << action;
    }
}

// Codes that are not confirmations of the table they are handed to, and slots outside the window
// table, do nothing.
TEST_F(HumanCommandTest, CodesOutsideTheirTableDoNothing) {
    struct Case {
        void (*command)(int);
        int action;
    };
    const Case cases[] = {
        {confirm_player_action, ActionNone},         {confirm_player_action, ActionChooseTarget},
        {confirm_player_action, ActionMediumReading}, {confirm_player_action, ActionNightDone},
        {confirm_player_action, ActionNightDivinePrompt}, {confirm_player_action, ActionLastWords},
        {confirm_player_action, 25},                 {confirm_player_action, 4},
        {confirm_result_action, ActionNone},         {confirm_result_action, ActionSeerStatement},
        {confirm_result_action, ActionAttackTarget}, {confirm_result_action, ActionAnswerHide},
        {confirm_result_action, ActionSmallTalk},    {confirm_result_action, ActionStartArcade},
        {decline_player_action, ActionMediumReading}, {decline_player_action, ActionNone},
    };
    for (const Case& c : cases) {
        seat(human_werewolf);
        at(Night, ThemeWolfNightTalk, 2);
        pick(6, c.action);
        const int slot = ask(c.action);
        const int windows = open_window_count();
        const Snapshot before = Snapshot::take();
        c.command(slot);
        EXPECT_TRUE(Snapshot::take() == before) << c.action;
        EXPECT_EQ(open_window_count(), windows) << c.action;
        EXPECT_EQ(human_pending, 1) << c.action;
        EXPECT_EQ(game_step.value, StepHumanTurn) << c.action;
        EXPECT_TRUE(queued_lines().empty()) << c.action;
    }

    for (int slot : {-1, window_count}) {
        at(Night, ThemeWolfNightTalk, 2);
        ask(ActionAnswerHide);
        const Snapshot before = Snapshot::take();
        confirm_player_action(slot);
        decline_player_action(slot);
        confirm_result_action(slot);
        EXPECT_TRUE(Snapshot::take() == before) << slot;
        EXPECT_EQ(human_pending, 1);
        EXPECT_TRUE(queued_lines().empty());
    }
}

TEST_F(HumanCommandTest, QuittingTheGame) {
    no(ActionQuitGame);
    EXPECT_EQ(current_scene, Game);
    yes(ActionQuitGame);
    EXPECT_EQ(current_scene, Exit);
}

// A prompt still open when the next phase begins is closed, and the step machine no longer waits.
TEST_F(HumanCommandTest, APromptLeftOpenIsClosedWhenThePhaseChanges) {
    at(Daytime, ThemeVote, 2);
    pick(6, ActionSetVote);
    yes(ActionSetVote);
    ASSERT_NE(find_window(MenuWindow, OkPrompt), -1);
    game_phase = Evening;
    game_phase_enter();
    EXPECT_EQ(human_pending, 0);
    EXPECT_EQ(find_window(MenuWindow, OkPrompt), -1);
    EXPECT_EQ(system_message(24), nullptr);
}

// ---- The seer's statement --------------------------------------------------------------------------

// The first statement claims with the line the situation gives, then states the chosen result about
// the chosen player; it overwrites the human's own record of last night with what it announced.
TEST_F(HumanCommandTest, TheSeersFirstStatementClaimsThenStatesTheResult) {
    at(Daytime, ThemeReports, 2);
    players[0].last_night_target[1] = 7;  // the night's real divination
    players[0].verdicts[7] = VerdictHuman;
    state_result(ActionSeerStatement, 9, VerdictHuman);
    EXPECT_TRUE(turn_ended());
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(32, 0, -1, TagSeerClaimed), line(259, 0, 9, TagSeerWhite)}));
    EXPECT_EQ(players[0].last_night_target[1], 9);
    EXPECT_EQ(players[0].verdicts[9], VerdictHuman);
    EXPECT_EQ(players[0].verdicts[7], VerdictHuman);
    EXPECT_EQ(players[0].announced_verdicts[9], VerdictHuman);
    EXPECT_EQ(players[0].announced_verdicts[7], VerdictNone);
    EXPECT_EQ(players[0].black_announced[9], 0);
    EXPECT_EQ(players[0].claimed_role, Seer);
    EXPECT_EQ(seer_claim_order[0], 1);
    EXPECT_EQ(a_f[0], 1);
    EXPECT_EQ(reported_today[0], 1);

    // The next day's statement is the result alone, black this time.
    at(Daytime, ThemeReports, 3);
    a_f[0] = reported_today[0] = 0;
    state_result(ActionSeerStatement, 4, VerdictWerewolf);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(261, 0, 4, TagSeerBlack)});
    EXPECT_EQ(players[0].last_night_target[2], 4);
    EXPECT_EQ(players[0].announced_verdicts[4], VerdictWerewolf);
    EXPECT_EQ(players[0].black_announced[4], 1);
    EXPECT_EQ(players[0].black_announced[9], 0);
    EXPECT_EQ(seer_claim_order[0], 1);
    EXPECT_EQ(a_f[0], 1);
    EXPECT_EQ(reported_today[0], 1);
}

// The seer's claim line by the situation of its first statement. The announced result counts as the
// human's own result of last night, so a first black statement is a found werewolf (from day index 1
// on); a claim made to escape the execution states its result without a tag.
TEST_F(HumanCommandTest, TheSeersClaimLineFollowsItsSituation) {
    const FirstStatement cases[] = {
        {"plain", 2, VerdictHuman, [] {}, 32, TagSeerWhite, 1},
        {"found a werewolf", 2, VerdictWerewolf, [] {}, 35, TagSeerBlack, 1},
        {"found a werewolf on the first talk day", 1, VerdictWerewolf, [] {}, 35, TagSeerBlack, 1},
        {"black on the prologue day is no found werewolf", 0, VerdictWerewolf, [] {}, 32, TagSeerBlack, 1},
        {"to escape the execution", 2, VerdictHuman, [] { players[0].marked_for_execution = 1; }, 37, TagNone, 1},
        {"escaping the execution before a found werewolf", 2, VerdictWerewolf,
         [] { players[0].marked_for_execution = 1; }, 37, TagNone, 1},
        {"called black", 2, VerdictHuman, [] { players[0].called_black = 1; }, 36, TagSeerWhite, 1},
        {"a found werewolf before called black", 2, VerdictWerewolf, [] { players[0].called_black = 1; }, 35,
         TagSeerBlack, 1},
        {"a fake is out", 2, VerdictHuman, [] { players[6].claimed_role = Seer; }, 33, TagSeerWhite, 2},
        {"a dead fake is out", 2, VerdictHuman,
         [] {
             players[6].claimed_role = Seer;
             players[6].dead = 1;
         },
         33, TagSeerWhite, 2},
        {"a medium claim is no fake seer", 2, VerdictHuman, [] { players[2].claimed_role = Medium; }, 32,
         TagSeerWhite, 1},
        {"third claimant", 2, VerdictHuman,
         [] {
             players[6].claimed_role = Seer;
             players[4].claimed_role = Seer;
         },
         34, TagSeerWhite, 3},
        {"fourth claimant", 2, VerdictHuman,
         [] {
             for (int s : {4, 5, 6}) players[s].claimed_role = Seer;
         },
         32, TagSeerWhite, 4},
        {"a reason the morning already gave", 2, VerdictHuman, [] { players[0].claim_reason = FakeAppeared; },
         33, TagSeerWhite, 1},
    };
    for (const FirstStatement& c : cases) expect_first_statement(c, ActionSeerStatement, 8);
}

// In the discussion the human may speak again: a statement there marks the report but not the turn.
// A statement without a player on the list says its claim and no result.
TEST_F(HumanCommandTest, StatementsInTheDiscussionAndWithoutATarget) {
    at(Daytime, ThemeDiscussion, 2);
    state_result(ActionSeerStatement, 8, VerdictHuman);
    EXPECT_EQ(queued_ids(), (std::vector<int>{32, 259}));
    EXPECT_EQ(a_f[0], 0);
    EXPECT_EQ(reported_today[0], 1);

    fresh(human_seer);
    at(Daytime, ThemeReports, 2);
    human_seer_statement(0, -1, TagSeerWhite);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(32, 0, -1, TagSeerClaimed)});
    EXPECT_EQ(players[0].claimed_role, Seer);
    EXPECT_EQ(a_f[0], 1);
    EXPECT_EQ(reported_today[0], 1);
    for (int i = 0; i < player_slot_count; ++i) EXPECT_EQ(players[0].announced_verdicts[i], VerdictNone);

    fresh(human_medium);
    at(Daytime, ThemeReports, 3);
    human_medium_statement(0, -1, TagMediumWhite);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(38, 0, -1, TagMediumClaimed)});
    EXPECT_EQ(reported_today[0], 1);
}

// ---- The medium's statement ------------------------------------------------------------------------

// On the first talk day nobody has been executed: whatever the list and verdict on screen say, the
// statement is about the first-day victim, recorded as human, and its result line says there is no
// result yet.
TEST_F(HumanCommandTest, TheMediumsFirstDayStatementIsAboutTheFirstDayVictim) {
    constexpr int first_victim = 2;
    for (int day : {0, 1}) {
        for (bool list_on_screen : {true, false}) {
            fresh(human_medium);
            at(Daytime, ThemeReports, day);
            if (list_on_screen) {
                pick(5, ActionMediumStatement);
                pick_verdict(VerdictWerewolf, ActionMediumStatement);
            }
            yes(ActionMediumStatement);
            EXPECT_TRUE(turn_ended());
            EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(38, 0, -1, TagMediumClaimed), line(47, 0)}))
                << "day " << day << " list " << list_on_screen;
            EXPECT_EQ(players[0].last_night_target[0], first_victim);
            EXPECT_EQ(players[0].verdicts[first_victim], VerdictHuman);
            EXPECT_EQ(players[0].announced_verdicts[first_victim], VerdictHuman);
            EXPECT_EQ(players[0].verdicts[5], VerdictNone);
            EXPECT_EQ(players[0].announced_verdicts[5], VerdictNone);
            for (int i = 0; i < player_slot_count; ++i) EXPECT_EQ(players[0].black_announced[i], 0);
            EXPECT_EQ(players[0].claimed_role, Medium);
            EXPECT_EQ(medium_claim_order[0], 1);
            EXPECT_EQ(a_f[0], 1);
            EXPECT_EQ(reported_today[0], 1);
        }
    }
}

// Later statements state the chosen result about the chosen player; the claim line follows the
// situation, and a claim made to escape the execution states its result without a tag.
TEST_F(HumanCommandTest, TheMediumsClaimLineAndResult) {
    const FirstStatement cases[] = {
        {"plain, human", 2, VerdictHuman, [] {}, 38, TagMediumWhite, 1},
        {"found a werewolf", 2, VerdictWerewolf, [] {}, 42, TagMediumBlack, 1},
        {"to escape the execution", 2, VerdictWerewolf, [] { players[0].marked_for_execution = 1; }, 44, TagNone, 1},
        {"called black", 2, VerdictHuman, [] { players[0].called_black = 1; }, 43, TagMediumWhite, 1},
        {"a black result was shown yesterday", 2, VerdictHuman, [] { black_result_state = 2; }, 46, TagMediumWhite, 1},
        {"a black result shown today gives no reason", 2, VerdictHuman, [] { black_result_state = 1; }, 38,
         TagMediumWhite, 1},
        {"two seers and no medium", 2, VerdictHuman,
         [] {
             players[1].claimed_role = Seer;
             players[6].claimed_role = Seer;
         },
         41, TagMediumWhite, 1},
        {"two seers and a medium", 2, VerdictHuman,
         [] {
             players[1].claimed_role = Seer;
             players[6].claimed_role = Seer;
             players[4].claimed_role = Medium;
         },
         39, TagMediumWhite, 2},
        {"a fake is out", 2, VerdictHuman, [] { players[6].claimed_role = Medium; }, 39, TagMediumWhite, 2},
        {"third claimant", 2, VerdictHuman,
         [] {
             players[6].claimed_role = Medium;
             players[5].claimed_role = Medium;
         },
         40, TagMediumWhite, 3},
    };
    for (const FirstStatement& c : cases) expect_first_statement(c, ActionMediumStatement, 7);

    // A claimed medium's next statement is its result alone.
    at(Daytime, ThemeReports, 3);
    state_result(ActionMediumStatement, 9, VerdictWerewolf);
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(277, 0, 9, TagMediumBlack)});
    EXPECT_EQ(players[0].last_night_target[2], 9);
    EXPECT_EQ(players[0].black_announced[9], 1);
}

// ---- The situation of a claim ------------------------------------------------------------------------

// Which rule wins when several hold, from which day a found werewolf counts, and whose claims count.
TEST_F(HumanCommandTest, TheSituationOfAClaim) {
    struct Case {
        const char* what;
        int role, day;
        void (*arrange)();
        int reason;
    };
    // Slot 3's own result on its target of last night (night day - 1) is black.
    static int day;
    const auto black_last_night = [] {
        players[3].last_night_target[day - 1] = 4;
        players[3].verdicts[4] = VerdictWerewolf;
    };
    const Case cases[] = {
        {"seer, nothing", Seer, 2, [] {}, Plain},
        {"seer, execution before all", Seer, 2,
         [] {
             players[3].marked_for_execution = 1;
             players[3].called_black = 1;
             players[6].claimed_role = Seer;
         },
         AvoidExecution},
        {"seer found a werewolf on day index 1", Seer, 1, black_last_night, FoundWerewolf},
        {"seer, a black result of an earlier night is not last night's", Seer, 3,
         [] {
             players[3].last_night_target[1] = 4;
             players[3].verdicts[4] = VerdictWerewolf;
         },
         Plain},
        {"seer, called black before the pattern", Seer, 2,
         [] {
             players[3].called_black = 1;
             players[6].claimed_role = Seer;
         },
         GotBlackVerdict},
        {"seer, three claims already", Seer, 2, [] { for (int s : {5, 6, 7}) players[s].claimed_role = Seer; }, Plain},
        {"seer, a claimant out of the game does not count", Seer, 2,
         [] {
             players[12].claimed_role = Seer;
             players[12].in_game = 0;
         },
         Plain},
        {"medium found no werewolf on day index 1", Medium, 1, black_last_night, Plain},
        {"medium found a werewolf on day index 2", Medium, 2, black_last_night, FoundWerewolf},
        {"medium, called black before yesterday's black result", Medium, 2,
         [] {
             players[3].called_black = 1;
             black_result_state = 2;
         },
         GotBlackVerdict},
        {"medium, yesterday's black result before the pattern", Medium, 2,
         [] {
             black_result_state = 2;
             players[1].claimed_role = players[6].claimed_role = Seer;
         },
         WaitedForVerdict},
        {"medium, two seers before a medium", Medium, 2,
         [] { players[1].claimed_role = players[6].claimed_role = Seer; }, CountFavours},
        {"medium, three seers and no medium", Medium, 2,
         [] { players[1].claimed_role = players[6].claimed_role = players[7].claimed_role = Seer; }, Plain},
        {"medium, three mediums already", Medium, 2,
         [] { players[2].claimed_role = players[6].claimed_role = players[7].claimed_role = Medium; }, Plain},
        {"another role, even when marked", Villager, 2, [] { players[3].marked_for_execution = 1; }, Plain},
        {"another role, marked", Hunter, 2, [] { players[3].marked_for_execution = 1; }, Plain},
    };
    for (const Case& c : cases) {
        fresh(human_seer);
        at(Daytime, ThemeReports, c.day);
        black_result_state = 0;
        day = c.day;
        c.arrange();
        EXPECT_EQ(claim_situation(3, c.role), c.reason) << c.what;
    }
}

// ---- The Title scene's mode menu ---------------------------------------------------------------------

// A confirmed mode starts the countdown that takes the Title where the mode goes; the game modes say
// that the game begins. Free play takes the role under the role menu's cursor.
TEST_F(HumanCommandTest, YesOnTheModeMenuStartsTheCountdown) {
    struct Case {
        int action, mode;
        bool announced;
    };
    const Case cases[] = {{ActionStartArcade, Arcade, true},
                          {ActionStartFreePlay, FreePlay, true},
                          {ActionStartAuthority, Authority, true},
                          {ActionModeBackToTitle, ModeBackToTitle, false},
                          {ActionModeQuit, ModeQuit, false}};
    for (const Case& c : cases) {
        close_all_windows();
        current_scene = Title;
        game_mode = -1;
        chosen_role = Villager;
        human_pending = 0;
        start_countdown = {0, 77};
        open_menu(ModeMenu, 1, c.mode, ActionNone);
        if (c.action == ActionStartFreePlay) open_menu(RoleMenu, 1, Hunter, ActionNone);
        yes(c.action);
        EXPECT_EQ(game_mode, c.mode);
        EXPECT_EQ(start_countdown.active, 1) << c.action;
        EXPECT_EQ(start_countdown.value, 0) << c.action;
        EXPECT_EQ(open_window_count(), c.announced ? 1 : 0) << c.action;
        EXPECT_EQ(system_message(38) != nullptr, c.announced) << c.action;
        EXPECT_EQ(chosen_role, c.action == ActionStartFreePlay ? Hunter : Villager) << c.action;
        EXPECT_EQ(human_pending, 0);
        EXPECT_EQ(current_scene, Title);
    }
}

// No to each of the Title's questions goes back to the menu under the question and shows its help.
TEST_F(HumanCommandTest, NoOnTheTitleShowsTheHelpOfTheMenuUnderTheQuestion) {
    struct Case {
        int action;
        bool role_menu;
        int help;
    };
    const Case cases[] = {{ActionStartArcade, false, 26 + Arcade},
                          {ActionStartAuthority, false, 26 + Authority},
                          {ActionModeQuit, false, 26 + ModeQuit},
                          {ActionStartFreePlay, true, 33},
                          {ActionModeBackToTitle, false, 26 + ModeBackToTitle}};
    for (const Case& c : cases) {
        close_all_windows();
        talk_queue_clear();
        current_scene = Title;
        game_mode = Arcade;
        start_countdown = {0, 5};
        const int mode_cursor = c.role_menu ? FreePlay : c.help - 26;
        open_menu(ModeMenu, 1, mode_cursor, ActionNone);
        open_system_message(26 + mode_cursor, no_speaker, -1, -1, ActionNone);
        if (c.role_menu) open_menu(RoleMenu, 1, Seer, ActionNone);
        open_page(CharacterDataWindow, 1, 0);
        no(c.action);
        EXPECT_EQ(find_window(MenuWindow, YesNo), -1) << c.action;
        EXPECT_EQ(find_window(CharacterDataWindow, 0), -1) << c.action;
        EXPECT_NE(find_window(MenuWindow, ModeMenu), -1) << c.action;
        EXPECT_EQ(find_window(MenuWindow, RoleMenu) != -1, c.role_menu) << c.action;
        int messages = 0;
        for (const MessageWindow& w : message_windows) messages += w.in_use && w.role == SystemMessageWindow;
        EXPECT_EQ(messages, 1) << c.action;
        EXPECT_NE(system_message(c.help), nullptr) << c.action;
        EXPECT_EQ(game_mode, Arcade);
        EXPECT_EQ(start_countdown.active, 0);
        EXPECT_TRUE(queued_lines().empty());
    }
}
