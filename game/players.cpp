/*
 * Holds the player table and the game-wide tables, deals a new game and answers the counting
 * queries the rules use. new_game clears the tables, fills role_pool with the role counts and
 * seats characters 0..11 in order through add_player. Because reset_players frees every slot
 * first, character c lands in slot c and the human sits in slot 0. add_player draws role tickets
 * until one fits, then loads the character's profile and links the two werewolves. The queries
 * count over living or in-game slots, and the black counts read public_standing.
 */
#include "game/players.hpp"

#include <cstring>

#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "platform/random.hpp"

PlayerState players[player_slot_count];

int32_t human_slot = 0;
int32_t role_pool[9];
int32_t role_tickets[12];
int32_t vote_tally[16];
int32_t a_f[16];
int32_t public_standing[16];
int32_t seer_claim_order[16];
int32_t medium_claim_order[16];
int32_t reported_today[16];
int32_t execution_target = 0;
int32_t attack_targets[16];
int32_t guard_targets[16];
int32_t divination_targets[16];
int32_t executed_by_day[16];
int32_t claim_total = 0;
int32_t previous_claim_total = 0;
int32_t black_result_state = 0;
int32_t black_results_today = 0;
int32_t execution_decided = 0;
int32_t vote_round = 1;
int32_t human_pending = 0;
int32_t moderator = -1;
int32_t data_page = 0;
int32_t debug_page = 0;

int32_t game_mode = Arcade;
int32_t chosen_role = Villager;

static void clear_intents(PlayerState& p) {
    for (TalkIntent& t : p.intents) t = empty_intent();
}

// Clears every slot, in game or not, so that add_player finds them all free. Per-night tables use
// -1 for none, and vote_history starts as 0 followed by sixteen -1 entries. Trust starts at 0
// here, while add_player sets it to 50.
void reset_players() {
    for (PlayerState& p : players) {
        p.in_game = 0;
        std::memset(p.name, 0, sizeof p.name);
        for (int32_t& b : p.dice_base) b = 0;
        p.persona = 0;
        p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = 0;
        p.quirk = 0;
        for (int j = 0; j < 16; ++j) {
            p.trust[j] = p.role_guess[j] = p.verdicts[j] = p.announced_verdicts[j] = p.stance[j] = 0;
            p.black_called_by[j] = p.white_called_by[j] = p.black_announced[j] = 0;
            p.last_night_target[j] = p.told_target[j] = -1;
        }
        p.vote_history[0] = 0;
        for (int d = 1; d < 17; ++d) p.vote_history[d] = -1;
        p.vote = -1;
        p.claimed_role = -1;
        p.dice = 0;
        p.seer_claim_style = p.target_style = p.medium_claim_style = p.wolf_strategy = p.madman_claim_style = 0;
        p.strategy = p.called_black = p.marked_for_execution = p.partner = p.claim_reason = p.is_computer = 0;
        for (int k = 0; k < 3; ++k) p.stage_pos[k] = p.stage_velocity[k] = p.stage_target[k] = 0.0f;
        p.portrait_effect = p.darkened = 0;
        clear_intents(p);
        for (int32_t& u : p.topic_used) u = 0;
        p.death_day = -1;
        p.death_cause = -1;
        p.small_talk_done = 0;
    }
}

// Twelve tickets, one per seat: seer, medium, hunter, two werewolves, madman, first victim and
// five villagers. These are the same counts new_game puts in role_pool.
static const int ticket_roles[12] = {Seer,     Medium,   Hunter,   Werewolf, Werewolf, Madman,
                                     FirstVictim, Villager, Villager, Villager, Villager, Villager};

// Whether the game mode lets the human hold this role. A chosen role outside the seven roles is no
// choice at all: the human then takes whatever is dealt (otherwise the redraw could never end).
static int mode_allows_human_role(int role) {
    // In free play, a chosen role within the seven roles forces the human into it. Authority
    // forces the villager, and every other mode allows anything but the first victim.
    if (game_mode == FreePlay) {
        if (chosen_role < 0 || chosen_role >= role_count) return 1;
        return role == chosen_role;
    }
    if (game_mode == Authority) return role == Villager;
    return role != FirstVictim;
}

// Seats a character in the first free slot. An out-of-range id, a character already seated or a
// full table leave everything unchanged.
void add_player(int character) {
    if (character < 0 || character >= character_count) return;
    for (const PlayerState& p : players)
        if (p.in_game && p.character == character) return;
    int s = -1;
    for (int i = 0; i < player_slot_count; ++i)
        if (!players[i].in_game) {
            s = i;
            break;
        }
    if (s < 0) return;
    PlayerState& p = players[s];
    p.in_game = 1;
    p.dead = 0;

    int t = 0;
    // Draws tickets at random until one is unused, its role is still in the pool and, for the
    // human's slot, the mode allows it. new_game seats slot 0 first, so the human draws while all
    // twelve tickets are still free.
    for (;;) {
        t = game_rand() % 12;
        p.role = ticket_roles[t];
        if (role_tickets[t] == 1 || role_pool[p.role] == 0) continue;
        if (s == human_slot && !mode_allows_human_role(p.role)) continue;
        break;
    }
    role_tickets[t] = 1;
    role_pool[p.role] -= 1;
    // Marks this game's counter for the dealt role; StatTimesAsRole plus the role number picks the
    // counter.
    game_stats[s].counters[StatTimesAsRole + p.role] = 1;

    p.portrait.texture = portrait_sheet.texture;  // the stage loads the one portrait sheet
    p.portrait.user_flag = 0;
    p.stage_pos[0] = -128.0f;
    p.stage_pos[1] = 480.0f;
    p.stage_pos[2] = 0.0f;
    for (int k = 0; k < 3; ++k) p.stage_velocity[k] = p.stage_target[k] = 0.0f;
    p.portrait_effect = 0;
    p.darkened = 0;
    set_sprite(p.portrait, {0, 0, 0}, {128, 512, 0}, {-128, -448, 0}, 0, 256, 512, 8, 2, int16_t(character), 255,
               255, 255, 255);

    p.character = character;
    const CharacterProfile& c = character_profiles[character];
    // The human's slot takes the typed player_name unless it is empty, and everyone else takes the
    // profile's name. The last byte is then zeroed so the name ends within the 128 bytes whatever
    // the source held.
    if (s == human_slot && player_name[0] != 0)
        std::memcpy(p.name, player_name, sizeof p.name);
    else
        std::memcpy(p.name, c.name, sizeof p.name);
    p.name[sizeof p.name - 1] = 0;

    for (int k = 0; k < 4; ++k) p.dice_base[k] = c.dice_base[k];
    p.persona = c.persona;
    p.discussion_base_plain = c.discussion_base_plain;
    p.discussion_base_claimed = c.discussion_base_claimed;
    p.discussion_base_role = c.discussion_base_role;
    p.quirk = c.quirk;

    for (int j = 0; j < 16; ++j) {
        // Every player starts at a trust of 50 toward every slot.
        p.trust[j] = 50;
        p.role_guess[j] = p.verdicts[j] = p.announced_verdicts[j] = p.stance[j] = 0;
        p.black_called_by[j] = p.white_called_by[j] = 0;
        p.last_night_target[j] = p.told_target[j] = -1;
    }
    for (int d = 1; d < 17; ++d) p.vote_history[d] = -1;

    p.vote = -1;
    p.claimed_role = -1;
    p.dice = 0;
    // slot_profiles is read by slot; a slot from character_count upward falls back to row 0.
    const SlotProfile& sp = slot_profiles[s < character_count ? s : 0];
    p.seer_claim_style = sp.seer_claim_style;
    p.target_style = sp.target_style;
    p.medium_claim_style = sp.medium_claim_style;
    p.wolf_strategy = sp.wolf_strategy;
    p.madman_claim_style = sp.madman_claim_style;
    p.strategy = StrategyNormal;
    p.called_black = 0;
    p.marked_for_execution = 0;

    // slot_by_role(Werewolf, 1) finds the first werewolf seated, which is this slot when it is the
    // first. So only the second werewolf sets both partners and each one's guess of the other.
    // Until then the first keeps the partner 0 left by reset_players.
    if (p.role == Werewolf) {
        int w = slot_by_role(Werewolf, 1);
        if (w != s && w >= 0) {
            players[w].partner = s;
            players[w].role_guess[s] = GuessWerewolf;
            p.partner = w;
            p.role_guess[w] = GuessWerewolf;
        }
    } else {
        p.partner = -1;
    }

    p.claim_reason = 0;
    p.is_computer = s == human_slot ? 0 : 1;
    for (int32_t& u : p.topic_used) u = 0;
    p.vote_history[0] = 0;
    p.small_talk_done = 0;
}

// Order matters here. The pool, the players and role_tickets must all be cleared before add_player
// draws, and the pool must be refilled before anyone is seated.
void new_game() {
    human_slot = 0;
    theme = ThemeSilence;
    current_day = 0;
    talk_queue_clear();
    counter_reset(game_step);
    counter_start(game_step, 0);
    game_phase = Morning;

    for (int32_t& r : role_pool) r = 0;
    reset_players();
    init_game_stats();

    role_pool[Seer] = 1;
    role_pool[Medium] = 1;
    role_pool[Hunter] = 1;
    role_pool[Werewolf] = 2;
    role_pool[Madman] = 1;
    role_pool[FirstVictim] = 1;
    role_pool[7] = role_pool[8] = 0;
    int dealt = 0;
    // Villagers fill the remaining seats: 12 minus the 7 special roles leaves 5.
    for (int r = 1; r <= 6; ++r) dealt += role_pool[r];
    role_pool[Villager] = 12 - dealt;

    death_log.winner = WinnerRunning;
    for (int k = 0; k < 16; ++k) death_log.player[k] = death_log.day[k] = death_log.cause[k] = death_log.role[k] = -1;
    for (int32_t& v : vote_tally) v = 0;
    for (int32_t& t : role_tickets) t = 0;

    for (int c = 0; c < character_count; ++c) {
        add_player(c);
        // Only entries 0..11 of these per-character tables are cleared here.
        a_f[c] = public_standing[c] = seer_claim_order[c] = medium_claim_order[c] = reported_today[c] = 0;
    }

    execution_target = 0;
    // -1 marks a day with no target.
    for (int d = 0; d < 16; ++d) attack_targets[d] = guard_targets[d] = divination_targets[d] = executed_by_day[d] = -1;

    current_message.talk_id = -1;
    current_message.owner = int8_t(-1);  // 255 as a byte

    debug_page = claim_total = previous_claim_total = black_result_state = black_results_today = 0;
    execution_decided = human_pending = data_page = 0;
    moderator = -1;
    vote_round = 1;

    counter_reset(game_over_counter);
}

// A slot outside the table counts as not alive.
int player_is_alive(int slot) {
    if (!is_player_slot(slot)) return 0;
    return players[slot].in_game && !players[slot].dead;
}

int is_named_character(int id) { return id >= 0 && id < character_count; }

int slot_of_character(int character) {
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[i].character == character) return i;
    return -1;
}

int role_of_character(int character) {
    int s = slot_of_character(character);
    return s < 0 ? -1 : players[s].role;
}

// n picks the nth seated player of the role, counting by slot, and is honoured only for
// werewolves. Any other role, or an n of 0 or less, asks for the first. With werewolves in slots 3
// and 7, n = 2 gives 7 and n = 3 gives -1.
int slot_by_role(int role, int n) {
    if (role != Werewolf || n <= 0) n = 1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!players[i].in_game || players[i].role != role) continue;
        if (--n == 0) return i;
    }
    return -1;
}

// The callers' lambdas capture nothing, so they convert to this function pointer.
static int count_living_if(bool (*test)(const PlayerState&)) {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && test(players[i])) ++n;
    return n;
}

int count_living_werewolves() {
    return count_living_if([](const PlayerState& p) { return p.role == Werewolf; });
}
int count_living_non_werewolves() {
    return count_living_if([](const PlayerState& p) { return p.role != Werewolf; });
}
int hunter_alive() {
    return count_living_if([](const PlayerState& p) { return p.role == Hunter; }) > 0 ? 1 : 0;
}
int count_living_seer_claims() {
    return count_living_if([](const PlayerState& p) { return p.claimed_role == Seer; });
}
int count_living_medium_claims() {
    return count_living_if([](const PlayerState& p) { return p.claimed_role == Medium; });
}
int count_living_players() {
    return count_living_if([](const PlayerState&) { return true; });
}

// Counts claims by everyone in the game, the dead included, unlike the living counts above.
int count_seer_claims() {
    int n = 0;
    for (const PlayerState& p : players)
        if (p.in_game && p.claimed_role == Seer) ++n;
    return n;
}

int count_medium_claims() {
    int n = 0;
    for (const PlayerState& p : players)
        if (p.in_game && p.claimed_role == Medium) ++n;
    return n;
}

// A wanted value matches a count when it is -1 (any), equal to it, or both are 3 or more.
static int count_matches(int wanted, int count) {
    // Any wanted count of 3 or more matches any count of 3 or more. For example, wanted 4 matches
    // a count of 3, while wanted 2 matches only 2.
    return wanted == -1 || wanted == count || (wanted >= 3 && count >= 3);
}

int claims_match(int seers, int mediums) {
    return count_matches(seers, count_seer_claims()) && count_matches(mediums, count_medium_claims());
}

int living_claims_match(int seers, int mediums) {
    return count_matches(seers, count_living_seer_claims()) && count_matches(mediums, count_living_medium_claims());
}

// Black means StandingBlack or StandingBoth, that is, at least one black result shown.
static bool black_judged(int s) { return public_standing[s] >= StandingBlack; }

static int count_living_black_if(bool (*test)(const PlayerState&)) {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && black_judged(i) && test(players[i])) ++n;
    return n;
}

int count_black_living() {
    return count_living_black_if([](const PlayerState&) { return true; });
}
int count_black_claimants() {
    return count_living_black_if([](const PlayerState& p) { return p.claimed_role != -1; });
}
int count_black_seer_claimants() {
    return count_living_black_if([](const PlayerState& p) { return p.claimed_role == Seer; });
}
int count_black_medium_claimants() {
    return count_living_black_if([](const PlayerState& p) { return p.claimed_role == Medium; });
}
// Counts dead players too, as long as they are in the game.
int count_black_present() {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && black_judged(i)) ++n;
    return n;
}
