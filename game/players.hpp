#pragma once
// The village: sixteen player records (twelve used; slot = character id, the human in slot 0), the
// character and slot profiles they are dealt from, the enumerations every rule speaks in, the
// game-wide tables a new game resets, the deal, and the small queries everything calls.

#include <cstdint>

#include "data/profiles.hpp"
#include "game/intents.hpp"
#include "game/village_clock.hpp"
#include "platform/sprite.hpp"

constexpr int player_slot_count = 16;
constexpr int character_count = 12;
constexpr int narrator = 13;  // speaker of the narration lines

enum Role : int32_t {
    Villager = 0,
    Seer = 1,
    Medium = 2,
    Hunter = 3,
    Werewolf = 4,
    Madman = 5,
    FirstVictim = 6,
};
constexpr int role_count = 7;

// One player's guess about another: the roles 1..6, or that a claim is fake or genuine.
enum RoleGuess : int32_t {
    GuessNone = 0,
    GuessSeer = 1,
    GuessMedium = 2,
    GuessHunter = 3,
    GuessWerewolf = 4,
    GuessMadman = 5,
    GuessFirstVictim = 6,
    GuessFake = 7,
    GuessGenuine = 8,
};

enum Verdict : int32_t { VerdictHuman = -1, VerdictNone = 0, VerdictWerewolf = 1 };

enum Stance : int32_t { StanceTrust = -1, StanceUndecided = 0, StanceDoubt = 1 };

// What the seer results shown so far say about a player.
enum PublicStanding : int32_t {
    StandingWhiteTwice = -2,
    StandingWhite = -1,
    StandingNone = 0,
    StandingBlack = 1,
    StandingBoth = 2,
};

enum ClaimStrategy : int32_t {
    StrategyNormal = 0,
    SeerOut = 1,
    SeerStealth = 2,
    MediumOut = 3,
    MediumStealth = 4,
    WolfFakeClaim = 5,
    WolfStealth = 6,
    SeerGiveUp = 7,
    MediumGiveUp = 8,
    MadmanStealth = 9,
};

// The mode menu's answers: the three game modes, then back to the title and quit.
enum GameMode : int32_t { Arcade = 0, FreePlay = 1, Authority = 2, ModeBackToTitle = 3, ModeQuit = 4 };

// character_profiles and slot_profiles: data/profiles.hpp.

struct PlayerState {
    int32_t in_game;
    int32_t dead;
    char name[128];
    int32_t dice_base[4];
    int32_t persona;
    int32_t discussion_base_plain;
    int32_t discussion_base_claimed;
    int32_t discussion_base_role;
    int32_t quirk;
    int32_t trust[16];
    int32_t role_guess[16];
    int32_t verdicts[16];
    int32_t announced_verdicts[16];
    int32_t stance[16];
    int32_t role;
    int32_t claimed_role;  // -1, Seer or Medium
    int32_t last_night_target[16];  // by night index
    int32_t told_target[16];        // by night index: whom the result told to the village was about, -1 none
    int32_t character;
    int32_t vote;
    int32_t dice;  // -1: not eligible
    int32_t seer_claim_style;
    int32_t target_style;
    int32_t medium_claim_style;
    int32_t wolf_strategy;
    int32_t madman_claim_style;
    int32_t strategy;  // ClaimStrategy
    int32_t called_black;
    int32_t black_called_by[16];
    int32_t white_called_by[16];
    int32_t marked_for_execution;
    int32_t partner;
    int32_t claim_reason;
    int32_t is_computer;
    int32_t black_announced[16];
    Sprite portrait;
    float stage_pos[3];
    float stage_velocity[3];
    float stage_target[3];
    int32_t portrait_effect;
    int32_t darkened;
    TalkIntent intents[intent_stack_size];
    int32_t topic_used[intent_kind_count];
    int32_t vote_history[17];  // [d]: the vote cast on day d - 1
    int32_t death_day;
    int32_t death_cause;  // DeathCause, -1 alive
    int32_t small_talk_done;
};

extern PlayerState players[player_slot_count];

// Game-wide tables that a new game resets (the day, phase, theme and death log are the village's
// clock, game/village_clock.hpp).
extern int32_t human_slot;
extern int32_t role_pool[9];
extern int32_t role_tickets[12];
extern int32_t vote_tally[16];
extern int32_t a_f[16];  // has acted in the current theme
extern int32_t public_standing[16];
extern int32_t seer_claim_order[16];
extern int32_t medium_claim_order[16];
extern int32_t reported_today[16];
extern int32_t execution_target;
extern int32_t attack_targets[16];
extern int32_t guard_targets[16];
extern int32_t divination_targets[16];
extern int32_t executed_by_day[16];
extern int32_t claim_total;
extern int32_t previous_claim_total;
extern int32_t black_result_state;  // 0 none, 1 black result shown today, 2 shown yesterday
extern int32_t black_results_today;
extern int32_t execution_decided;
extern int32_t vote_round;  // 0 in the morning, 1 after a clear tally, raised by every tie
// A tied vote is held again while the tie leaves vote_round at most this: three repeats a day at most.
constexpr int max_revotes = 3;
extern int32_t human_pending;
extern int32_t moderator;
extern int32_t data_page;
extern int32_t debug_page;

// Chosen on the Title scene's menus before new_game; not touched by it.
extern int32_t game_mode;
extern int32_t chosen_role;

void reset_players();
void add_player(int character);
void new_game();

// A slot of the player table (0..15), whether or not anyone sits in it.
inline bool is_player_slot(int slot) { return slot >= 0 && slot < player_slot_count; }

int player_is_alive(int slot);
int is_named_character(int id);
int slot_of_character(int character);
int role_of_character(int character);
int slot_by_role(int role, int n);
int count_living_werewolves();
int count_living_non_werewolves();
int hunter_alive();
int count_seer_claims();
int count_medium_claims();
int count_living_seer_claims();
int count_living_medium_claims();
int count_living_players();

// The claim pattern: a wanted count matches when it is -1 (any), equal to the count, or both are 3 or
// more. claims_match counts every claim made in the game, living_claims_match the living claimants.
int claims_match(int seers, int mediums);
int living_claims_match(int seers, int mediums);

// The black counts: players with at least one black seer result shown (public_standing 1 or more),
// among the living, the living claimants, the living seer or medium claimants, or all in the game.
int count_black_living();
int count_black_claimants();
int count_black_seer_claimants();
int count_black_medium_claimants();
int count_black_present();
