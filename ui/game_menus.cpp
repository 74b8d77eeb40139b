#include "ui/game_menus.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/village_clock.hpp"
#include "platform/app.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"

// System messages of the in-game questions.
constexpr int message_confirm_quit = 3;
constexpr int message_confirm_divination = 7;
constexpr int message_topic_small_talk = 11;
constexpr int message_topic_attack = 12;       // by day: last night's attack
constexpr int message_topic_attack_plan = 13;  // at night: tonight's victim
constexpr int message_topic_claims = 14;
constexpr int message_topic_vouch = 15;
constexpr int message_topic_accuse = 16;
constexpr int message_topic_vote = 17;
constexpr int message_confirm_trial_vote = 18;
constexpr int message_confirm_vote = 19;
constexpr int message_confirm_attack = 20;
constexpr int message_confirm_guard = 22;

// Where each in-game menu stands and how big it is; the character list's height follows its lines.
struct MenuPlace {
    float x, y, width, height;
};
static const MenuPlace menu_places[TopicMenu + 1] = {
    {480, 282, 96, 54},   // OkPrompt
    {480, 260, 96, 76},   // YesNo
    {16, 160, 160, 98},   // SystemMenu
    {176, 16, 192, 0},    // CharacterList
    {16, 16, 160, 144},   // CommandMenu
    {16, 160, 160, 76},   // AbilityMenu
    {16, 236, 160, 76},   // VerdictMenu
    {16, 160, 160, 120},  // TargetMenu
    {16, 160, 160, 182},  // TopicMenu
};

// The lines of each menu, by their items in data/window_texts.txt.
enum CommandLine { CommandTalk = 0, CommandAbility, CommandChoose, CommandPass, CommandSystem };
enum TargetLine { TargetVote = 0, TargetDivine, TargetGuard, TargetAttack };
enum TopicLine { TopicSmallTalk = 0, TopicAttack, TopicClaims, TopicVouch, TopicAccuse, TopicVote, TopicTrialVote };
enum SystemLine { SystemSkip = 0, SystemToTitle, SystemQuit };

static PlayerState& human() { return players[human_slot]; }

static void set_class(MessageWindow& w, int line, int cls) {
    if (line >= 0 && line < window_class_count) w.line_colour_class[line] = cls;
}

static void disable_all(MessageWindow& w, int lines) {
    for (int j = 0; j < lines; ++j) set_class(w, j, LineDisabled);
}

static int line_class(const MessageWindow& w, int line) {
    return line >= 0 && line < window_class_count ? w.line_colour_class[line] : LineNormal;
}

static bool partner_alive() { return player_is_alive(human().partner); }

static bool claims_or_is(int role) { return human().role == role || human().claimed_role == role; }

// The results the human has announced, on the list of players.
static void colour_by_announced_results(MessageWindow& w) {
    for (int i = 0; i < player_slot_count; ++i) {
        if (!players[i].in_game) continue;
        const int v = human().announced_verdicts[i];
        const bool dead = players[i].dead != 0;
        if (v < 0) set_class(w, i, dead ? LineWhiteDead : LineWhiteAlive);
        if (v > 0) set_class(w, i, dead ? LineBlackDead : LineBlackAlive);
    }
}

static bool only_the_living(int action) {
    switch (action) {
    case ActionDivine:
    case ActionGuard:
    case ActionAttackTarget:
    case ActionSetVote:
    case ActionTrialVote:
    case ActionVoteNow: return true;
    default: return false;
    }
}

static void enable_character_list(MessageWindow& w) {
    const PlayerState& h = human();
    const int d = current_day;
    fill_alive_flags(w.line_colour_class, 0);
    if (claims_or_is(Seer)) {
        colour_by_announced_results(w);
        if (w.action == ActionSeerStatement && h.role == Seer && d >= 1 && d <= 16) {
            const int t = h.last_night_target[d - 1];
            if (is_player_slot(t)) set_class(w, t, LineHighlighted);
        }
    } else if (claims_or_is(Medium)) {
        colour_by_announced_results(w);
        if (w.action == ActionMediumStatement && d >= 2 && d <= 16) {
            const int t = executed_by_day[d - 1];
            if (is_player_slot(t)) set_class(w, t, LineHighlighted);
        }
    }
    switch (w.action) {
    case ActionAttackTarget:
        if (is_player_slot(h.partner)) set_class(w, h.partner, LineDisabled);
        [[fallthrough]];
    case ActionGuard:
    case ActionDivine: set_class(w, human_slot, LineDisabled); break;
    case ActionSetVote:
        if (execution_decided && is_player_slot(execution_target)) set_class(w, execution_target, LineHighlighted);
        break;
    default: break;
    }
    // A night ability only reaches the living, and a vote for the dead would count for nobody: those
    // lists offer only the living. The human may still vote for itself.
    if (only_the_living(w.action))
        for (int i = 0; i < player_slot_count; ++i)
            if (players[i].in_game && players[i].dead) set_class(w, i, LineDisabled);
}

static void enable_command_menu(MessageWindow& w) {
    disable_all(w, 5);
    auto enable = [&](int line) { set_class(w, line, LineNormal); };
    if (game_phase == Daytime && theme == ThemeReports) {
        enable(CommandAbility);
        enable(CommandPass);
    } else if (game_phase == Daytime && theme == ThemeDiscussion) {
        if (w.action == ActionLastWords) {
            if (human().claimed_role == -1) enable(CommandAbility);
            enable(CommandPass);
        } else if (w.action == ActionVoteNow) {
            enable(CommandChoose);
        } else {
            enable(CommandTalk);
            enable(CommandPass);
        }
    } else if (game_phase == Daytime && theme == ThemeVote) {
        enable(CommandChoose);
    } else if (game_phase == Night) {
        enable(CommandChoose);
        if (w.action != ActionNightDivinePrompt && w.action != ActionNightGuardPrompt && partner_alive()) {
            enable(CommandTalk);
            enable(CommandPass);
        }
    }
}

static void enable_ability_menu(MessageWindow& w) {
    if (claims_or_is(Seer)) {
        set_class(w, 0, LineHighlighted);
        set_class(w, 1, LineDisabled);
    } else if (claims_or_is(Medium)) {
        set_class(w, 0, LineDisabled);
        set_class(w, 1, LineHighlighted);
    }
}

// The human's own result on last night's target is picked out when that target is the one chosen.
static void enable_verdict_menu(MessageWindow& w) {
    const PlayerState& h = human();
    const int d = current_day;
    if ((h.role != Seer && h.role != Medium) || d < 1 || d > 16) return;
    const int t = menu_cursor(CharacterList);
    if (!is_player_slot(t) || t != h.last_night_target[d - 1]) return;
    if (h.verdicts[t] < 0) set_class(w, 0, LineHighlighted);
    if (h.verdicts[t] > 0) set_class(w, 1, LineHighlighted);
}

static void enable_target_menu(MessageWindow& w) {
    disable_all(w, 4);
    if (game_phase == Night) {
        const int role = human().role;
        if (role == Seer) set_class(w, TargetDivine, LineNormal);
        if (role == Hunter) set_class(w, TargetGuard, LineNormal);
        if (role == Werewolf) set_class(w, TargetAttack, LineNormal);
    } else if (game_phase == Daytime) {
        set_class(w, TargetVote, LineNormal);
    }
}

static void enable_topic_menu(MessageWindow& w) {
    disable_all(w, 7);
    const PlayerState& h = human();
    auto enable_if = [&](int line, bool on) { set_class(w, line, on ? LineNormal : LineDisabled); };
    if (game_phase == Daytime) {
        enable_if(TopicSmallTalk, h.topic_used[IntentSmallTalk] == 0 && h.small_talk_done == 0);
        enable_if(TopicAttack, true);
        enable_if(TopicClaims, true);
        enable_if(TopicVouch, h.topic_used[IntentVouch] == 0);
        enable_if(TopicAccuse, h.topic_used[IntentAccuse] == 0);
        enable_if(TopicVote, h.topic_used[IntentVoteTopic] == 0 && h.topic_used[IntentTrialVoteCall] == 0);
        enable_if(TopicTrialVote, h.topic_used[IntentTrialVoteCall] == 0);
    } else if (game_phase == Night) {
        enable_if(TopicAttack, partner_alive());
    }
}

void build_game_menu(MessageWindow& w, int kind) {
    if (kind < 0 || kind > TopicMenu) return;
    const MenuPlace& place = menu_places[kind];
    int lines = 0;
    if (kind == CharacterList) {
        for (int i = 0; i < player_slot_count; ++i) {
            if (!players[i].in_game) continue;
            set_window_line(w, i, players[i].name);
            ++lines;
        }
    } else {
        while (lines < window_line_count && window_text(kind, lines)[0] != '\0') {
            set_window_line(w, lines, window_text(kind, lines));
            ++lines;
        }
    }
    w.pos[0] = place.x;
    w.pos[1] = place.y;
    w.size[0] = place.width;
    w.size[1] = kind == CharacterList ? float(22 * lines + 32) : place.height;
    w.last_cursor_index = lines > 0 ? lines - 1 : 0;

    switch (kind) {
    case SystemMenu:
        set_class(w, SystemSkip, LineDisabled);
        set_class(w, SystemToTitle, LineDisabled);
        break;
    case CharacterList:
        enable_character_list(w);
        // The data page of the player under the cursor stands beside the list.
        close_windows_of_role(CharacterDataWindow, 0);
        open_page(CharacterDataWindow, w.cursor, data_page);
        break;
    case CommandMenu: enable_command_menu(w); break;
    case AbilityMenu: enable_ability_menu(w); break;
    case VerdictMenu: enable_verdict_menu(w); break;
    case TargetMenu: enable_target_menu(w); break;
    case TopicMenu: enable_topic_menu(w); break;
    default: break;
    }
}

// A question: the system message that states the choice, and a yes/no carrying its action.
static void ask(int message, int target, int target2, int action) {
    open_system_message(message, no_speaker, target, target2, action);
    open_menu(YesNo, 1, 0, action);
}

static void open_list(int action) { open_menu(CharacterList, 1, 0, action); }

// The medium's statement: on the first two days it names no one (there is no result to state yet).
static void medium_statement() {
    if (current_day <= 1)
        ask(MessageConfirmClaim, -1, -1, ActionMediumStatement);
    else
        open_list(ActionMediumStatement);
}

// The human passes its turn (様子をみる): the silent line, at night with the partner's offer to choose.
static void pass_turn(int action) {
    const int h = human_slot;
    if (game_phase == Night) {
        say(h, LineHumanPasses, 0, 0);
        say_tagged(human().partner, LinePartnerOffersChoice, TagAttackOffer, 1, 0);
        human_pending = 0;
    } else if (theme == ThemeDiscussion && action == ActionLastWords) {
        human_pending = 0;
        say_tagged(h, LineHumanPasses, TagLastWords, 0, 0);
    } else {
        human_pending = 0;
        say_tagged(h, LineHumanPasses, theme == ThemeReports ? TagNextTurn : TagNextSpeaker, 0, 0);
        a_f[h] = 1;
    }
    close_all_windows();
}

static void decide_command(const MessageWindow& w, int line) {
    switch (line) {
    case CommandTalk: open_menu(TopicMenu, 1, 0, ActionNone); return;
    case CommandAbility:
        if (human().claimed_role == Seer) {
            open_menu(AbilityMenu, 1, 0, ActionNone);
            open_list(ActionSeerStatement);
        } else if (human().claimed_role == Medium) {
            open_menu(AbilityMenu, 1, 1, ActionNone);
            medium_statement();
        } else {
            open_menu(AbilityMenu, 1, 0, ActionNone);
        }
        return;
    case CommandChoose: open_menu(TargetMenu, 1, 0, w.action == ActionVoteNow ? ActionVoteNow : ActionChooseTarget); return;
    case CommandPass: pass_turn(w.action); return;
    case CommandSystem: open_menu(SystemMenu, 1, 0, ActionNone); return;
    default: return;
    }
}

static void decide_topic(int line) {
    switch (line) {
    case TopicSmallTalk: ask(message_topic_small_talk, -1, -1, ActionSmallTalk); return;
    case TopicAttack:
        if (game_phase == Night)
            ask(message_topic_attack_plan, -1, -1, ActionAttackPlanning);
        else
            ask(message_topic_attack, -1, -1, ActionAttackTopic);
        return;
    case TopicClaims: ask(message_topic_claims, -1, -1, ActionClaimBreakdown); return;
    case TopicVouch: open_list(ActionVouch); return;
    case TopicAccuse: open_list(ActionAccuse); return;
    case TopicVote: ask(message_topic_vote, -1, -1, ActionVoteTopic); return;
    case TopicTrialVote: open_list(ActionTrialVote); return;
    default: return;
    }
}

// A player chosen on the character list, by what the list was opened for.
static void decide_player(const MessageWindow& w) {
    const int p = w.cursor;
    switch (w.action) {
    case ActionSeerStatement:
    case ActionMediumStatement: open_menu(VerdictMenu, 1, 0, w.action); return;
    case ActionSetVote: ask(message_confirm_vote, p, -1, ActionSetVote); return;
    case ActionVouch: ask(message_topic_vouch, p, -1, ActionVouch); return;
    case ActionAccuse: ask(message_topic_accuse, p, -1, ActionAccuse); return;
    default: break;
    }
    int message = -1;
    switch (w.action) {
    case ActionDivine: message = message_confirm_divination; break;
    case ActionGuard: message = message_confirm_guard; break;
    case ActionAttackTarget: message = message_confirm_attack; break;
    case ActionTrialVote:
    case ActionVoteNow: message = message_confirm_trial_vote; break;
    default: return;
    }
    close_windows_of_role(SystemMessageWindow, 0);
    ask(message, p, -1, w.action);
}

// Backing out of the focused menu: it closes with the messages and the data page beside it, and the
// focus goes back along the chain to the menu that opened it. A yes/no backed out of is answered no.
// The menu the focus is back on stands again as it did before the step backed out of: with the system
// message that stood beside it (the night's prompt, say), and a character list still open (the focus
// back on it, or on the verdict menu it led to) with its data page. The command menu cannot be backed
// out of: Cancel on it leaves it at the same line, without the messages and the data page beside it.
static void back_out(int slot, int kind) {
    const int cursor = message_windows[slot].cursor, action = message_windows[slot].action;
    close_focused_window();
    close_windows_of_role(SystemMessageWindow, 0);
    close_windows_of_role(CharacterDataWindow, 0);
    if (kind == YesNo) decline_player_action(slot);  // the slot is free now, but it still holds the action
    const int back = kind == CommandMenu ? -1 : find_focused_window();
    if (back >= 0 && message_windows[back].role == MenuWindow) {
        const SystemMessageCall p = message_windows[back].prompt;
        if (p.id >= 0) open_system_message(p.id, p.speaker, p.target, p.target2, p.action);
    }
    if (kind == CommandMenu) open_menu(CommandMenu, 1, cursor, action);
    const int list = menu_cursor(CharacterList);
    if (list >= 0) open_page(CharacterDataWindow, list, data_page);
}

// Decide on the focused menu; false when the line under the cursor cannot be chosen.
static bool decide(int slot, int kind) {
    const MessageWindow& w = message_windows[slot];
    const int line = w.cursor;
    if (line_class(w, line) == LineDisabled) return false;
    play_sound(DecideSound);
    switch (kind) {
    case OkPrompt: confirm_result_action(slot); break;
    case YesNo:
        if (line == 0)
            confirm_player_action(slot);
        else
            back_out(slot, kind);  // いいえ answers as Cancel does
        break;
    case SystemMenu:
        if (line == SystemQuit) {
            open_system_message(message_confirm_quit, no_speaker, -1, -1, ActionNone);
            open_menu(YesNo, 1, 0, ActionQuitGame);
        }
        break;
    case CharacterList: decide_player(w); break;
    case CommandMenu: decide_command(w, line); break;
    case AbilityMenu:
        if (line == 0)
            open_list(ActionSeerStatement);
        else
            medium_statement();
        break;
    case VerdictMenu:
        ask(MessageConfirmStatement, menu_cursor(CharacterList), line == 0 ? -1 : 1, w.action);
        break;
    case TargetMenu:
        if (line == TargetVote) open_list(w.action == ActionVoteNow ? ActionVoteNow : ActionSetVote);
        if (line == TargetDivine) open_list(ActionDivine);
        if (line == TargetGuard) open_list(ActionGuard);
        if (line == TargetAttack) open_list(ActionAttackTarget);
        break;
    case TopicMenu: decide_topic(line); break;
    default: break;
    }
    return true;
}

// Cancel in the Game scene steps back to the menu that opened the focused one.
static void cancel(int slot, int kind) {
    // The Game scene waits for the OK prompt's action: backing out of it would leave it waiting.
    if (kind == OkPrompt) return;
    play_sound(CancelSound);
    back_out(slot, kind);
}

void handle_game_menu_input(int slot, int kind) {
    if (slot < 0 || slot >= window_count) return;
    // When Decide acted, a Cancel of the same tick would undo what it opened.
    if (button_state(Decide) == 1 && decide(slot, kind)) return;
    if (button_state(Cancel) == 1 && current_scene == Game) cancel(slot, kind);
}
