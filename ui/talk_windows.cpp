/*
 * Builds talk windows and system message windows by writing text, placement and a cleared cursor
 * state into a MessageWindow record. A talk line comes from talk_line by subject, variant and line
 * index. It is copied into a local buffer, its codes are expanded by expand_placeholders, and the
 * result is copied into the window. The three vote-result subjects instead get a tally built from
 * the players' votes and vote_tally. System messages take the same path from system_message; the
 * role code comes from the confirmed action or from the role menu's cursor, and the talk window is
 * hidden afterwards.
 */
#include "ui/talk_windows.hpp"

#include <cstdio>
#include <cstring>

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "game/players.hpp"
#include "game/village_clock.hpp"
#include "ui/message_window.hpp"
#include "ui/placeholders.hpp"

static const char full_space[] = "\x81\x40";  // 　

// Sets the position and size with a 16-pixel text inset and sets every z component to zero.
static void place(MessageWindow& w, float x, float y, float width, float height) {
    w.pos[0] = x;
    w.pos[1] = y;
    w.pos[2] = 0;
    w.size[0] = width;
    w.size[1] = height;
    w.size[2] = 0;
    w.text_origin[0] = 16;
    w.text_origin[1] = 16;
    w.text_origin[2] = 0;
}

// Both builders leave the window not selectable, with its cursor fields and text_complete reset to
// 0.
static void no_cursor(MessageWindow& w) {
    w.selectable = 0;
    w.last_cursor_index = 0;
    w.cursor = 0;
    w.kind = 0;
    w.text_complete = 0;
}

static void build_vote_table(MessageWindow& w, int subject, int kind) {
    char line[512];
    if (subject == LineTrialVoteResult) {
        // %d日目、仮投票の結果。
        std::snprintf(line, sizeof line, "%d\x93\xfa\x96\xda\x81\x41\x89\xbc\x93\x8a\x95\x5b\x82\xcc\x8c\x8b\x89\xca\x81\x42",
                      current_day + 1);
    } else if (subject == LineVoteResult) {
        // %d日目、投票の結果。
        std::snprintf(line, sizeof line, "%d\x93\xfa\x96\xda\x81\x41\x93\x8a\x95\x5b\x82\xcc\x8c\x8b\x89\xca\x81\x42",
                      current_day + 1);
    } else {
        // %d日目、%d度目の投票の結果。
        std::snprintf(line, sizeof line,
                      "%d\x93\xfa\x96\xda\x81\x41%d\x93\x78\x96\xda\x82\xcc\x93\x8a\x95\x5b\x82\xcc\x8c\x8b\x89\xca\x81\x42",
                      current_day + 1, vote_round + 1);
    }
    copy_window_line(w.text[0], line);

    // With no valid execution_target, target_votes is 0 and no living row is highlighted by its
    // tally.
    const bool target_known = is_player_slot(execution_target);
    const int target_votes = target_known ? vote_tally[execution_target] : 0;
    for (int i = 0; i < player_slot_count; ++i) {
        const PlayerState& p = players[i];
        if (!p.in_game) continue;
        const int votes = vote_tally[i];
        // Single-digit tallies get one pad so that 9 and 10 end in the same column.
        const char* vote_pad = votes < 10 ? full_space : "";
        int cls = LineNormal;
        if (p.dead) {
            // %sさん%s　%s%d票
            std::snprintf(line, sizeof line, "%s\x82\xb3\x82\xf1%s\x81\x40%s%d\x95\x5b", p.name, name_pad(p.name),
                          vote_pad, votes);
            cls = LineDisabled;
        } else {
            // A player who cast no vote (the human in a trial vote a computer player called) voted for none.
            const bool voted = is_player_slot(p.vote);
            const char* voted_for = voted ? players[p.vote].name : "\x82\xc8\x82\xb5";  // なし
            // %sさん%s　%s%d票　投票先　%s
            std::snprintf(line, sizeof line, "%s\x82\xb3\x82\xf1%s\x81\x40%s%d\x95\x5b\x81\x40\x93\x8a\x95\x5b\x90\xe6\x81\x40%s",
                          p.name, name_pad(p.name), vote_pad, votes, voted_for);
            // The execution target and every living player with the same tally are highlighted, so
            // a tie shows all the tied players.
            if (i == execution_target || (target_known && votes == target_votes)) cls = LineHighlighted;
        }
        copy_window_line(w.text[i + 2], line);
        if (i + 2 < window_class_count) w.line_colour_class[i + 2] = cls;
    }
    for (int j = 0; j < 16; ++j) w.revealed[j] = kind == 1 ? -1.0f : 0.0f;
    if (kind != 1) {
        copy_window_line(w.text[15], "\x82\xb1\x82\xcc\x82\xe6\x82\xa4\x82\xc8\x8c\x8b\x89\xca\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81\x42");  // このような結果になりました。
        w.line_colour_class[15] = LineNormal;
    }
}

void build_talk_window(MessageWindow& w, int subject, int kind, int speaker, int target, int target2, int option,
                       int full_screen) {
    // The entries of the vote tables are empty: their window is the tally of the current vote.
    if (subject == LineTrialVoteResult || subject == LineVoteResult || subject == LineRevoteResult) {
        build_vote_table(w, subject, kind);
    } else {
        // The night's victim speaks its line in the first variant, whoever it is.
        const int variant = speaker >= 0 && speaker < character_count && subject != LineVictimFound ? speaker : 0;
        for (int j = 0; j < window_line_count; ++j) {
            w.revealed[j] = kind == 1 ? -1.0f : 0.0f;
            const char* source = talk_line(subject, variant, j);
            // An empty source line clears the window line and skips the expansion.
            if (source[0] == '\0') {  // most lines of a talk window are empty
                w.text[j][0] = '\0';
                continue;
            }
            // The expansion rewrites its buffer in place, so the table's source line is copied
            // here first.
            char line[window_line_size];
            copy_window_line(line, source);
            // The role code is 0 in talk windows; only system messages supply one.
            expand_placeholders(line, speaker, target, target2, 0);
            copy_window_line(w.text[j], line);
        }
    }
    // A full-screen window covers 640×480; otherwise the window sits at the foot of the screen,
    // where system messages also go.
    if (full_screen) {
        place(w, 0, 0, 640, 480);
    } else {
        place(w, 64, 336, 512, 128);
    }
    no_cursor(w);
    // Option 1 sets auto_close; any other option leaves auto_close as it was.
    if (option == 1) w.auto_close = 1;
}

void build_system_message_window(MessageWindow& w, int subject, int speaker, int target, int target2, int action) {
    int z = 0;
    if (subject == MessageConfirmStatement || subject == MessageConfirmClaim) {
        // The statement confirmations name the role of the statement.
        z = action == ActionSeerStatement ? Seer : action == ActionMediumStatement ? Medium : 0;
    } else if (subject == MessageConfirmFreePlayRole) {
        // Free-play confirmation takes the role from the role menu's cursor; with no role menu
        // found, the role is 0.
        const int menu = find_window(MenuWindow, RoleMenu);
        z = menu >= 0 ? message_windows[menu].cursor : 0;
    }
    for (int j = 0; j < window_line_count; ++j) {
        // System messages set every line's reveal value to -1, as kind 1 does for talk windows.
        w.revealed[j] = -1.0f;
        char line[window_line_size];
        copy_window_line(line, system_message(subject, j));
        expand_placeholders(line, speaker, target, target2, z);
        copy_window_line(w.text[j], line);
    }
    place(w, 64, 336, 512, 128);
    no_cursor(w);
    hide_talk_window();
}
