/*
 * Turns the human's answers to the Game scene's questions into effects on the game.
 * fill_game_answers stores the static handlers below in the yes, no and ok slots of
 * scene_answers[Game], keyed by ConfirmAction. Most handlers first read the player under the
 * CharacterList cursor and the VerdictMenu choice, then write to players[human_slot] or the
 * per-night target arrays and queue lines through the talk functions. They then call end_turn,
 * which clears human_pending so the talk goes on. Vote, divination and guard instead open a result
 * message with an OK prompt, and that prompt's ok handler finishes the step.
 */
#include "scenes/human_commands.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/ai/claims.hpp"
#include "game/ai/night_choices.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"
#include "platform/app.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"

// System messages of the confirmations that state a result.
constexpr int message_vote_set = 24;
constexpr int message_divination_result = 8;
constexpr int message_guard_set = 23;
constexpr int message_reading_result = 10;

// The choices still open on screen when the question is answered.
static int chosen_player() {
    // A cursor that is not on a valid player slot gives -1, meaning no player chosen.
    const int t = menu_cursor(CharacterList);
    return is_player_slot(t) ? t : -1;
}
// Cursor position 0 is the human verdict; any other position counts as werewolf.
static int chosen_verdict() { return menu_cursor(VerdictMenu) == 0 ? VerdictHuman : VerdictWerewolf; }

void fade_out_speakers() { portraits_fade_out_all(); }

// Reopens the line being answered with the current message's own talk id, owner, tx, ty and
// full_screen values, so it stays readable under the command menu.
void show_current_message_again() {
    const TalkMessage& m = current_message;
    open_talk_line(m.talk_id, 1, m.owner, m.tx, m.ty, 0, m.full_screen);
}

void open_human_prompt(int action) {
    show_current_message_again();
    open_menu(CommandMenu, 1, 0, action);
}

void give_turn_to_human(int action) {
    // human_pending is set before the menu opens and stays set until end_turn clears it.
    human_pending = 1;
    fade_out_speakers();
    open_human_prompt(action);
}

// The human's turn is over: the talk goes on with what it queued.
static void end_turn() {
    human_pending = 0;
    close_all_windows();
}

static void end_night() {
    end_turn();
    // Moving game_step to StepPhaseOver lets the step machine close the night phase once the
    // windows are gone.
    game_step.value = StepPhaseOver;
}

static void set_topic_for_all_living(int kind) {
    // Once every living player has the topic marked, computer speakers pop intents of that kind
    // instead of raising them again.
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i)) players[i].topic_used[kind] = 1;
}

static void show_result(int message, int target, int verdict, int action) {
    // The result message replaces every open window, and the OK prompt carries the same action so
    // its ok handler runs once the result is read.
    close_all_windows();
    open_system_message(message, no_speaker, target, verdict, action);
    open_menu(OkPrompt, 1, 0, action);
}

// The index into the per-night arrays is the current day when it is 0..15, and -1 otherwise, which
// makes the night handlers do nothing.
static int night_index() { return current_day >= 0 && current_day < 16 ? current_day : -1; }

static void seer_statement(int h, int t) {
    const int d = current_day;
    if (t < 0) return;
    // Day 0 has no last night to have divined in.
    if (d >= 1 && d <= 16) players[h].last_night_target[d - 1] = t;
    // The stated verdict is the human's own choice, not the target's true role. For example, on
    // day 3 the target is stored in last_night_target[2].
    players[h].verdicts[t] = chosen_verdict();
    human_seer_statement(h, t, players[h].verdicts[t] == VerdictHuman ? TagSeerWhite : TagSeerBlack);
}

// On the first day there is no one executed yet: the statement is about the first-day victim.
static void medium_statement(int h, int t) {
    const int d = current_day;
    // On days 0 and 1 the chosen player is ignored: the first victim is stated as human and stored
    // in entry 0. With no FirstVictim slot, nothing is said.
    if (d <= 1) {
        t = slot_by_role(FirstVictim, 0);
        if (t < 0) return;
        players[h].last_night_target[0] = t;
        players[h].verdicts[t] = VerdictHuman;
    } else {
        if (t < 0) return;
        // From day 2 on the chosen verdict stands. For example, day 4 stores the target at index
        // 3.
        if (d <= 16) players[h].last_night_target[d - 1] = t;
        players[h].verdicts[t] = chosen_verdict();
    }
    human_medium_statement(h, t, players[h].verdicts[t] == VerdictWerewolf ? TagMediumBlack : TagMediumWhite);
}

static void vouch_or_accuse(int h, int t, bool vouch) {
    PlayerState& me = players[h];
    // The topic is spent before the target check, so a vouch or accusation with no player chosen
    // still uses it up.
    me.topic_used[vouch ? IntentVouch : IntentAccuse] = 1;
    if (t < 0) return;
    // Vouching for a doubted player, or accusing a trusted one, is a change of mind.
    const int turned_from = vouch ? StanceDoubt : StanceTrust;
    if (me.stance[t] == turned_from)
        say_about_tagged(h, vouch ? LineDoubtToTrust : LineTrustToDoubt, t, TagChangeOfMind, 0, 0);
    else
        say_about_tagged(h, vouch ? LineVouch : LineAccuse, t, vouch ? TagVouch : TagAccuse, 0, 0);
    // The stance always ends as the statement says: trust after a vouch, doubt after an
    // accusation.
    me.stance[t] = vouch ? StanceTrust : StanceDoubt;
}

// The partner's answer to the human's yes or no on its strategy proposals (lines 54 to 66).
struct PartnerAnswer {
    int yes_line, yes_strategy;
    int no_line, no_tag, no_strategy;  // a no with a tag is a counter-proposal: no strategy yet
};
// Rows are indexed by action minus ActionAnswerHide, so the answer actions must stay contiguous
// and in this order.
static const PartnerAnswer partner_answers[6] = {
    {55, WolfStealth, 56, TagCounterFakeClaim, -1},    // 15: I hide, you claim
    {57, WolfFakeClaim, 58, TagNone, WolfStealth},     // 16: I claim, you hide
    {60, WolfFakeClaim, 61, TagCounterHide, -1},       // 17: I claim
    {62, WolfStealth, 63, TagNone, WolfFakeClaim},     // 18: you claim, I hide
    {65, WolfStealth, 66, TagCounterEither, -1},       // 19: either
    {67, WolfFakeClaim, 68, TagNone, WolfFakeClaim},   // 20: I claim
};

static void answer_partner(int action, bool yes) {
    const int p = players[human_slot].partner;
    // A yes sets the row's yes strategy. A no with a tag is queued tagged, so a reaction follows,
    // and the strategy is left as it was. A plain no sets the row's no strategy. Without a valid
    // partner nothing is said, but the turn still ends.
    const PartnerAnswer& a = partner_answers[action - ActionAnswerHide];
    if (is_player_slot(p)) {
        if (yes) {
            say(p, a.yes_line, 0, 0);
            players[p].strategy = a.yes_strategy;
        } else if (a.no_tag != TagNone) {
            say_tagged(p, a.no_line, a.no_tag, 1, 0);
        } else {
            say(p, a.no_line, 0, 0);
            players[p].strategy = a.no_strategy;
        }
    }
    end_turn();
}

// --- The Game scene's answers, by the question the human answers ---

static void quit_game(int) { set_scene(Exit); }

static void state_seer_result(int) {
    seer_statement(human_slot, chosen_player());
    end_turn();
}

static void state_medium_result(int) {
    medium_statement(human_slot, chosen_player());
    end_turn();
}

static void set_vote(int) {
    const int t = chosen_player();
    players[human_slot].vote = t;
    show_result(message_vote_set, t, -1, ActionSetVote);
}

static void divine(int) {
    const int h = human_slot, t = chosen_player(), n = night_index();
    if (t < 0 || n < 0) return;
    players[h].last_night_target[n] = t;
    // The verdict comes from the target's true role. Each werewolf found this way adds one to the
    // human's StatWerewolvesDivined.
    if (players[t].role == Werewolf) {
        players[h].verdicts[t] = VerdictWerewolf;
        game_stats[h].counters[StatWerewolvesDivined] += 1;
    } else {
        players[h].verdicts[t] = VerdictHuman;
    }
    // The night's choice also goes into the shared divination_targets array, besides the human's
    // own record.
    divination_targets[n] = t;
    show_result(message_divination_result, t, players[h].verdicts[t], ActionDivine);
}

static void guard(int) {
    const int t = chosen_player(), n = night_index();
    if (t < 0 || n < 0) return;
    players[human_slot].last_night_target[n] = t;
    guard_targets[n] = t;
    show_result(message_guard_set, t, -1, ActionGuard);
}

static void name_attack_target(int) {
    const int h = human_slot, p = players[h].partner;
    const int t = chosen_player(), n = night_index();
    // No result window opens here. The cursor value, -1 included, is stored, the choice is spoken
    // at once and the turn ends. The partner confirms only while alive.
    if (n >= 0) attack_targets[n] = t;
    say(h, LineHumanNamesVictim, 0, 0);
    if (player_is_alive(p)) say(p, 235, 0, 0);  // so that is where you attack
    end_turn();
}

static void agree_with_partner(int action) { answer_partner(action, true); }
static void disagree_with_partner(int action) { answer_partner(action, false); }

// The human raises a topic: it counts as raised for everyone alive, and the human's opener says it.
static void raise_topic(int kind, int line, int tag) {
    set_topic_for_all_living(kind);
    say_tagged(human_slot, line, tag, 0, 0);
    end_turn();
}

static void small_talk(int) {
    // The human's own small-talk flag is set, besides the topic being marked for everyone.
    players[human_slot].small_talk_done = 1;
    raise_topic(IntentSmallTalk, LineSmallTalkOpener, TagSmallTalk);
}
static void attack_topic(int) { raise_topic(IntentAttackTopic, LineAttackTopicOpener, TagAttackTopic); }
static void claim_breakdown(int) { raise_topic(IntentClaimBreakdown, LineClaimBreakdownOpener, TagClaimBreakdown); }
static void vote_topic(int) { raise_topic(IntentVoteTopic, LineVoteTopicOpener, TagVoteTopic); }

static void attack_planning(int) {
    say_tagged(human_slot, LineAttackPlanBase, TagAttackPlanning, 0, 0);
    end_turn();
}

static void vouch_or_accuse_chosen(int action) {
    vouch_or_accuse(human_slot, chosen_player(), action == ActionVouch);
    end_turn();
}

static void call_vote(int action) {
    const int h = human_slot;
    // Both call actions set the human's vote and spend the trial-vote and vote topics for all.
    // ActionTrialVote only announces the call, while ActionVoteNow queues the vote lines after the
    // windows close.
    players[h].vote = chosen_player();
    set_topic_for_all_living(IntentTrialVoteCall);
    set_topic_for_all_living(IntentVoteTopic);
    if (action == ActionTrialVote) say_tagged(h, LineTrialVoteCall, TagTrialVoteCall, 0, 0);
    end_turn();
    if (action == ActionVoteNow) queue_vote_lines(TagTrialVoteResult);
}

static void partner_chooses_attack(int) {
    const int p = players[human_slot].partner, n = night_index();
    // The partner's own pick fills tonight's attack target, but only with a valid night index and
    // partner slot.
    if (n >= 0 && is_player_slot(p)) attack_targets[n] = choose_attack_target(p);
    if (is_player_slot(p)) say(p, 234, 0, 0);  // if I choose, I attack here
    end_turn();
}

static void partner_does_not_choose(int) {
    const int p = players[human_slot].partner;
    if (is_player_slot(p)) say_tagged(p, 233, TagNightMenu, 1, 0);  // then I leave it to you
    end_turn();
}

static void vote_set_read(int) {
    end_turn();
    // The queued lines carry TagVoteResult, which theme_vote handles to settle ties.
    queue_vote_lines(TagVoteResult);
}

static void night_result_read(int) { end_night(); }

static void read_spirit(int) {
    const int h = human_slot, n = night_index();
    // The medium reads the execution stored for today's index and gets the target's true role.
    const int t = n >= 0 ? executed_by_day[n] : -1;
    // Nobody executed today: there is no spirit to read, and the night ends.
    if (!is_player_slot(t)) {
        end_night();
        return;
    }
    players[h].last_night_target[n] = t;
    players[h].verdicts[t] = players[t].role == Werewolf ? VerdictWerewolf : VerdictHuman;
    // OK on this result goes through ActionNightDone, which ends the night.
    show_result(message_reading_result, t, players[h].verdicts[t], ActionNightDone);
}

void fill_game_answers() {
    SceneAnswers& game = scene_answers[Game];
    // The table is rebuilt from empty, so an action not set here has no handler. All
    // partner-answer actions share one yes handler and one no handler, and each picks its row from
    // the action it is given.
    game = SceneAnswers{};
    game.yes[ActionQuitGame] = quit_game;
    game.yes[ActionSeerStatement] = state_seer_result;
    game.yes[ActionMediumStatement] = state_medium_result;
    game.yes[ActionSetVote] = set_vote;
    game.yes[ActionDivine] = divine;
    game.yes[ActionGuard] = guard;
    game.yes[ActionAttackTarget] = name_attack_target;
    for (int a = ActionAnswerHide; a <= ActionAnswerCounterEither; ++a) {
        game.yes[a] = agree_with_partner;
        game.no[a] = disagree_with_partner;
    }
    game.yes[ActionSmallTalk] = small_talk;
    game.yes[ActionAttackTopic] = attack_topic;
    game.yes[ActionAttackPlanning] = attack_planning;
    game.yes[ActionClaimBreakdown] = claim_breakdown;
    game.yes[ActionVoteTopic] = vote_topic;
    game.yes[ActionVouch] = vouch_or_accuse_chosen;
    game.yes[ActionAccuse] = vouch_or_accuse_chosen;
    game.yes[ActionTrialVote] = call_vote;
    game.yes[ActionVoteNow] = call_vote;
    game.yes[ActionPartnerChoosesAttack] = partner_chooses_attack;
    game.no[ActionPartnerChoosesAttack] = partner_does_not_choose;

    // Ok slots run after a result message: set_vote, divine, guard and read_spirit each open one
    // through show_result.
    game.ok[ActionSetVote] = vote_set_read;
    game.ok[ActionDivine] = night_result_read;
    game.ok[ActionGuard] = night_result_read;
    game.ok[ActionNightDone] = night_result_read;
    game.ok[ActionMediumReading] = read_spirit;
}
