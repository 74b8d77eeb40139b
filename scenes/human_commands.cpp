#include "scenes/human_commands.hpp"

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
#include "scenes/scenes.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"

// System messages of the confirmations that state a result.
constexpr int message_vote_set = 24;
constexpr int message_divination_result = 8;
constexpr int message_guard_set = 23;
constexpr int message_reading_result = 10;
constexpr int message_game_starts = 38;

static int action_of(int slot) {
    if (slot < 0 || slot >= window_count) return ActionNone;
    return message_windows[slot].action;
}

// The choices still open on screen when the question is answered.
static int chosen_player() {
    const int t = menu_cursor(CharacterList);
    return is_player_slot(t) ? t : -1;
}
static int chosen_verdict() { return menu_cursor(VerdictMenu) == 0 ? VerdictHuman : VerdictWerewolf; }

void fade_out_speakers() { portraits_fade_out_all(); }

void show_current_message_again() {
    const TalkMessage& m = current_message;
    open_talk_line(m.talk_id, 1, m.owner, m.tx, m.ty, 0, m.full_screen);
}

void open_human_prompt(int action) {
    show_current_message_again();
    open_menu(CommandMenu, 1, 0, action);
}

void give_turn_to_human(int action) {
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
    game_step.value = 8;
}

static void set_topic_for_all_living(int kind) {
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i)) players[i].topic_used[kind] = 1;
}

static void show_result(int message, int target, int verdict, int action) {
    close_all_windows();
    open_system_message(message, no_speaker, target, verdict, action);
    open_menu(OkPrompt, 1, 0, action);
}

static int night_index() { return current_day >= 0 && current_day < 16 ? current_day : -1; }

static void seer_statement(int h, int t) {
    const int d = current_day;
    if (t < 0) return;
    // Day 0 has no last night to have divined in.
    if (d >= 1 && d <= 16) players[h].last_night_target[d - 1] = t;
    players[h].verdicts[t] = chosen_verdict();
    human_seer_statement(h, t, players[h].verdicts[t] == VerdictHuman ? TagSeerWhite : TagSeerBlack);
}

// On the first day there is no one executed yet: the statement is about the first-day victim.
static void medium_statement(int h, int t) {
    const int d = current_day;
    if (d <= 1) {
        t = slot_by_role(FirstVictim, 0);
        if (t < 0) return;
        players[h].last_night_target[0] = t;
        players[h].verdicts[t] = VerdictHuman;
    } else {
        if (t < 0) return;
        if (d <= 16) players[h].last_night_target[d - 1] = t;
        players[h].verdicts[t] = chosen_verdict();
    }
    human_medium_statement(h, t, players[h].verdicts[t] == VerdictWerewolf ? TagMediumBlack : TagMediumWhite);
}

static void vouch_or_accuse(int h, int t, bool vouch) {
    PlayerState& me = players[h];
    me.topic_used[vouch ? IntentVouch : IntentAccuse] = 1;
    if (t < 0) return;
    // Vouching for a doubted player, or accusing a trusted one, is a change of mind.
    const int turned_from = vouch ? StanceDoubt : StanceTrust;
    if (me.stance[t] == turned_from)
        say_about_tagged(h, vouch ? 142 : 143, t, TagChangeOfMind, 0, 0);
    else
        say_about_tagged(h, vouch ? 135 : 138, t, vouch ? TagVouch : TagAccuse, 0, 0);
    me.stance[t] = vouch ? StanceTrust : StanceDoubt;
}

// The partner's answer to the human's yes or no on its strategy proposals (lines 54 to 66).
struct PartnerAnswer {
    int yes_line, yes_strategy;
    int no_line, no_tag, no_strategy;  // a no with a tag is a counter-proposal: no strategy yet
};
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

// The Title scene's mode start: the countdown there takes the game to the mode chosen.
static void start_mode(int mode, bool announce) {
    close_all_windows();
    if (announce) open_system_message(message_game_starts, no_speaker, -1, -1, ActionNone);
    counter_reset(start_countdown);
    counter_start(start_countdown, 0);
    game_mode = mode;
}

void confirm_player_action(int slot) {
    const int h = human_slot, p = players[h].partner;
    const int a = action_of(slot);
    switch (a) {
    case ActionQuitGame: set_scene(Exit); return;
    case ActionSeerStatement:
        seer_statement(h, chosen_player());
        end_turn();
        return;
    case ActionMediumStatement:
        medium_statement(h, chosen_player());
        end_turn();
        return;
    case ActionSetVote: {
        const int t = chosen_player();
        players[h].vote = t;
        show_result(message_vote_set, t, -1, ActionSetVote);
        return;
    }
    case ActionDivine: {
        const int t = chosen_player(), n = night_index();
        if (t < 0 || n < 0) return;
        players[h].last_night_target[n] = t;
        if (players[t].role == Werewolf) {
            players[h].verdicts[t] = VerdictWerewolf;
            game_stats[h].counters[StatWerewolvesDivined] += 1;
        } else {
            players[h].verdicts[t] = VerdictHuman;
        }
        divination_targets[n] = t;
        show_result(message_divination_result, t, players[h].verdicts[t], ActionDivine);
        return;
    }
    case ActionGuard: {
        const int t = chosen_player(), n = night_index();
        if (t < 0 || n < 0) return;
        players[h].last_night_target[n] = t;
        guard_targets[n] = t;
        show_result(message_guard_set, t, -1, ActionGuard);
        return;
    }
    case ActionAttackTarget: {
        const int t = chosen_player(), n = night_index();
        if (n >= 0) attack_targets[n] = t;
        say(h, LineHumanNamesVictim, 0, 0);
        if (player_is_alive(p)) say(p, 235, 0, 0);
        end_turn();
        return;
    }
    case ActionAnswerHide:
    case ActionAnswerCounterClaim:
    case ActionAnswerFakeClaim:
    case ActionAnswerCounterHide:
    case ActionAnswerEither:
    case ActionAnswerCounterEither: answer_partner(a, true); return;
    case ActionSmallTalk:
        set_topic_for_all_living(IntentSmallTalk);
        players[h].small_talk_done = 1;
        say_tagged(h, 48, TagSmallTalk, 0, 0);
        end_turn();
        return;
    case ActionAttackTopic:
        set_topic_for_all_living(IntentAttackTopic);
        say_tagged(h, 69, TagAttackTopic, 0, 0);
        end_turn();
        return;
    case ActionAttackPlanning:
        say_tagged(h, LineAttackPlanBase, TagAttackPlanning, 0, 0);
        end_turn();
        return;
    case ActionClaimBreakdown:
        set_topic_for_all_living(IntentClaimBreakdown);
        say_tagged(h, 97, TagClaimBreakdown, 0, 0);
        end_turn();
        return;
    case ActionVoteTopic:
        set_topic_for_all_living(IntentVoteTopic);
        say_tagged(h, 155, TagVoteTopic, 0, 0);
        end_turn();
        return;
    case ActionVouch:
    case ActionAccuse:
        vouch_or_accuse(h, chosen_player(), a == ActionVouch);
        end_turn();
        return;
    case ActionTrialVote:
    case ActionVoteNow:
        players[h].vote = chosen_player();
        set_topic_for_all_living(IntentTrialVoteCall);
        set_topic_for_all_living(IntentVoteTopic);
        if (a == ActionTrialVote) say_tagged(h, 184, TagTrialVoteCall, 0, 0);
        end_turn();
        if (a == ActionVoteNow) queue_vote_lines(TagTrialVoteResult);
        return;
    case ActionPartnerChoosesAttack: {
        const int n = night_index();
        if (n >= 0 && is_player_slot(p)) attack_targets[n] = choose_attack_target(p);
        if (is_player_slot(p)) say(p, 234, 0, 0);
        end_turn();
        return;
    }
    case ActionStartArcade: start_mode(Arcade, true); return;
    case ActionStartFreePlay: {
        const int role = menu_cursor(RoleMenu);  // read before the windows close
        start_mode(FreePlay, true);
        chosen_role = role;
        return;
    }
    case ActionStartAuthority: start_mode(Authority, true); return;
    case ActionModeBackToTitle: start_mode(ModeBackToTitle, false); return;
    case ActionModeQuit: start_mode(ModeQuit, false); return;
    default: return;
    }
}

// No on the Title scene: back to the menu under the question, with its help text.
static void title_help() {
    close_focused_window();
    close_windows_of_role(SystemMessageWindow, 0);
    close_windows_of_role(CharacterDataWindow, 0);
    if (find_window(MenuWindow, RoleMenu) >= 0) {
        open_system_message(MessageChooseRole, no_speaker, -1, -1, ActionNone);
    } else {
        const int mode = menu_cursor(ModeMenu);
        open_system_message(MessageModeHelp + (mode >= 0 ? mode : 0), no_speaker, -1, -1, ActionNone);
    }
}

void decline_player_action(int slot) {
    if (current_scene == Title) {
        title_help();
        return;
    }
    const int a = action_of(slot);
    if (a >= ActionAnswerHide && a <= ActionAnswerCounterEither) {
        answer_partner(a, false);
    } else if (a == ActionPartnerChoosesAttack) {
        const int p = players[human_slot].partner;
        if (is_player_slot(p)) say_tagged(p, 233, TagNightMenu, 1, 0);
        end_turn();
    }
}

void confirm_result_action(int slot) {
    const int h = human_slot;
    switch (action_of(slot)) {
    case ActionSetVote:
        end_turn();
        queue_vote_lines(TagVoteResult);
        return;
    case ActionDivine:
    case ActionGuard:
    case ActionNightDone: end_night(); return;
    case ActionMediumReading: {
        const int n = night_index();
        const int t = n >= 0 ? executed_by_day[n] : -1;
        // Nobody executed today: there is no spirit to read, and the night ends.
        if (!is_player_slot(t)) {
            end_night();
            return;
        }
        players[h].last_night_target[n] = t;
        players[h].verdicts[t] = players[t].role == Werewolf ? VerdictWerewolf : VerdictHuman;
        show_result(message_reading_result, t, players[h].verdicts[t], ActionNightDone);
        return;
    }
    default: return;
    }
}
