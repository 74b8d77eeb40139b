/*
 * Holds the day cycle's shared state (phase, theme, day, death log and step counters) and the
 * rules that close a day. execute_todays_target kills the target and records the death through
 * death_log_add, which also writes the death day and cause onto the player. check_winner judges
 * the living counts, and choose_moderator picks who leads the talk.
 */
#include "game/game_scene.hpp"

#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "platform/random.hpp"

int32_t game_phase = Morning;
int32_t theme = ThemeSilence;
int32_t current_day = 0;
DeathLog death_log;
FrameCounter game_step;
FrameCounter game_over_counter;

int check_winner() {
    int wolves = count_living_werewolves();
    // With 2 werewolves and 2 other living players, the werewolves win; a result of 0 lets the
    // game go on.
    if (wolves == 0) return WinnerVillage;
    if (wolves >= count_living_non_werewolves()) return WinnerWerewolves;
    return 0;
}

void death_log_add(int player, int day, int cause) {
    if (player < 0 || player >= player_slot_count) return;
    // The first entry whose player is -1 is free. With all 16 entries taken, nothing is recorded,
    // not even on the player.
    for (int k = 0; k < 16; ++k) {
        if (death_log.player[k] != -1) continue;
        death_log.player[k] = player;
        death_log.day[k] = day;
        death_log.cause[k] = cause;
        death_log.role[k] = players[player].role;
        players[player].death_day = day;
        players[player].death_cause = cause;
        return;
    }
}

int execute_todays_target() {
    // Day 0 has no execution; every day returns the target whether or not it died.
    if (current_day == 0) return execution_target;
    int t = execution_target;
    if (is_named_character(t) && player_is_alive(t)) {
        say_about(t, 14, t, 0, 0);
        players[t].dead = 1;
        game_stats[t].counters[StatTimesExecuted] = 1;
        death_log_add(t, current_day, Executed);
    }
    return execution_target;
}

int choose_moderator() {
    if (moderator >= 0 && moderator < player_slot_count && player_is_alive(moderator)) return moderator;
    int tier[16];
    // The tiers are tried in order: white twice, unclaimed white, any white, standing 0 or less,
    // then anyone. A random member of the first non-empty tier is chosen, and the result is -1
    // only when no living non-human remains.
    for (int step = 0; step < 5; ++step) {
        int n = 0;
        for (int i = 0; i < player_slot_count; ++i) {
            if (i == human_slot || !player_is_alive(i)) continue;
            int ps = public_standing[i];
            bool claimed = players[i].claimed_role != -1;
            bool in_tier = step == 0   ? ps == StandingWhiteTwice
                           : step == 1 ? ps == StandingWhite && !claimed
                           : step == 2 ? ps == StandingWhite
                           : step == 3 ? ps <= 0
                                       : true;
            if (in_tier) tier[n++] = i;
        }
        if (n > 0) return tier[game_rand() % n];
    }
    return -1;
}
