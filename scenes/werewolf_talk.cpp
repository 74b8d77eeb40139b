#include "scenes/werewolf_talk.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/ai/night_choices.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/village_clock.hpp"
#include "scenes/human_commands.hpp"
#include "ui/message_window.hpp"

constexpr int line_what_now = 210;  // so, what now?

void theme_wolf_strategy() {
    int H = human_slot, P = players[H].partner;
    if (!is_player_slot(P)) return;
    int tag = current_message.prpty;
    if (tag == TagRunTheme) {
        say_about_tagged(P, 53, H, TagPartnerMet, 0, 0);  // the partner's greeting
    } else if (tag == TagPartnerMet) {
        int s = players[P].wolf_strategy;
        if (s == 0)
            say_tagged(P, 54, TagProposalHide, 1, 0);  // I would rather hide: will you fake a claim?
        else if (s == 1)
            say_tagged(P, 59, TagProposalFakeClaim, 1, 0);  // I want to fake a claim: leave it to me?
        else
            say_tagged(P, 64, TagProposalEither, 1, 0);  // either way: do you want to fake a claim?
    } else if (tag >= TagProposalHide && tag <= TagCounterEither) {
        // Each proposal and counter-proposal has its own answer, in the same order.
        human_pending = 1;
        show_current_message_again();
        open_menu(YesNo, 1, 0, ActionAnswerHide + (tag - TagProposalHide));
    }
}

// The situation line of a werewolf about itself: called black, claimed, or neither.
static int situation_line(int s, int called_black, int claimed, int plain) {
    if (players[s].called_black) return called_black;
    if (players[s].claimed_role != -1) return claimed;
    return plain;
}

// The surviving werewolf on its dead partner (executed today: 202; gone before: 206, if I am executed
// we lose), then on where it stands itself: called black (205 I got a werewolf result too, 209 how
// long can I last), claimed (203 it is hard, 207 can it hold) or hidden (204 I want to survive, 208 if
// not found out we may manage).
static void say_survivor_lines(int survivor, int partner) {
    if (executed_by_day[current_day] == partner) {
        say(survivor, 202, 0, 0);
        say(survivor, situation_line(survivor, 205, 203, 204), 0, 0);
    } else {
        say(survivor, 206, 0, 0);
        say(survivor, situation_line(survivor, 209, 207, 208), 0, 0);
    }
}

void theme_wolf_night_talk() {
    int H = human_slot, P = players[H].partner;
    if (!is_player_slot(P)) return;
    int d = current_day;
    int tag = current_message.prpty;
    if (tag == TagRunTheme) {
        bool h_alive = player_is_alive(H), p_alive = player_is_alive(P);
        if (!h_alive) {
            say_survivor_lines(P, H);
            say(P, line_what_now, 0, 0);
            attack_targets[d] = choose_attack_target(P);
        } else if (!p_alive) {
            say_survivor_lines(H, P);
            say_tagged(H, line_what_now, TagNightMenu, 1, 0);
        } else {
            say(H, 199, 0, 0);                                  // how are you doing?
            say(P, players[P].called_black ? 201 : 200, 0, 0);  // 201 called black but alive, 200 nothing special
            say_tagged(H, line_what_now, TagNightMenu, 1, 0);
        }
    } else if (tag == TagNightMenu) {
        human_pending = 1;
        open_human_prompt(ActionNone);
    } else if (tag == TagAttackPlanning) {
        int plan = plan_wolf_attack(P);
        say_tagged(P, plan == PlanNone ? LineSilence : LineAttackPlanBase + plan, TagNightMenu, 1, 0);
    } else if (tag == TagAttackOffer) {
        human_pending = 1;
        show_current_message_again();
        open_menu(YesNo, 1, 0, ActionPartnerChoosesAttack);
    }
}
