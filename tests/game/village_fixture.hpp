#pragma once
// A dealt village on the headless layer for rule tests, with helpers that seat known roles and read
// the talk queue back.

#include <gtest/gtest.h>

#include <vector>

#include "game/ai/come_out.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "scenes/game_scene.hpp"
#include "tests/game/whole_game.hpp"
#include "ui/menus.hpp"

struct QueuedLine {
    int talk_id, owner, tx, prpty, auto_close, full_screen;
    bool operator==(const QueuedLine&) const = default;
};

inline std::vector<QueuedLine> queued_lines() {
    std::vector<QueuedLine> out;
    for (const TalkMessage& m : talk_queue) {
        if (m.talk_id == -1) break;
        out.push_back({m.talk_id, m.owner, m.tx, m.prpty, m.auto_close, m.full_screen});
    }
    return out;
}

inline std::vector<int> queued_ids() {
    std::vector<int> out;
    for (const QueuedLine& l : queued_lines()) out.push_back(l.talk_id);
    return out;
}

inline void print_to(const QueuedLine& l, std::ostream* os) {
    *os << "{" << l.talk_id << ", " << l.owner << ", " << l.tx << ", " << l.prpty << "}";
}

// Role layouts by slot. The standard one has 0 victim, 1 seer, 2 medium, 3 hunter, 4 and 5 werewolves,
// 6 madman, 7..11 villagers; the others put the human's role in slot 0, the werewolves 4 and 5 unless
// the human is one.
inline const std::vector<int> standard_layout = {FirstVictim, Seer,     Medium,   Hunter,   Werewolf, Werewolf,
                                                 Madman,      Villager, Villager, Villager, Villager, Villager};
inline const std::vector<int> human_seer = {Seer,   FirstVictim, Medium,   Hunter,   Werewolf, Werewolf,
                                            Madman, Villager,    Villager, Villager, Villager, Villager};
inline const std::vector<int> human_medium = {Medium, Seer,     FirstVictim, Hunter,   Werewolf, Werewolf,
                                              Madman, Villager, Villager,    Villager, Villager, Villager};
inline const std::vector<int> human_hunter = {Hunter, Seer,     Medium,   FirstVictim, Werewolf, Werewolf,
                                              Madman, Villager, Villager, Villager,    Villager, Villager};
// The human's partner is slot 4.
inline const std::vector<int> human_werewolf = {Werewolf, Seer,     Medium,   Hunter,   Werewolf, FirstVictim,
                                                Madman,   Villager, Villager, Villager, Villager, Villager};

class VillageTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup_headless_game_platform();
        deal(1, Arcade, Villager);
    }
    void TearDown() override {
        release_resources();
        shutdown_platform();
    }

    static void deal(uint32_t seed, int mode, int role) {
        game_srand(seed);
        game_mode = mode;
        chosen_role = role;
        reset_players();
        new_game();
        // What a new game leaves as it was: the talk counts, which the first morning clears before
        // anyone reads them, the count of lines the full queue dropped, and the tables' slots past the
        // twelve characters, which no game writes but a test may.
        for (int32_t& n : talk_count) n = 0;
        talk_queue_overflows = 0;
        for (int i = character_count; i < player_slot_count; ++i)
            a_f[i] = public_standing[i] = seer_claim_order[i] = medium_claim_order[i] = reported_today[i] = 0;
    }

    // Seats the twelve roles by slot (werewolves are partnered in slot order) and clears guesses.
    static void seat(const std::vector<int>& roles) {
        int first_wolf = -1;
        for (int i = 0; i < character_count; ++i) {
            PlayerState& p = players[i];
            p.role = roles[i];
            p.partner = -1;
            for (int j = 0; j < 16; ++j) p.role_guess[j] = 0;
        }
        for (int i = 0; i < character_count; ++i) {
            if (players[i].role != Werewolf) continue;
            if (first_wolf == -1) {
                first_wolf = i;
            } else {
                players[i].partner = first_wolf;
                players[first_wolf].partner = i;
                players[i].role_guess[first_wolf] = GuessWerewolf;
                players[first_wolf].role_guess[i] = GuessWerewolf;
            }
        }
    }

    static void seat_standard() { seat(standard_layout); }

    // A fresh village on `day` in the standard seats, talking of the reports: everyone alive but the
    // first-day victim in slot 0, nobody has claimed, judged, planned, voted or spoken yet, and nothing
    // is queued.
    static void fresh_village(int day) {
        seat_standard();
        intent_clear_all();
        for (int i = 0; i < player_slot_count; ++i) {
            PlayerState& p = players[i];
            p.dead = i == 0 || !p.in_game;
            p.claimed_role = -1;
            p.claim_reason = Plain;
            p.called_black = p.marked_for_execution = 0;
            p.dice_base[2] = 0;
            p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = 0;
            for (int j = 0; j < 16; ++j) {
                p.verdicts[j] = p.announced_verdicts[j] = p.black_announced[j] = p.stance[j] = 0;
                p.black_called_by[j] = p.white_called_by[j] = 0;
                p.last_night_target[j] = -1;
            }
            a_f[i] = reported_today[i] = seer_claim_order[i] = medium_claim_order[i] = 0;
            public_standing[i] = 0;
            attack_targets[i] = executed_by_day[i] = -1;
            talk_count[i] = 0;
        }
        for (CharacterStats& s : game_stats) s.counters[StatMadmanBlackHits] = 0;
        black_result_state = black_results_today = 0;
        current_day = day;
        theme = ThemeReports;
        talk_queue_clear();
    }

    static void kill(int slot) { players[slot].dead = 1; }

    // The human's commands as its menus reach them: the choices kept open up to the question.
    static void pick(int target, int action) { open_menu(CharacterList, 1, target, action); }
    static void pick_verdict(int verdict, int action) {
        open_menu(VerdictMenu, 1, verdict == VerdictHuman ? 0 : 1, action);
    }
    // The question and its yes/no; returns the slot of the yes/no.
    static int ask(int action) {
        open_system_message(11, no_speaker, -1, -1, action);
        open_menu(YesNo, 1, 0, action);
        return find_window(MenuWindow, YesNo);
    }
    static void yes(int action) { confirm_player_action(ask(action)); }
};
