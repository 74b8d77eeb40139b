// The in-game menus: what each shows and where, which lines can be chosen in which state of the game,
// where Decide on each line leads, the pass, and Cancel stepping back along the menus walked through.
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/intents.hpp"
#include "platform/random.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace {

// Short aliases for the line colour classes. They let each expected row of a table read as one or
// two letters per line, in the menu's own line order.
constexpr int D = LineDisabled, N = LineNormal, X = LineDead, H = LineHighlighted, WA = LineWhiteAlive,
              WD = LineWhiteDead, BA = LineBlackAlive, BD = LineBlackDead;

// Indexed by menu kind. menu_text reads it only for kinds from 0 to TopicMenu and prints "kind?"
// for anything else, so this array must keep one name for every kind in that range.
const char* const kind_names[] = {"ok", "yesno", "system", "list", "command", "ability", "verdict", "target", "topic"};

// One open window in a few words: "command a0 c1*" (a menu, its action and cursor, * the focus),
// "msg19 a9 TX=4" (a system message, its action and the player it names), "data4", "talk".
std::string menu_text(int kind, int action, int cursor, bool focus = false) {
    // The text matches only when kind, action, cursor and focus all agree. A case that expects the
    // right menu with the wrong focus flag fails just as a wrong menu would.
    std::ostringstream s;
    s << (kind >= 0 && kind <= TopicMenu ? kind_names[kind] : "kind?") << " a" << action << " c" << cursor
      << (focus ? "*" : "");
    return s.str();
}
// named defaults to -1, meaning no player. Player 0, the human, is a real value here and shows as
// "TX=0", as the vote-for-oneself cases expect.
std::string msg_text(int id, int action, int named = -1) {
    std::ostringstream s;
    s << "msg" << id << " a" << action;
    // The player part is left out only for negative values, which is what named_player returns
    // when no seated name appears in the text.
    if (named >= 0) s << " TX=" << named;
    return s.str();
}
// Data pages are told apart by subject alone; nothing else of the page enters the text.
std::string data_text(int subject) { return "data" + std::to_string(subject); }

// A window the case opens before the key: a menu (the last one opened has the focus) or a system message.
struct Open {
    // role picks which opener open() calls. cursor is used only for menus. action is passed to
    // both kinds of window.
    int role, id, cursor, action;
};
// The argument order (kind, cursor, action) fills the fields id, cursor and action. The case
// tables below write menu_open(kind, cursor, action) in this order.
Open menu_open(int kind, int cursor, int action) { return {MenuWindow, kind, cursor, action}; }
// A system message has no cursor, so cursor is 0. action defaults to 0 when a case gives none.
Open msg_open(int id, int action = 0) { return {SystemMessageWindow, id, 0, action}; }

// A question of the game in the state it is asked in, and what answering it no leaves.
struct Question {
    const char* what;
    // These five go to human_turn in this order when set_up_question lays down the state; claimed
    // is -1 when nothing has been claimed.
    int phase, theme, day, role, claimed;
    std::vector<Open> before;         // the last menu has the focus; Decide on it asks the question,
    bool asked_by_decide;             // unless the question is itself the last window here
    std::vector<std::string> after;   // every open window after the no, in slot order
    std::vector<int> queue;           // the lines said (line id, tag), by the werewolf partner 5
    int partner_strategy;             // -1: left as it was
};

}  // namespace

// Tests the menus by driving the real window code with key presses and then reading the shared
// window, player and queue arrays. Each test or table case starts from reset_village's twelve
// living villagers.
class GameMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Runs after the base fixture's own setup, so the village laid down here is what every
        // test body starts from.
        reset_village();
    }

    // A fresh start for the next case of a table: the platform afresh, so that the sounds count from 0.
    void restart() {
        // Tearing the whole fixture down and setting it up again also resets the base fixture.
        // Table-driven tests call this at the top of each case so that windows, sounds and players
        // from one case do not leak into the next.
        TearDown();
        SetUp();
    }

    // Twelve living villagers, no windows, nothing queued; the report theme of day 1.
    static void reset_village() {
        reset_players();
        talk_queue_clear();
        // Both button words are cleared, so the first press of a test is seen as a new press and
        // not as a key held from before.
        buttons_now = buttons_prev = 0;
        human_pending = 0;
        data_page = 0;
        // Every window is value-reset before reset_all_message_windows, so no field from an
        // earlier test survives in a slot.
        for (MessageWindow& w : message_windows) w = MessageWindow{};
        reset_all_message_windows();
        static const char* const names[12] = {"アキラ", "イサム", "ウメコ", "エイジ", "オサム", "カオル",
                                               "キヨシ", "クミコ", "ケンタ", "コウジ", "サトシ", "シゲル"};
        for (int i = 0; i < 12; ++i) {
            seat(i, names[i]);
            // -1 means no partner. make_werewolf overwrites it for the pair it links.
            players[i].partner = -1;
        }
        // The day and player arrays have 16 entries although only 12 players are seated, and all
        // 16 are cleared. The random test below fills every one of them.
        for (int d = 0; d < 16; ++d) executed_by_day[d] = -1;
        for (int i = 0; i < 16; ++i) a_f[i] = reported_today[i] = 0;
        execution_decided = 0;
        // -1 means no execution candidate yet. The vote list highlights a candidate only when
        // execution_decided is set as well.
        execution_target = -1;
        game_phase = Daytime;
        theme = ThemeReports;
        current_day = 1;
    }

    // Links player 0 and the partner in both directions and makes both werewolves. The default
    // partner 5 is the one the case tables check directly, for example by killing player 5 to
    // leave the werewolf alone.
    static void make_werewolf(int partner = 5) {
        players[0].role = players[partner].role = Werewolf;
        players[0].partner = partner;
        players[partner].partner = 0;
    }

    // The werewolves' night with the human in `role` (a werewolf's partner is 5), as a case's state.
    static std::function<void()> at_night(int role) {
        // Returned as a closure so a case table can hold the night state and apply it after
        // restart(). role is captured by value because the closure outlives the call.
        return [role] {
            game_phase = Night;
            theme = ThemeWolfNightTalk;
            players[0].role = role;
            // For a werewolf the pairing is made after the role is set, so the partner link to
            // player 5 is always present at night.
            if (role == Werewolf) make_werewolf();
        };
    }

    // The human's turn in this phase, theme and day, as `role` having claimed `claimed` (-1 nothing); a
    // werewolf's partner is 5.
    static void human_turn(int phase, int day_theme, int day, int role, int claimed) {
        game_phase = phase;
        theme = day_theme;
        current_day = day;
        players[0].role = role;
        players[0].claimed_role = claimed;
        if (role == Werewolf) make_werewolf();
        // Marks the human's turn as open. Menu steps that only open or close windows leave it at
        // 1. Answers that end the turn, such as the pass, OK or a partner's offer, drop it to 0.
        human_pending = 1;
    }

    // A fresh press: the key was up in the tick before.
    static void press(int32_t buttons) {
        // Clears the held keys before the tick, so the key counts as newly pressed even right
        // after an earlier press of the same key.
        buttons_now = 0;
        tick(buttons);
    }

    // Counts live instances of a sound's segment. Since restart() rebuilds the platform, the count
    // adds up over one case: two Decides that each open a window give 2.
    static int sounds(int id) { return backend_playing_instances(sound_segments[id]); }

    // Reads only the first `lines` classes of the slot. Callers pass the length of the expected
    // row, so lines past a menu's items are never compared.
    static std::vector<int> classes(int slot, int lines) {
        std::vector<int> c;
        for (int j = 0; j < lines; ++j) c.push_back(message_windows[slot].line_colour_class[j]);
        return c;
    }

    // The slot of the open menu of this kind. The tests use find_window's negative result as "not
    // open".
    static int menu_slot(int kind) { return find_window(MenuWindow, kind); }

    static void open(const std::vector<Open>& before) {
        // Windows open in the listed order. This order decides both the slots and which menu ends
        // up focused: the last menu opened takes the focus.
        for (const Open& o : before) {
            if (o.role == MenuWindow)
                open_menu(o.id, 1, o.cursor, o.action);
            else
                open_system(o.id, o.action);
        }
    }

    // Scans players by index and returns the first seated one whose name appears in any text line
    // of the window, or -1 if none does. If two names appear, the lower index wins.
    static int named_player(const MessageWindow& w) {
        for (int i = 0; i < player_slot_count; ++i) {
            if (!players[i].in_game) continue;
            for (const auto& line : w.text)
                if (std::strstr(line, players[i].name)) return i;
        }
        return -1;
    }

    static std::vector<std::string> windows() {
        std::vector<std::string> out;
        // Walks the slots in index order and skips unused ones. This is why every expected window
        // list in this file is in slot order and not in opening order.
        for (const MessageWindow& w : message_windows) {
            if (!w.in_use) continue;
            switch (w.role) {
            case MenuWindow: out.push_back(menu_text(w.kind, w.action, w.cursor, w.has_focus)); break;
            case SystemMessageWindow: out.push_back(msg_text(w.subject, w.action, named_player(w))); break;
            case CharacterDataWindow: out.push_back(data_text(w.subject)); break;
            case TalkWindow: out.push_back(w.has_focus ? "talk*" : "talk"); break;
            // A window of any other role still shows up, under its number, so an unexpected window
            // fails the comparison instead of being dropped.
            default: out.push_back("role" + std::to_string(w.role)); break;
            }
        }
        return out;
    }

    // A strategy value placed on player 5 before a question. If an answer leaves the partner's
    // strategy untouched, it still reads 99 afterwards, which a Question marks with
    // partner_strategy -1.
    static constexpr int unset_strategy = 99;

    // The state the question is asked in, the talk line behind, and the windows before it.
    void set_up_question(const Question& c) {
        restart();
        // A fixed seed before every question. The Cancel run and the いいえ run then start with the
        // same generator state, so comparing that state byte for byte shows whether one answer
        // drew numbers the other did not.
        game_srand(20261216);
        human_turn(c.phase, c.theme, c.day, c.role, c.claimed);
        players[5].strategy = unset_strategy;
        // The talk window is opened first so it takes the lowest slot. That is why "talk" leads
        // every expected window list built from a Question.
        open_talk(20, 3);
        open(c.before);
    }

    static int queued() {
        int n = 0;
        // An entry with talk_id -1 is empty. Only the others count as lines said.
        for (const TalkMessage& m : talk_queue) n += m.talk_id != -1;
        return n;
    }
};

// ---------------------------------------------------------------------------------------------------
// What the menus show.

TEST_F(GameMenuTest, EveryMenuShowsItsItemsFromTheTextTableInItsPlace) {
    // One menu kind, the item texts it must show, and its expected position and size.
    struct Case {
        int kind;
        std::vector<const char*> items;
        float x, y, w, h;
    };
    const Case cases[] = {
        {OkPrompt, {"ＯＫ"}, 480, 282, 96, 54},
        {YesNo, {"はい", "いいえ"}, 480, 260, 96, 76},
        {SystemMenu, {"スキップ", "タイトルへ", "ゲーム終了"}, 16, 160, 160, 98},
        {CommandMenu, {"話す", "能力", "指定", "様子をみる", "メニュー"}, 16, 16, 160, 144},
        {AbilityMenu, {"占い師", "霊能者"}, 16, 160, 160, 76},
        {VerdictMenu, {"村人", "人狼"}, 16, 236, 160, 76},
        {TargetMenu, {"投票", "占い", "狩人", "襲撃"}, 16, 160, 160, 120},
        {TopicMenu, {"雑談", "襲撃のこと", "ＣＯ内訳", "信用する", "疑う", "投票について", "仮投票"}, 16, 160, 160, 182},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kind_names[c.kind]);
        // Only the windows are cleared between kinds, not the whole fixture; nothing here depends
        // on sounds or players.
        close_all_windows();
        // Cursor 1 and ActionSetVote are just values to look for: the checks below only need them
        // stored exactly as passed.
        open_menu(c.kind, 1, 1, ActionSetVote);
        const MessageWindow& w = message_windows[menu_slot(c.kind)];
        for (size_t j = 0; j < c.items.size(); ++j) EXPECT_EQ(utf8(w.text[j]), c.items[j]) << j;
        // Lines past the last item must be empty strings. For example, the two-line yes/no leaves
        // every line from 2 up to window_line_count empty.
        for (size_t j = c.items.size(); j < window_line_count; ++j) EXPECT_STREQ(w.text[j], "") << j;
        for (float r : w.revealed) EXPECT_EQ(r, -1.0f);
        // The last selectable index is the item count minus one: 7 topics give 6, the single OK
        // line gives 0.
        EXPECT_EQ(w.last_cursor_index, int(c.items.size()) - 1);
        EXPECT_EQ(w.cursor, 1);
        EXPECT_EQ(w.action, ActionSetVote);
        EXPECT_EQ(w.selectable, 1);
        EXPECT_EQ(w.has_focus, 1);
        EXPECT_EQ(w.pos[0], c.x);
        EXPECT_EQ(w.pos[1], c.y);
        EXPECT_EQ(w.size[0], c.w);
        EXPECT_EQ(w.size[1], c.h);
        EXPECT_EQ(w.text_origin[0], 16);
        EXPECT_EQ(w.text_origin[1], 16);
    }
}

TEST_F(GameMenuTest, TheCharacterListNamesThePlayersInTheGameAndGrowsWithThem) {
    for (int in_game : {12, 5}) {
        // Seats players 0 to in_game-1 over all 16 entries. With 5, players 5 and up are out of
        // the game and must leave their lines empty.
        for (int i = 0; i < 16; ++i) players[i].in_game = i < in_game;
        close_all_windows();
        open_menu(CharacterList, 1, 2, ActionVouch);
        const MessageWindow& w = message_windows[menu_slot(CharacterList)];
        for (int i = 0; i < window_line_count; ++i)
            EXPECT_STREQ(w.text[i], i < in_game ? players[i].name : "") << in_game << " line " << i;
        EXPECT_EQ(w.last_cursor_index, in_game - 1);
        EXPECT_EQ(w.pos[0], 176);
        EXPECT_EQ(w.pos[1], 16);
        EXPECT_EQ(w.size[0], 192);
        // 22 pixels per name plus 32: twelve players give 296, five give 142.
        EXPECT_EQ(w.size[1], float(22 * in_game + 32));
    }
}

TEST_F(GameMenuTest, TheCharacterListKeepsTheDataPageOfThePlayerUnderItsCursorBesideIt) {
    data_page = 2;
    // Data page 9 is open before the list. Only one data window may remain afterwards, the one for
    // the list's cursor, which is player 3.
    open_page(CharacterDataWindow, 9, 0);  // a stale page from before: replaced, not added to
    open_menu(TargetMenu, 1, 0, ActionChooseTarget);
    open_menu(CharacterList, 1, 3, ActionSetVote);
    auto data_windows = [] {
        std::vector<int> subjects;
        for (const MessageWindow& w : message_windows)
            if (w.in_use && w.role == CharacterDataWindow) subjects.push_back(w.subject);
        return subjects;
    };
    EXPECT_EQ(data_windows(), std::vector<int>{3});
    const MessageWindow& page = message_windows[find_window(CharacterDataWindow, 0)];
    EXPECT_EQ(utf8(page.text[1]), "疑っている：　　　{W３／６");  // the page data_page names
    EXPECT_EQ(message_windows[menu_slot(CharacterList)].has_focus, 1);
    // The cursor moves from 3 to 4 and the data page follows it. The next two Ups take the cursor
    // from 4 to 2.
    press(Down);
    EXPECT_EQ(data_windows(), std::vector<int>{4});
    press(Up);
    press(Up);
    EXPECT_EQ(data_windows(), std::vector<int>{2});
}

// ---------------------------------------------------------------------------------------------------
// Which lines can be chosen.

TEST_F(GameMenuTest, LinesAreEnabledByTheStateOfTheGameInTheseStates) {
    // A named game state, the menu and action to open, the list cursor for a verdict menu, and the
    // expected line classes.
    struct Case {
        const char* what;
        std::function<void()> state;
        int kind, action, list_cursor;  // list_cursor: the character list under a verdict menu, -1 none
        std::vector<int> expected;
    };
    // A daytime state with the given theme, as a closure applied after restart().
    auto day = [](int t) { return [t] { game_phase = Daytime; theme = t; }; };
    // The human as `role` on `day` holds `verdict` on `judged`; last night's target was `target` (-1 none).
    auto holding = [](int role, int day, int target, int judged, int verdict) {
        // target -1 skips the last-night slot. This keeps the day-0 case from writing
        // last_night_target[day - 1] at index -1.
        return [=] {
            if (role == Werewolf) make_werewolf();
            players[0].role = role;
            current_day = day;
            if (target >= 0) players[0].last_night_target[day - 1] = target;
            players[0].verdicts[judged] = verdict;
        };
    };
    const Case cases[] = {
        {"system menu", day(ThemeReports), SystemMenu, 0, -1, {D, D, N}},
        {"reports", day(ThemeReports), CommandMenu, 0, -1, {D, N, D, N, D}},
        {"discussion", day(ThemeDiscussion), CommandMenu, 0, -1, {N, D, D, N, D}},
        {"trial vote", day(ThemeDiscussion), CommandMenu, ActionVoteNow, -1, {D, D, N, D, D}},
        {"last words, nothing claimed", day(ThemeDiscussion), CommandMenu, ActionLastWords, -1, {D, N, D, N, D}},
        {"last words after a claim",
         [&] {
             // The day closure must be called, not just returned, so the claim below is set on top
             // of a daytime discussion.
             day(ThemeDiscussion)();
             players[0].claimed_role = Seer;
         },
         CommandMenu, ActionLastWords, -1, {D, D, D, N, D}},
        {"vote", day(ThemeVote), CommandMenu, 0, -1, {D, D, N, D, D}},
        {"greetings", day(ThemeGreetings), CommandMenu, 0, -1, {D, D, D, D, D}},
        {"closing", day(ThemeClosing), CommandMenu, 0, -1, {D, D, D, D, D}},
        {"evening", [] { game_phase = Evening; theme = ThemeDiscussion; }, CommandMenu, 0, -1, {D, D, D, D, D}},
        {"seer's night", at_night(Seer), CommandMenu, ActionNightDivinePrompt, -1, {D, D, N, D, D}},
        {"hunter's night", at_night(Hunter), CommandMenu, ActionNightGuardPrompt, -1, {D, D, N, D, D}},
        {"werewolves' night", at_night(Werewolf), CommandMenu, 0, -1, {N, D, N, N, D}},
        {"werewolf alone",
         [&] {
             // The night is set up with partner 5, then 5 is killed. This shows what the werewolf
             // can do with no living partner.
             at_night(Werewolf)();
             players[5].dead = 1;
         },
         CommandMenu, 0, -1, {D, D, N, D, D}},

        {"ability, villager", day(ThemeReports), AbilityMenu, 0, -1, {N, N}},
        {"ability, true seer unclaimed", [] { players[0].role = Seer; }, AbilityMenu, 0, -1, {H, D}},
        {"ability, werewolf claiming medium",
         [] {
             make_werewolf();
             players[0].claimed_role = Medium;
         },
         AbilityMenu, 0, -1, {D, H}},

        {"target, daytime", day(ThemeVote), TargetMenu, ActionChooseTarget, -1, {N, D, D, D}},
        {"target, seer's night", at_night(Seer), TargetMenu, ActionChooseTarget, -1, {D, N, D, D}},
        {"target, hunter's night", at_night(Hunter), TargetMenu, ActionChooseTarget, -1, {D, D, N, D}},
        {"target, werewolves' night", at_night(Werewolf), TargetMenu, ActionChooseTarget, -1, {D, D, D, N}},
        {"target, a claimed seer at night is no seer", [&] {
             // A madman who claims seer. Only the true night roles enable a target line, so every
             // line is disabled.
             at_night(Madman)();
             players[0].claimed_role = Seer;
         }, TargetMenu, ActionChooseTarget, -1, {D, D, D, D}},
        {"target, evening", [] { game_phase = Evening; }, TargetMenu, ActionChooseTarget, -1, {D, D, D, D}},

        {"topics, fresh day", day(ThemeDiscussion), TopicMenu, 0, -1, {N, N, N, N, N, N, N}},
        {"topics, small talk done",
         [] { players[0].small_talk_done = 1; }, TopicMenu, 0, -1, {D, N, N, N, N, N, N}},
        {"topics, small talk used",
         [] { players[0].topic_used[IntentSmallTalk] = 1; }, TopicMenu, 0, -1, {D, N, N, N, N, N, N}},
        {"topics, vouched and accused",
         [] { players[0].topic_used[IntentVouch] = players[0].topic_used[IntentAccuse] = 1; }, TopicMenu, 0, -1,
         {N, N, N, D, D, N, N}},
        {"topics, trial vote called",
         [] { players[0].topic_used[IntentTrialVoteCall] = 1; }, TopicMenu, 0, -1, {N, N, N, N, N, D, D}},
        {"topics, vote talked of",
         [] { players[0].topic_used[IntentVoteTopic] = 1; }, TopicMenu, 0, -1, {N, N, N, N, N, D, N}},
        {"topics, werewolves' night", at_night(Werewolf), TopicMenu, 0, -1, {D, N, D, D, D, D, D}},
        {"topics, werewolf alone at night",
         [&] {
             at_night(Werewolf)();
             players[5].dead = 1;
         },
         TopicMenu, 0, -1, {D, D, D, D, D, D, D}},
        {"topics, morning", [] { game_phase = Morning; }, TopicMenu, 0, -1, {D, D, D, D, D, D, D}},

        // The seer divined player 3 last night and found a werewolf.
        {"verdict on last night's target", holding(Seer, 2, 3, 3, VerdictWerewolf), VerdictMenu,
         ActionSeerStatement, 3, {N, H}},
        {"verdict on someone else", holding(Seer, 2, 3, 4, VerdictWerewolf), VerdictMenu, ActionSeerStatement, 4,
         {N, N}},
        {"verdict of the medium's reading", holding(Medium, 3, 6, 6, VerdictHuman), VerdictMenu,
         ActionMediumStatement, 6, {H, N}},
        {"verdict of a werewolf claiming seer",
         [&] {
             holding(Werewolf, 2, 3, 3, VerdictHuman)();
             players[0].claimed_role = Seer;
         },
         VerdictMenu, ActionSeerStatement, 3, {N, N}},
        {"verdict on day 0", holding(Seer, 0, -1, 3, VerdictHuman), VerdictMenu, ActionSeerStatement, 3, {N, N}},
        {"verdict with no list open", holding(Seer, 2, 3, 3, VerdictHuman), VerdictMenu, ActionSeerStatement, -1,
         {N, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.state();
        // The character list is opened first, with the same action, so the verdict menu opens on
        // top of it. The verdict menu's highlight can then depend on the list cursor.
        if (c.list_cursor >= 0) open_menu(CharacterList, 1, c.list_cursor, c.action);
        // Every menu under test opens at cursor 0. Only the classes are compared.
        open_menu(c.kind, 1, 0, c.action);
        EXPECT_EQ(classes(menu_slot(c.kind), int(c.expected.size())), c.expected);
    }
}

TEST_F(GameMenuTest, TheCharacterListColoursResultsAndPicksOutTheLikelyChoice) {
    struct Case {
        const char* what;
        std::function<void()> state;
        int action;
        std::vector<int> expected;  // lines 0..11
    };
    // Players 2 and 7 are dead; the human has announced 3 and 7 black, 4 and 2 white.
    auto announced = [] {
        players[2].dead = players[7].dead = 1;
        players[0].announced_verdicts[3] = players[0].announced_verdicts[7] = VerdictWerewolf;
        players[0].announced_verdicts[4] = players[0].announced_verdicts[2] = VerdictHuman;
    };
    // A human of the given role who claims seer. Last night's target is 9 for that day. For day 2
    // the entry written is index 1.
    auto seer = [=](int role, int day) {
        return [=] {
            announced();
            players[0].role = role;
            players[0].claimed_role = Seer;
            current_day = day;
            // On day 0 index 0 is written instead of -1. Without a previous night nothing is
            // highlighted: the day-0 row has no H.
            players[0].last_night_target[day > 0 ? day - 1 : 0] = 9;
        };
    };
    const Case cases[] = {
        {"nothing claimed", [] { players[2].dead = players[7].dead = 1; }, ActionVouch,
         {N, N, X, N, N, N, N, X, N, N, N, N}},
        {"announced results, unclaimed villager", announced, ActionVouch, {N, N, X, N, N, N, N, X, N, N, N, N}},
        {"seer's results", seer(Seer, 2), ActionVouch, {N, N, WD, BA, WA, N, N, BD, N, N, N, N}},
        {"seer's statement: last night's target", seer(Seer, 2), ActionSeerStatement,
         {N, N, WD, BA, WA, N, N, BD, N, H, N, N}},
        {"seer's statement on day 0", seer(Seer, 0), ActionSeerStatement, {N, N, WD, BA, WA, N, N, BD, N, N, N, N}},
        {"a fake seer's statement", seer(Madman, 2), ActionSeerStatement, {N, N, WD, BA, WA, N, N, BD, N, N, N, N}},
        {"seer divined nobody last night",
         [&] {
             seer(Seer, 2)();
             // Overwrites the index-1 entry that seer(Seer, 2) set to 9. No line is highlighted
             // even though the human is a true seer.
             players[0].last_night_target[1] = -1;
         },
         ActionSeerStatement, {N, N, WD, BA, WA, N, N, BD, N, N, N, N}},
        {"medium's statement: yesterday's executed",
         [&] {
             announced();
             players[0].role = Villager;
             players[0].claimed_role = Medium;
             current_day = 2;
             // On day 2 the medium's statement looks at executed_by_day[1]. Player 5 is
             // highlighted, while the announced colours stay.
             executed_by_day[1] = 5;
         },
         ActionMediumStatement, {N, N, WD, BA, WA, H, N, BD, N, N, N, N}},
        {"medium's statement on day 1",
         [] {
             players[0].role = Medium;
             current_day = 1;
             // Day 1 has an execution entry for index 0, but every line is still Normal. No
             // announced verdicts are set here, and the medium's highlight needs day 2 or later.
             executed_by_day[0] = 5;
         },
         ActionMediumStatement, {N, N, N, N, N, N, N, N, N, N, N, N}},
        {"medium's statement, nobody executed",
         [] {
             players[0].role = Medium;
             current_day = 3;
         },
         ActionMediumStatement, {N, N, N, N, N, N, N, N, N, N, N, N}},
        {"divination: not oneself, not the dead", seer(Seer, 2), ActionDivine,
         {D, N, D, BA, WA, N, N, D, N, N, N, N}},
        {"guard: not oneself, not the dead", [] { players[2].dead = players[7].dead = 1; }, ActionGuard,
         {D, N, D, N, N, N, N, D, N, N, N, N}},
        {"attack: not the werewolves, not the dead",
         [] {
             players[2].dead = players[7].dead = 1;
             make_werewolf(5);
         },
         ActionAttackTarget, {D, N, D, N, N, D, N, D, N, N, N, N}},
        {"vote: today's candidate, not the dead", [] {
             players[2].dead = players[7].dead = 1;
             execution_decided = 1;
             execution_target = 6;
         }, ActionSetVote, {N, N, D, N, N, N, H, D, N, N, N, N}},
        {"vote: a seer's results, not the dead", seer(Seer, 2), ActionSetVote, {N, N, D, BA, WA, N, N, D, N, N, N, N}},
        {"trial vote: not the dead", announced, ActionVoteNow, {N, N, D, N, N, N, N, D, N, N, N, N}},
        {"call for a trial vote: not the dead", announced, ActionTrialVote, {N, N, D, N, N, N, N, D, N, N, N, N}},
        {"vote before a candidate", [] { execution_target = 6; }, ActionSetVote,
         {N, N, N, N, N, N, N, N, N, N, N, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.state();
        // The list is opened at cursor 0 each time. The first twelve classes must match the
        // expected row.
        open_menu(CharacterList, 1, 0, c.action);
        EXPECT_EQ(classes(menu_slot(CharacterList), 12), c.expected);
    }
}

namespace {

// Which lines each menu enables, written a second time as plain conditions apart from the game's
// code, for the comparison over many random states below.
std::vector<int> rule_classes(int kind, int action, int list_cursor) {
    const PlayerState& h = players[0];
    const int d = current_day;
    const bool day = game_phase == Daytime, night = game_phase == Night;
    // Bounds-checks the slot first, so -1 (no partner) and out-of-range values count as not alive
    // instead of indexing players.
    auto alive = [](int s) { return s >= 0 && s < 16 && players[s].in_game && !players[s].dead; };
    auto is_or_claims = [&](int r) { return h.role == r || h.claimed_role == r; };
    switch (kind) {
    case SystemMenu: return {D, D, N};
    case CharacterList: {
        std::vector<int> c(12);
        for (int i = 0; i < 12; ++i) c[i] = players[i].dead ? X : N;
        // Seer takes precedence: a true seer who claims medium is treated as a seer, and medium
        // applies only when neither the role nor the claim is seer.
        const bool seer = is_or_claims(Seer), medium = !seer && is_or_claims(Medium);
        if (seer || medium) {
            for (int i = 0; i < 12; ++i) {
                // Only -1 and 1 recolour a line. An announced 0 leaves the line Normal or Dead.
                if (h.announced_verdicts[i] == -1) c[i] = players[i].dead ? WD : WA;
                if (h.announced_verdicts[i] == 1) c[i] = players[i].dead ? BD : BA;
            }
        }
        if (seer && action == 6 && h.role == Seer && d >= 1 && h.last_night_target[d - 1] != -1)
            c[h.last_night_target[d - 1]] = H;
        if (medium && action == 7 && d >= 2 && executed_by_day[d - 1] != -1) c[executed_by_day[d - 1]] = H;
        if (action == 10 || action == 11 || action == 12) {
            // For these three actions the human's own line is disabled. For action 12 the
            // partner's line is disabled too, if there is a partner.
            c[0] = D;
            if (action == 12 && h.partner != -1) c[h.partner] = D;
        }
        // The candidate is highlighted before the next step disables the dead. A dead candidate
        // therefore ends up Disabled and not highlighted.
        if (action == 9 && execution_decided && execution_target != -1) c[execution_target] = H;
        // For these six actions a dead player's line is Disabled whatever colour or highlight it
        // had. Everywhere else the dead keep X or their result colour.
        if (action == 9 || action == 10 || action == 11 || action == 12 || action == 29 || action == 30)
            for (int i = 0; i < 12; ++i)
                if (players[i].dead) c[i] = D;
        return c;
    }
    case CommandMenu: {
        // All five command lines start disabled. The cases below enable lines only in daytime with
        // themes 4, 5 and 7, and at night.
        std::vector<int> c(5, D);
        if (day && theme == 4) c[1] = c[3] = N;
        if (day && theme == 5) {
            if (action == 34) {
                if (h.claimed_role == -1) c[1] = N;
                c[3] = N;
            } else if (action == 30) {
                c[2] = N;
            } else {
                c[0] = c[3] = N;
            }
        }
        if (day && theme == 7) c[2] = N;
        if (night) {
            c[2] = N;
            if (action != 32 && action != 33 && alive(h.partner)) c[0] = c[3] = N;
        }
        return c;
    }
    case AbilityMenu:
        // The seer is checked first, so a human who is a seer and claims medium gets {H, D}.
        if (is_or_claims(Seer)) return {H, D};
        if (is_or_claims(Medium)) return {D, H};
        return {N, N};
    case VerdictMenu: {
        std::vector<int> c(2, N);
        // Needs the true role of seer or medium, day 1 or later, and a list whose cursor is on
        // last night's target. With no list (list_cursor -1) both lines stay Normal.
        if ((h.role == Seer || h.role == Medium) && d >= 1 && list_cursor >= 0 &&
            list_cursor == h.last_night_target[d - 1]) {
            if (h.verdicts[list_cursor] == -1) c[0] = H;
            if (h.verdicts[list_cursor] == 1) c[1] = H;
        }
        return c;
    }
    case TargetMenu: {
        std::vector<int> c(4, D);
        if (night && h.role == Seer) c[1] = N;
        if (night && h.role == Hunter) c[2] = N;
        if (night && h.role == Werewolf) c[3] = N;
        if (day) c[0] = N;
        return c;
    }
    case TopicMenu: {
        std::vector<int> c(7, D);
        auto on = [](bool b) { return b ? N : D; };
        if (day) {
            c[0] = on(h.topic_used[1] == 0 && h.small_talk_done == 0);
            c[1] = c[2] = N;
            c[3] = on(h.topic_used[2] == 0);
            c[4] = on(h.topic_used[3] == 0);
            c[5] = on(h.topic_used[11] == 0 && h.topic_used[12] == 0);
            c[6] = on(h.topic_used[12] == 0);
        }
        if (night) c[1] = on(alive(h.partner));
        return c;
    }
    // Kinds with no rule get an empty row. For them classes reads no lines, so the comparison
    // checks nothing.
    default: return {};
    }
}

}  // namespace

TEST_F(GameMenuTest, TheEnablingAgreesWithTheRulesOverManyStates) {
    // A fixed seed, so any failing round can be replayed exactly. The trace below prints the state
    // of that round.
    std::mt19937 rng(20240611);
    auto pick = [&](std::initializer_list<int> values) {
        // Uniform over the listed values. A value listed twice is drawn twice as often, so {-1,
        // -1, Seer, Medium} leaves the claim unset half the time.
        std::uniform_int_distribution<size_t> u(0, values.size() - 1);
        return *(values.begin() + u(rng));
    };
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    // -1 (nobody) with the given percent. Otherwise a seated player from 0 to 11.
    auto any_player = [&](int none_percent) { return chance(none_percent) ? -1 : int(rng() % 12); };
    for (int round = 0; round < 3000; ++round) {
        reset_village();
        game_phase = int(rng() % 6);
        theme = pick({0, 2, 3, 4, 5, 6, 7, 9, 10, 11});
        // Day 15 one time in ten, to reach the last entry of the 16-entry arrays. Otherwise a day
        // from 0 to 5, which includes day 0 with no previous night.
        current_day = chance(10) ? 15 : int(rng() % 6);
        const int action = pick({0, 3, 6, 7, 8, 9, 10, 11, 12, 21, 27, 28, 29, 30, 32, 33, 34});
        PlayerState& h = players[0];
        h.role = int(rng() % 7);
        h.claimed_role = pick({-1, -1, Seer, Medium});
        // The partner is drawn from 1 to 11 and is never the human itself.
        if (h.role == Werewolf) make_werewolf(1 + int(rng() % 11));
        for (int i = 0; i < 12; ++i) {
            // The human is dead in 10% of rounds, the others in 30%.
            players[i].dead = chance(i == 0 ? 10 : 30);
            h.announced_verdicts[i] = pick({-1, 0, 0, 1});
            h.verdicts[i] = pick({-1, 0, 1});
        }
        // All 16 day entries are filled, so a day of up to 15 always reads a set value.
        for (int k = 0; k < 16; ++k) {
            h.last_night_target[k] = any_player(20);
            executed_by_day[k] = any_player(20);
        }
        execution_decided = chance(50);
        execution_target = any_player(20);
        for (int k : {1, 2, 3, 11, 12}) h.topic_used[k] = chance(30);
        h.small_talk_done = chance(30);
        const int list_cursor = any_player(15);

        std::ostringstream state;
        state << "round " << round << ": phase " << game_phase << " theme " << theme << " day " << current_day
              << " action " << action << " role " << h.role << " claimed " << h.claimed_role << " partner "
              << h.partner << " list cursor " << list_cursor;
        SCOPED_TRACE(state.str());
        // Each kind starts from closed windows. A verdict menu gets the character list beneath it
        // when the round drew a list cursor, as in the enabling table.
        for (int kind = SystemMenu; kind <= TopicMenu; ++kind) {
            close_all_windows();
            if (kind == VerdictMenu && list_cursor >= 0) open_menu(CharacterList, 1, list_cursor, action);
            // The list cannot open at cursor -1, so it falls back to 0 when the round drew nobody.
            open_menu(kind, 1, kind == CharacterList ? std::max(list_cursor, 0) : 0, action);
            const std::vector<int> expected = rule_classes(kind, action, list_cursor);
            // ASSERT stops the whole test at the first disagreement, so the trace names exactly
            // one state.
            ASSERT_EQ(classes(menu_slot(kind), int(expected.size())), expected) << kind_names[kind];
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Decide.

TEST_F(GameMenuTest, DecideLeadsEachLineToItsNextWindows) {
    struct Case {
        const char* what;
        int phase, theme, day, role, claimed, dead;  // dead: a dead player, -1 none
        std::vector<Open> before;                      // the last menu has the focus and takes the key
        std::vector<std::string> after;                // every open window afterwards, in slot order
    };
    // Local short names so each case row fits on a line.
    const int Day = Daytime, Night_ = Night, none = -1;
    const int Rep = ThemeReports, Dis = ThemeDiscussion, Vote = ThemeVote, Wolf = ThemeWolfNightTalk;
    // Each case lays down a state, opens windows, then presses Decide once. It compares every
    // window left open, in slot order.
    const Case cases[] = {
        {"system menu: quit", Day, Dis, 1, Villager, none, -1,
         {menu_open(CommandMenu, 4, 0), menu_open(SystemMenu, 2, 0)},
         {menu_text(CommandMenu, 0, 4), menu_text(SystemMenu, 0, 2), msg_text(3, 0),
          menu_text(YesNo, ActionQuitGame, 0, true)}},
        {"command: talk", Day, Dis, 1, Villager, none, -1, {menu_open(CommandMenu, 0, 0)},
         {menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 0, true)}},
        {"command: ability, claimed seer", Day, Rep, 1, Seer, Seer, -1, {menu_open(CommandMenu, 1, 0)},
         {menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0), menu_text(CharacterList, 6, 0, true),
          data_text(0)}},
        {"command: ability, claimed medium on day 1", Day, Rep, 1, Medium, Medium, -1,
         {menu_open(CommandMenu, 1, 0)},
         {menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 1), msg_text(5, 7), menu_text(YesNo, 7, 0, true)}},
        {"command: ability, claimed medium on day 2", Day, Rep, 2, Medium, Medium, -1,
         {menu_open(CommandMenu, 1, 0)},
         {menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 1), menu_text(CharacterList, 7, 0, true),
          data_text(0)}},
        {"command: ability, nothing claimed", Day, Rep, 1, Seer, none, -1, {menu_open(CommandMenu, 1, 0)},
         {menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0, true)}},
        {"command: choose in the trial vote", Day, Dis, 1, Villager, none, -1, {menu_open(CommandMenu, 2, 30)},
         {menu_text(CommandMenu, 30, 2), menu_text(TargetMenu, 30, 0, true)}},
        {"command: choose in the vote", Day, Vote, 1, Villager, none, -1, {menu_open(CommandMenu, 2, 0)},
         {menu_text(CommandMenu, 0, 2), menu_text(TargetMenu, 8, 0, true)}},
        {"command: choose at night", Night_, Wolf, 1, Seer, none, -1,
         {msg_open(6), menu_open(CommandMenu, 2, 32)},
         {msg_text(6, 0), menu_text(CommandMenu, 32, 2), menu_text(TargetMenu, 8, 0, true)}},

        {"ability: seer", Day, Rep, 1, Villager, none, -1, {menu_open(AbilityMenu, 0, 0)},
         {menu_text(AbilityMenu, 0, 0), menu_text(CharacterList, 6, 0, true), data_text(0)}},
        {"ability: medium on day 0", Day, Rep, 0, Villager, none, -1, {menu_open(AbilityMenu, 1, 0)},
         {menu_text(AbilityMenu, 0, 1), msg_text(5, 7), menu_text(YesNo, 7, 0, true)}},
        {"ability: medium on day 1", Day, Rep, 1, Villager, none, -1, {menu_open(AbilityMenu, 1, 0)},
         {menu_text(AbilityMenu, 0, 1), msg_text(5, 7), menu_text(YesNo, 7, 0, true)}},
        {"ability: medium on day 3", Day, Rep, 3, Villager, none, -1, {menu_open(AbilityMenu, 1, 0)},
         {menu_text(AbilityMenu, 0, 1), menu_text(CharacterList, 7, 0, true), data_text(0)}},

        {"verdict: human", Day, Rep, 2, Seer, Seer, -1,
         {menu_open(CharacterList, 4, 6), menu_open(VerdictMenu, 0, 6)},
         {menu_text(CharacterList, 6, 4), data_text(4), menu_text(VerdictMenu, 6, 0), msg_text(4, 6, 4),
          menu_text(YesNo, 6, 0, true)}},
        {"verdict: werewolf", Day, Rep, 2, Medium, Medium, -1,
         {menu_open(CharacterList, 4, 7), menu_open(VerdictMenu, 1, 7)},
         {menu_text(CharacterList, 7, 4), data_text(4), menu_text(VerdictMenu, 7, 1), msg_text(4, 7, 4),
          menu_text(YesNo, 7, 0, true)}},

        {"target: vote", Day, Vote, 1, Villager, none, -1, {menu_open(TargetMenu, 0, 8)},
         {menu_text(TargetMenu, 8, 0), menu_text(CharacterList, 9, 0, true), data_text(0)}},
        {"target: trial vote", Day, Dis, 1, Villager, none, -1, {menu_open(TargetMenu, 0, 30)},
         {menu_text(TargetMenu, 30, 0), menu_text(CharacterList, 30, 0, true), data_text(0)}},
        {"target: divine", Night_, Wolf, 1, Seer, none, -1, {menu_open(TargetMenu, 1, 8)},
         {menu_text(TargetMenu, 8, 1), menu_text(CharacterList, 10, 0, true), data_text(0)}},
        {"target: guard", Night_, Wolf, 1, Hunter, none, -1, {menu_open(TargetMenu, 2, 8)},
         {menu_text(TargetMenu, 8, 2), menu_text(CharacterList, 11, 0, true), data_text(0)}},
        {"target: attack", Night_, Wolf, 1, Werewolf, none, -1, {menu_open(TargetMenu, 3, 8)},
         {menu_text(TargetMenu, 8, 3), menu_text(CharacterList, 12, 0, true), data_text(0)}},

        {"topic: small talk", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 0, 0)},
         {menu_text(TopicMenu, 0, 0), msg_text(11, 21), menu_text(YesNo, 21, 0, true)}},
        {"topic: the attack, by day", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 1, 0)},
         {menu_text(TopicMenu, 0, 1), msg_text(12, 22), menu_text(YesNo, 22, 0, true)}},
        {"topic: the attack, at night", Night_, Wolf, 1, Werewolf, none, -1, {menu_open(TopicMenu, 1, 0)},
         {menu_text(TopicMenu, 0, 1), msg_text(13, 23), menu_text(YesNo, 23, 0, true)}},
        {"topic: the claims", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 2, 0)},
         {menu_text(TopicMenu, 0, 2), msg_text(14, 24), menu_text(YesNo, 24, 0, true)}},
        {"topic: vouch", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 3, 0)},
         {menu_text(TopicMenu, 0, 3), menu_text(CharacterList, 27, 0, true), data_text(0)}},
        {"topic: accuse", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 4, 0)},
         {menu_text(TopicMenu, 0, 4), menu_text(CharacterList, 28, 0, true), data_text(0)}},
        {"topic: the vote", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 5, 0)},
         {menu_text(TopicMenu, 0, 5), msg_text(17, 26), menu_text(YesNo, 26, 0, true)}},
        {"topic: trial vote", Day, Dis, 1, Villager, none, -1, {menu_open(TopicMenu, 6, 0)},
         {menu_text(TopicMenu, 0, 6), menu_text(CharacterList, 29, 0, true), data_text(0)}},

        {"list: seer's statement", Day, Rep, 2, Seer, Seer, -1, {menu_open(CharacterList, 4, 6)},
         {menu_text(CharacterList, 6, 4), data_text(4), menu_text(VerdictMenu, 6, 0, true)}},
        {"list: medium's statement", Day, Rep, 2, Medium, Medium, -1, {menu_open(CharacterList, 4, 7)},
         {menu_text(CharacterList, 7, 4), data_text(4), menu_text(VerdictMenu, 7, 0, true)}},
        {"list: vote", Day, Vote, 2, Villager, none, 5, {menu_open(CharacterList, 4, 9)},
         {menu_text(CharacterList, 9, 4), data_text(4), msg_text(19, 9, 4), menu_text(YesNo, 9, 0, true)}},
        {"list: vote for oneself", Day, Vote, 2, Villager, none, 5, {menu_open(CharacterList, 0, 9)},
         {menu_text(CharacterList, 9, 0), data_text(0), msg_text(19, 9, 0), menu_text(YesNo, 9, 0, true)}},
        {"list: divine, the night's prompt replaced", Night_, Wolf, 2, Seer, none, -1,
         {msg_open(6), menu_open(CommandMenu, 2, 32), menu_open(TargetMenu, 1, 8), menu_open(CharacterList, 4, 10)},
         {msg_text(7, 10, 4), menu_text(CommandMenu, 32, 2), menu_text(TargetMenu, 8, 1),
          menu_text(CharacterList, 10, 4), data_text(4), menu_text(YesNo, 10, 0, true)}},
        {"list: guard, the night's prompt replaced", Night_, Wolf, 2, Hunter, none, -1,
         {msg_open(21), menu_open(CommandMenu, 2, 33), menu_open(TargetMenu, 2, 8), menu_open(CharacterList, 4, 11)},
         {msg_text(22, 11, 4), menu_text(CommandMenu, 33, 2), menu_text(TargetMenu, 8, 2),
          menu_text(CharacterList, 11, 4), data_text(4), menu_text(YesNo, 11, 0, true)}},
        {"list: attack", Night_, Wolf, 2, Werewolf, none, -1, {msg_open(11), menu_open(CharacterList, 4, 12)},
         {msg_text(20, 12, 4), menu_text(CharacterList, 12, 4), data_text(4), menu_text(YesNo, 12, 0, true)}},
        {"list: vouch, for a dead player too", Day, Dis, 2, Villager, none, 4, {menu_open(CharacterList, 4, 27)},
         {menu_text(CharacterList, 27, 4), data_text(4), msg_text(15, 27, 4), menu_text(YesNo, 27, 0, true)}},
        {"list: accuse", Day, Dis, 2, Villager, none, -1, {menu_open(CharacterList, 4, 28)},
         {menu_text(CharacterList, 28, 4), data_text(4), msg_text(16, 28, 4), menu_text(YesNo, 28, 0, true)}},
        {"list: call a trial vote", Day, Dis, 2, Villager, none, -1, {msg_open(11), menu_open(CharacterList, 4, 29)},
         {msg_text(18, 29, 4), menu_text(CharacterList, 29, 4), data_text(4), menu_text(YesNo, 29, 0, true)}},
        {"list: the trial vote", Day, Dis, 2, Villager, none, -1, {msg_open(11), menu_open(CharacterList, 4, 30)},
         {msg_text(18, 30, 4), menu_text(CharacterList, 30, 4), data_text(4), menu_text(YesNo, 30, 0, true)}},
        {"list: an action it does not lead from", Day, Dis, 2, Villager, none, -1,
         {msg_open(11), menu_open(CharacterList, 4, 8)},
         {msg_text(11, 0), menu_text(CharacterList, 8, 4, true), data_text(4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        human_turn(c.phase, c.theme, c.day, c.role, c.claimed);
        // One dead player where a case needs it, for example player 5 in the vote cases, or player
        // 4 to show that a vouch still accepts the dead.
        if (c.dead >= 0) players[c.dead].dead = 1;
        open(c.before);
        // A single fresh Decide on the focused, last-opened menu.
        press(Decide);
        EXPECT_EQ(windows(), c.after);
        // Every line here, including the list with an action it does not lead from, plays the
        // decide sound exactly once.
        EXPECT_EQ(sounds(DecideSound), 1);
        EXPECT_EQ(sounds(CancelSound), 0);
        // Decide on these lines only opens, replaces or closes windows. Nothing is said and the
        // human's turn stays pending.
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(human_pending, 1);
    }
}

TEST_F(GameMenuTest, TheStatementConfirmationNamesTheRoleThePlayerAndTheResult) {
    struct Case {
        int action, verdict_line;
        const char* role;
        const char* result;
    };
    for (const Case c : {Case{ActionSeerStatement, 0, "占い師", "村人"}, Case{ActionMediumStatement, 1, "霊能者", "人狼"}}) {
        close_all_windows();
        // List cursor 7 is クミコ, the name reset_village seats at index 7. The confirmation's second
        // line must name the player under the list cursor.
        open_menu(CharacterList, 1, 7, c.action);
        open_menu(VerdictMenu, 1, c.verdict_line, c.action);
        press(Decide);
        const MessageWindow& m = message_windows[find_window(SystemMessageWindow, 0)];
        EXPECT_EQ(m.subject, MessageConfirmStatement);
        EXPECT_EQ(utf8(m.text[1]), std::string("　役職　　　　　　：") + c.role);
        EXPECT_EQ(utf8(m.text[2]), "　能力行使　　　　：クミコ");
        EXPECT_EQ(utf8(m.text[3]), std::string("　判定　　　　　　：") + c.result);
    }
    // The claim alone, for the medium's first days.
    close_all_windows();
    // On day 1 the medium line of the ability menu goes straight to a claim confirmation without a
    // list, as the Decide table also shows.
    current_day = 1;
    open_menu(AbilityMenu, 1, 1);
    press(Decide);
    const MessageWindow& m = message_windows[find_window(SystemMessageWindow, 0)];
    EXPECT_EQ(m.subject, MessageConfirmClaim);
    EXPECT_EQ(utf8(m.text[1]), "　役職　　　　　　：霊能者");
}

TEST_F(GameMenuTest, DecideOnADisabledLineIsSilentAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> state;
        int kind, cursor, action;
    };
    const Case cases[] = {
        {"the command menu's system line, by day", [] {}, CommandMenu, 4, 0},
        {"the command menu's system line, at night", at_night(Werewolf), CommandMenu, 4, 0},
        {"talk in the reports", [] {}, CommandMenu, 0, 0},
        {"choose in the reports", [] {}, CommandMenu, 2, 0},
        {"pass in the vote", [] { theme = ThemeVote; }, CommandMenu, 3, 0},
        {"pass at the seer's night", at_night(Seer), CommandMenu, 3, ActionNightDivinePrompt},
        {"skip", [] {}, SystemMenu, 0, 0},
        {"to the title", [] {}, SystemMenu, 1, 0},
        {"medium, for a seer", [] { players[0].role = Seer; }, AbilityMenu, 1, 0},
        {"vote at night", at_night(Seer), TargetMenu, 0, ActionChooseTarget},
        {"divine by day", [] { players[0].role = Seer; }, TargetMenu, 1, ActionChooseTarget},
        {"attack for a seer", at_night(Seer), TargetMenu, 3, ActionChooseTarget},
        {"small talk done", [] { theme = ThemeDiscussion; players[0].small_talk_done = 1; }, TopicMenu, 0, 0},
        {"trial vote called", [] { theme = ThemeDiscussion; players[0].topic_used[IntentTrialVoteCall] = 1; },
         TopicMenu, 6, 0},
        {"divine oneself", at_night(Seer), CharacterList, 0, ActionDivine},
        {"guard the dead", [&] { at_night(Hunter)(); players[6].dead = 1; }, CharacterList, 6, ActionGuard},
        {"attack the partner", at_night(Werewolf), CharacterList, 5, ActionAttackTarget},
        {"vote for the dead", [] { theme = ThemeVote; players[6].dead = 1; }, CharacterList, 6, ActionSetVote},
        {"call a trial vote on the dead", [] { theme = ThemeDiscussion; players[6].dead = 1; }, CharacterList, 6,
         ActionTrialVote},
        {"the trial vote for the dead", [] { theme = ThemeDiscussion; players[6].dead = 1; }, CharacterList, 6,
         ActionVoteNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Each state must put the cursor on a Disabled line. The assert below checks that, so a
        // case that drifts onto an enabled line fails loudly.
        c.state();
        human_pending = 1;
        open_talk(20, 3);
        open_system(6);
        open_menu(c.kind, 1, c.cursor, c.action);
        // Drawing happens before the snapshot, so whatever drawing updates is already in the bytes
        // compared after the key.
        draw();
        const int slot = find_focused_window();
        ASSERT_EQ(message_windows[slot].line_colour_class[c.cursor], LineDisabled);
        MessageWindow before[window_count];
        std::memcpy(before, message_windows, sizeof before);
        // The buttons are set by hand and only the focused window is updated, not a full tick. The
        // comparison then sees this window's handling of Decide alone.
        buttons_prev = 0;
        buttons_now = Decide;
        update_focused_window(slot);
        // Not one byte of any window may change: no new window, no cursor move, no focus change.
        EXPECT_EQ(std::memcmp(before, message_windows, sizeof before), 0);
        EXPECT_EQ(sounds(DecideSound), 0);
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(human_pending, 1);
    }
}

// The vote, the call for a trial vote and the trial vote offer only the living, as the night's lists
// do: the dead are Disabled, the cursor still passes over them with their data page beside the list,
// Decide on them is silent and changes nothing, and the next living player is chosen as before. Unlike
// the night's lists, the vote lists let the human choose itself.
TEST_F(GameMenuTest, TheVoteListsOfferOnlyTheLivingAsTheNightListsDo) {
    struct Case {
        const char* what;
        int phase, theme, role, action, message;
        bool oneself;  // the human can choose itself
    };
    const Case cases[] = {
        {"divination (the night's lists)", Night, ThemeWolfNightTalk, Seer, ActionDivine, 7, false},
        {"the vote", Daytime, ThemeVote, Villager, ActionSetVote, 19, true},
        {"the call for a trial vote", Daytime, ThemeDiscussion, Villager, ActionTrialVote, 18, true},
        {"the trial vote", Daytime, ThemeDiscussion, Villager, ActionVoteNow, 18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Day 2. Players 3 and 4 are killed below, so the list holds two adjacent dead lines right
        // after the starting cursor at 2.
        human_turn(c.phase, c.theme, 2, c.role, -1);
        players[3].dead = players[4].dead = 1;
        open_talk(20, 3);
        open_menu(CharacterList, 1, 2, c.action);
        const int list = menu_slot(CharacterList);
        EXPECT_EQ(classes(list, 6), (std::vector<int>{c.oneself ? N : D, N, N, D, D, N}));
        for (int dead : {3, 4}) {
            // Down from 2 lands on 3, then on 4. The cursor still stops on dead lines, and the
            // data page follows it.
            press(Down);
            EXPECT_EQ(windows(), (std::vector<std::string>{"talk", menu_text(CharacterList, c.action, dead, true),
                                                           data_text(dead)}));
            MessageWindow before[window_count];
            std::memcpy(before, message_windows, sizeof before);
            buttons_prev = 0;
            buttons_now = Decide;
            update_focused_window(find_focused_window());
            EXPECT_EQ(std::memcmp(before, message_windows, sizeof before), 0) << "Decide on " << dead;
        }
        EXPECT_EQ(sounds(DecideSound), 0);
        // A third Down reaches player 5, the first living player after the dead. Decide there asks
        // the question naming 5.
        press(Down);
        press(Decide);
        EXPECT_EQ(windows().back(), menu_text(YesNo, c.action, 0, true));
        EXPECT_EQ(message_windows[find_window(SystemMessageWindow, 0)].subject, c.message);
        EXPECT_EQ(named_player(message_windows[find_window(SystemMessageWindow, 0)]), 5);

        // Back on the list, and up to the human's own line.
        press(Cancel);
        for (int i = 0; i < 5; ++i) press(Up);
        ASSERT_EQ(message_windows[menu_slot(CharacterList)].cursor, 0);
        EXPECT_EQ(windows().back(), data_text(0));
        const int asked = sounds(DecideSound);
        press(Decide);
        // Only a list that lets the human choose itself plays a decide sound and asks the
        // question.
        EXPECT_EQ(sounds(DecideSound), asked + (c.oneself ? 1 : 0));
        EXPECT_EQ(message_windows[find_focused_window()].kind, c.oneself ? YesNo : CharacterList);
        if (c.oneself) {
            EXPECT_EQ(named_player(message_windows[find_window(SystemMessageWindow, 0)]), 0);
        }
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(human_pending, 1);
    }
}

TEST_F(GameMenuTest, ACancelInTheTickOfADecideCountsOnlyWhenTheDecideDidNothing) {
    // Decide opened the topic menu: the Cancel of the same tick does not take it away again.
    theme = ThemeDiscussion;
    open_menu(CommandMenu, 1, 0, 0);
    // Both keys in one tick. The Decide opened the topic menu, and the Cancel is not applied to
    // the new menu.
    press(Decide | Cancel);
    EXPECT_EQ(windows(), (std::vector<std::string>{menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 0, true)}));
    EXPECT_EQ(sounds(DecideSound), 1);
    EXPECT_EQ(sounds(CancelSound), 0);

    // On a disabled line Decide does nothing, and the Cancel steps back.
    players[0].small_talk_done = 1;
    close_all_windows();
    open_menu(CommandMenu, 1, 0, 0);
    open_menu(TopicMenu, 1, 0, 0);
    press(Decide | Cancel);
    EXPECT_EQ(windows(), std::vector<std::string>{menu_text(CommandMenu, 0, 0, true)});
    EXPECT_EQ(sounds(DecideSound), 1);
    EXPECT_EQ(sounds(CancelSound), 1);
}

TEST_F(GameMenuTest, ThePromptsHandTheirAnswerToTheHumansCommands) {
    // OK: the night is over.
    human_pending = 1;
    game_phase = Night;
    open_system(23, ActionNightDone);
    // OK on the night-done prompt closes everything, ends the turn and moves the game step on.
    open_menu(OkPrompt, 1, 0, ActionNightDone);
    press(Decide);
    EXPECT_EQ(open_count(), 0);
    EXPECT_EQ(human_pending, 0);
    EXPECT_EQ(game_step.value, StepPhaseOver);

    // No to the partner's offer to choose the victim: the partner chooses.
    restart();
    make_werewolf(5);
    game_phase = Night;
    human_pending = 1;
    open_menu(YesNo, 1, 1, ActionPartnerChoosesAttack);
    press(Decide);
    EXPECT_EQ(open_count(), 0);
    EXPECT_EQ(human_pending, 0);
    EXPECT_EQ(talk_queue[0].talk_id, 233);
    EXPECT_EQ(talk_queue[0].owner, 5);

    // No to a statement: the question closes and the human is back on the verdict menu, the data page
    // of the chosen player beside the list again.
    restart();
    human_pending = 1;
    open_menu(CharacterList, 1, 4, ActionSeerStatement);
    open_menu(VerdictMenu, 1, 0, ActionSeerStatement);
    open_system(MessageConfirmStatement, ActionSeerStatement, 4);
    open_menu(YesNo, 1, 1, ActionSeerStatement);
    // Decide on いいえ. Only the verdict menu's earlier windows remain: the message and the yes/no
    // close, and the list's data page comes back.
    press(Decide);
    EXPECT_EQ(windows(), (std::vector<std::string>{menu_text(CharacterList, 6, 4), data_text(4),
                                                   menu_text(VerdictMenu, 6, 0, true)}));
    EXPECT_EQ(human_pending, 1);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(sounds(DecideSound), 1);
    EXPECT_EQ(sounds(CancelSound), 0);

    // Yes to quitting.
    restart();
    open_menu(SystemMenu, 1, 2);
    open_system(3);
    // Cursor 0 is はい. The scene switches to Exit.
    open_menu(YesNo, 1, 0, ActionQuitGame);
    press(Decide);
    EXPECT_EQ(current_scene, Exit);
}

// ---------------------------------------------------------------------------------------------------
// The pass.

TEST_F(GameMenuTest, ThePassSaysTheHumansSilentLineAndEndsItsTurn) {
    // A queued line: "line 51 by 0 tag 2 auto 0".
    auto queued_line = [](int line, int speaker, int tag, int auto_close) {
        std::ostringstream s;
        s << "line " << line << " by " << speaker << " tag " << tag << " auto " << auto_close;
        return s.str();
    };
    struct Case {
        const char* what;
        int phase, theme, action;
        std::vector<std::string> queue;
        // Compared with a_f[0] after the pass. It is 1 only for the daytime reports and discussion
        // cases.
        int acted;  // a_f of the human afterwards
    };
    const Case cases[] = {
        {"reports", Daytime, ThemeReports, 0, {queued_line(51, 0, TagNextTurn, 0)}, 1},
        {"discussion", Daytime, ThemeDiscussion, 0, {queued_line(51, 0, TagNextSpeaker, 0)}, 1},
        {"last words", Daytime, ThemeDiscussion, ActionLastWords, {queued_line(51, 0, TagLastWords, 0)}, 0},
        {"werewolves' night", Night, ThemeWolfNightTalk, 0,
         {queued_line(51, 0, TagNone, 0), queued_line(232, 5, TagAttackOffer, 1)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Every case pairs the human with partner 5. The night case therefore has a living partner
        // who answers the pass with an offer.
        make_werewolf(5);
        game_phase = c.phase;
        theme = c.theme;
        human_pending = 1;
        open_talk(20, 3);
        open_system(6);
        // Cursor 3 is the pass line of the command menu. Each case plays it with its own action.
        open_menu(CommandMenu, 1, 3, c.action);
        press(Decide);
        std::vector<std::string> queue;
        for (const TalkMessage& m : talk_queue) {
            if (m.talk_id == -1) continue;
            // Each queued line is turned into text from its line id, speaker, tag and auto-close
            // flag, so the whole queue compares as one list.
            queue.push_back(queued_line(m.talk_id, m.owner, m.prpty, m.auto_close));
            EXPECT_EQ(m.full_screen, 0);
        }
        EXPECT_EQ(queue, c.queue);
        EXPECT_EQ(a_f[0], c.acted);
        EXPECT_EQ(human_pending, 0);
        EXPECT_EQ(open_count(), 0);  // the talk window behind goes too
        EXPECT_EQ(sounds(DecideSound), 1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Cancel.

TEST_F(GameMenuTest, CancelStepsBackToTheMenuThatOpenedTheFocusedOne) {
    struct Case {
        const char* what;
        std::vector<Open> before;
        std::vector<std::string> after;
    };
    // Each case opens a chain of menus and presses Cancel once. After that, only the windows up to
    // the menu that opened the focused one are left.
    const Case cases[] = {
        {"topic menu", {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 3, 0)},
         {"talk", menu_text(CommandMenu, 0, 0, true)}},
        {"ability menu", {menu_open(CommandMenu, 1, 0), menu_open(AbilityMenu, 1, 0)},
         {"talk", menu_text(CommandMenu, 0, 1, true)}},
        {"system menu", {menu_open(CommandMenu, 4, 0), menu_open(SystemMenu, 2, 0)},
         {"talk", menu_text(CommandMenu, 0, 4, true)}},
        {"target menu", {menu_open(CommandMenu, 2, 30), menu_open(TargetMenu, 0, 30)},
         {"talk", menu_text(CommandMenu, 30, 2, true)}},
        {"character list, its data page with it, the night's prompt staying",
         {msg_open(6), menu_open(CommandMenu, 2, 32), menu_open(TargetMenu, 1, 8), menu_open(CharacterList, 5, 10)},
         {"talk", msg_text(6, 0), menu_text(CommandMenu, 32, 2), menu_text(TargetMenu, 8, 1, true)}},
        {"verdict menu: back on the list, its data page again",
         {menu_open(CommandMenu, 1, 0), menu_open(AbilityMenu, 0, 0), menu_open(CharacterList, 5, 6),
          menu_open(VerdictMenu, 1, 6)},
         {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0), menu_text(CharacterList, 6, 5, true),
          data_text(5)}},
        {"yes/no of a topic",
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 2, 0), msg_open(14, 24), menu_open(YesNo, 0, 24)},
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 2, true)}},
        {"yes/no of a vouch",
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 3, 0), menu_open(CharacterList, 5, 27),
          msg_open(15, 27), menu_open(YesNo, 1, 27)},
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 3), menu_text(CharacterList, 27, 5, true),
          data_text(5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Every case runs in the daytime discussion, with the talk window opened first.
        theme = ThemeDiscussion;
        human_pending = 1;
        open_talk(20, 3);
        open(c.before);
        press(Cancel);
        EXPECT_EQ(windows(), c.after);
        // The talk line shows again with the messages gone, and stays behind a prompt shown again.
        const bool prompt = find_window(SystemMessageWindow, 0) >= 0;
        EXPECT_EQ(message_windows[find_window(TalkWindow, 0)].hidden, prompt ? 1 : 0);
        EXPECT_EQ(sounds(CancelSound), 1);
        EXPECT_EQ(sounds(DecideSound), 0);
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(human_pending, 1);
    }
}

TEST_F(GameMenuTest, TheCommandMenuCannotBeCancelledItComesBackAtTheSameLine) {
    game_phase = Night;
    players[0].role = Seer;
    human_pending = 1;
    open_talk(20, 3);                                    // slot 0
    open_system(6);                                      // slot 1, the night's prompt
    open_menu(CommandMenu, 1, 2, ActionNightDivinePrompt);  // slot 2
    open_page(CharacterDataWindow, 4, 0);                // slot 3
    press(Cancel);
    EXPECT_EQ(windows(), (std::vector<std::string>{"talk", menu_text(CommandMenu, ActionNightDivinePrompt, 2, true)}));
    const MessageWindow& menu = message_windows[menu_slot(CommandMenu)];
    EXPECT_EQ(menu.previous_focus, 0);  // the chain leads back to the talk line as before
    EXPECT_EQ(classes(menu_slot(CommandMenu), 5), (std::vector<int>{D, D, N, D, D}));
    EXPECT_EQ(sounds(CancelSound), 1);
    EXPECT_EQ(human_pending, 1);
    EXPECT_EQ(queued(), 0);
}

TEST_F(GameMenuTest, CancelOnAYesNoIsItsNo) {
    // The partner's offer: no means the partner chooses, and the turn is over.
    make_werewolf(5);
    game_phase = Night;
    human_pending = 1;
    open_talk(232, 5);
    open_menu(YesNo, 1, 0, ActionPartnerChoosesAttack);
    press(Cancel);
    EXPECT_EQ(open_count(), 0);
    EXPECT_EQ(human_pending, 0);
    EXPECT_EQ(talk_queue[0].talk_id, 233);
    EXPECT_EQ(talk_queue[0].owner, 5);
    EXPECT_EQ(talk_queue[0].prpty, TagNightMenu);
    EXPECT_EQ(sounds(CancelSound), 1);
}

namespace {

// Every question of the game (the yes/no's action leads its name), reached as the keys reach it.
std::vector<Question> every_question() {
    // Local short names so each question fits its rows.
    const int Day = Daytime, Night_ = Night, none = -1;
    const int Rep = ThemeReports, Dis = ThemeDiscussion, Vote = ThemeVote, Wolf = ThemeWolfNightTalk;
    return {
        {"3: quit the game", Day, Dis, 1, Villager, none,
         {menu_open(CommandMenu, 4, 0), menu_open(SystemMenu, 2, 0)}, true,
         {"talk", menu_text(CommandMenu, 0, 4), menu_text(SystemMenu, 0, 2, true)}, {}, -1},
        {"6: the seer's statement", Day, Rep, 2, Seer, Seer,
         {menu_open(CommandMenu, 1, 0), menu_open(AbilityMenu, 0, 0), menu_open(CharacterList, 4, 6),
          menu_open(VerdictMenu, 1, 6)}, true,
         {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0), menu_text(CharacterList, 6, 4),
          data_text(4), menu_text(VerdictMenu, 6, 1, true)}, {}, -1},
        {"7: the medium's claim on day 1", Day, Rep, 1, Medium, none,
         {menu_open(CommandMenu, 1, 0), menu_open(AbilityMenu, 1, 0)}, true,
         {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 1, true)}, {}, -1},
        {"7: the medium's statement on day 3", Day, Rep, 3, Medium, Medium,
         {menu_open(CommandMenu, 1, 0), menu_open(AbilityMenu, 1, 0), menu_open(CharacterList, 4, 7),
          menu_open(VerdictMenu, 0, 7)}, true,
         {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 1), menu_text(CharacterList, 7, 4),
          data_text(4), menu_text(VerdictMenu, 7, 0, true)}, {}, -1},
        {"9: the vote", Day, Vote, 2, Villager, none,
         {menu_open(CommandMenu, 2, 0), menu_open(TargetMenu, 0, 8), menu_open(CharacterList, 4, 9)}, true,
         {"talk", menu_text(CommandMenu, 0, 2), menu_text(TargetMenu, 8, 0), menu_text(CharacterList, 9, 4, true),
          data_text(4)}, {}, -1},
        {"10: divine", Night_, Wolf, 2, Seer, none,
         {msg_open(6), menu_open(CommandMenu, 2, 32), menu_open(TargetMenu, 1, 8), menu_open(CharacterList, 4, 10)},
         true,
         {"talk", msg_text(6, 0), menu_text(CommandMenu, 32, 2), menu_text(TargetMenu, 8, 1),
          menu_text(CharacterList, 10, 4, true), data_text(4)}, {}, -1},
        {"11: guard", Night_, Wolf, 2, Hunter, none,
         {msg_open(21), menu_open(CommandMenu, 2, 33), menu_open(TargetMenu, 2, 8), menu_open(CharacterList, 4, 11)},
         true,
         {"talk", msg_text(21, 0), menu_text(CommandMenu, 33, 2), menu_text(TargetMenu, 8, 2),
          menu_text(CharacterList, 11, 4, true), data_text(4)}, {}, -1},
        {"12: the attack", Night_, Wolf, 2, Werewolf, none,
         {menu_open(CommandMenu, 2, 0), menu_open(TargetMenu, 3, 8), menu_open(CharacterList, 4, 12)}, true,
         {"talk", menu_text(CommandMenu, 0, 2), menu_text(TargetMenu, 8, 3), menu_text(CharacterList, 12, 4, true),
          data_text(4)}, {}, -1},
        {"21: small talk", Day, Dis, 1, Villager, none, {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 0, 0)},
         true, {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 0, true)}, {}, -1},
        {"22: the attack, by day", Day, Dis, 1, Villager, none,
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 1, 0)}, true,
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 1, true)}, {}, -1},
        {"23: the attack, at night", Night_, Wolf, 1, Werewolf, none,
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 1, 0)}, true,
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 1, true)}, {}, -1},
        {"24: the claims", Day, Dis, 1, Villager, none, {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 2, 0)},
         true, {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 2, true)}, {}, -1},
        {"26: today's vote", Day, Dis, 1, Villager, none, {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 5, 0)},
         true, {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 5, true)}, {}, -1},
        {"27: vouch", Day, Dis, 2, Villager, none,
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 3, 0), menu_open(CharacterList, 4, 27)}, true,
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 3), menu_text(CharacterList, 27, 4, true),
          data_text(4)}, {}, -1},
        {"28: accuse", Day, Dis, 2, Villager, none,
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 4, 0), menu_open(CharacterList, 4, 28)}, true,
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 4), menu_text(CharacterList, 28, 4, true),
          data_text(4)}, {}, -1},
        {"29: call a trial vote", Day, Dis, 2, Villager, none,
         {menu_open(CommandMenu, 0, 0), menu_open(TopicMenu, 6, 0), menu_open(CharacterList, 4, 29)}, true,
         {"talk", menu_text(CommandMenu, 0, 0), menu_text(TopicMenu, 0, 6), menu_text(CharacterList, 29, 4, true),
          data_text(4)}, {}, -1},
        {"30: the trial vote", Day, Dis, 2, Villager, none,
         {menu_open(CommandMenu, 2, 30), menu_open(TargetMenu, 0, 30), menu_open(CharacterList, 4, 30)}, true,
         {"talk", menu_text(CommandMenu, 30, 2), menu_text(TargetMenu, 30, 0), menu_text(CharacterList, 30, 4, true),
          data_text(4)}, {}, -1},
        // The partner's proposals: a no is a counter-proposal, or the partner takes the other way.
        {"15: I hide, you claim", Night_, Wolf, 0, Werewolf, none, {menu_open(YesNo, 0, 15)}, false, {},
         {56, TagCounterFakeClaim}, -1},
        {"16: I claim, you hide", Night_, Wolf, 0, Werewolf, none, {menu_open(YesNo, 0, 16)}, false, {},
         {58, TagNone}, WolfStealth},
        {"17: I claim", Night_, Wolf, 0, Werewolf, none, {menu_open(YesNo, 0, 17)}, false, {},
         {61, TagCounterHide}, -1},
        {"18: you claim, I hide", Night_, Wolf, 0, Werewolf, none, {menu_open(YesNo, 0, 18)}, false, {},
         {63, TagNone}, WolfFakeClaim},
        {"19: either", Night_, Wolf, 0, Werewolf, none, {menu_open(YesNo, 0, 19)}, false, {},
         {66, TagCounterEither}, -1},
        {"20: I claim after all", Night_, Wolf, 0, Werewolf, none, {menu_open(YesNo, 0, 20)}, false, {},
         {68, TagNone}, WolfFakeClaim},
        {"31: the partner chooses tonight's victim", Night_, Wolf, 1, Werewolf, none, {menu_open(YesNo, 0, 31)},
         false, {}, {233, TagNightMenu}, -1},
    };
}

}  // namespace

// いいえ chosen with Decide is the same answer as Cancel on the question: for every question of the game,
// reached by the keys, both leave the windows, the focus, the village and the generator byte for byte
// alike; the question and its message are gone, the focus is back on the menu that asked it (its data
// page beside a character list, the night's prompt beside the seer's and the hunter's), and only the
// partner's answers say anything.
TEST_F(GameMenuTest, NoByDecideAnswersAsCancelDoesOnEveryQuestion) {
    // Every piece of state is flattened into one byte string, so a single comparison covers
    // windows, players, queue, generator and counters.
    struct State {
        std::vector<unsigned char> bytes;
        void add(const void* p, size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            bytes.insert(bytes.end(), b, b + n);
        }
    };
    // The question on screen with the cursor on いいえ, then the key; what it leaves.
    auto answer_no = [&](const Question& c, int32_t key) {
        // Both runs start from the same seeded state. Any difference between them can come only
        // from the key that answers.
        set_up_question(c);
        if (c.asked_by_decide) press(Decide);
        EXPECT_EQ(message_windows[find_focused_window()].kind, YesNo);
        press(Down);
        EXPECT_EQ(message_windows[find_focused_window()].cursor, 1);
        press(key);
        State s;
        s.add(message_windows, sizeof message_windows);
        s.add(players, sizeof players);
        s.add(talk_queue, sizeof talk_queue);
        s.add(a_f, sizeof a_f);
        // The generator's state is taken too, so an answer that drew a different number of random
        // values would not compare equal.
        for (int32_t v : {int32_t(game_rand_state()), human_pending, data_page, int32_t(game_step.value),
                          int32_t(current_scene)})
            s.add(&v, sizeof v);
        return s;
    };
    for (const Question& c : every_question()) {
        SCOPED_TRACE(c.what);
        // The Cancel run comes first. The sound, window and queue checks below therefore read the
        // state the いいえ run left, since each set_up_question restarts the fixture.
        const State by_cancel = answer_no(c, Cancel);
        const State by_decide = answer_no(c, Decide);
        EXPECT_TRUE(by_decide.bytes == by_cancel.bytes) << "いいえ and Cancel answered differently";
        // In the いいえ run, Decide asks the question and then answers it, which makes 2. A partner's
        // proposal is already on screen, so it makes 1.
        EXPECT_EQ(sounds(DecideSound), c.asked_by_decide ? 2 : 1);
        EXPECT_EQ(windows(), c.after);
        std::vector<int> said;
        for (const TalkMessage& m : talk_queue) {
            if (m.talk_id == -1) continue;
            EXPECT_EQ(m.owner, 5);
            said.push_back(m.talk_id);
            said.push_back(m.prpty);
        }
        EXPECT_EQ(said, c.queue);
        EXPECT_EQ(players[5].strategy, c.partner_strategy < 0 ? unset_strategy : c.partner_strategy);
        // The turn ends only when the partner said something in reply. Every other no leaves it
        // pending.
        EXPECT_EQ(human_pending, c.queue.empty() ? 1 : 0);
        EXPECT_EQ(current_scene, Game);
    }
}

// Backing out of a question, by Cancel or by いいえ, leaves the screen as it stood before the step that
// asked it: the same windows in the same slots, with the same pages and texts, the focus where it was,
// and the night's prompt back beside the seer's and the hunter's list.
TEST_F(GameMenuTest, BackingOutOfAQuestionLeavesTheWindowsThatStoodBeforeIt) {
    for (const Question& c : every_question()) {
        // Only questions asked by Decide have a screen from before the asking step to return to.
        if (!c.asked_by_decide) continue;  // the partner's proposals: a no ends the turn
        for (int32_t key : {Cancel, Decide}) {
            SCOPED_TRACE(std::string(c.what) + (key == Cancel ? ", by Cancel" : ", by いいえ"));
            set_up_question(c);
            // Taken after set_up_question and before the Decide that asks. Whatever the answer
            // key, the screen must come back to exactly this.
            const std::vector<std::string> before = screen();
            press(Decide);
            press(Down);
            // Decide asks, Down moves to いいえ, and the key answers. Both Cancel and Decide must
            // restore the earlier screen.
            press(key);
            EXPECT_EQ(screen(), before);
        }
    }
}

// The seer's and the hunter's nights, walked down by the keys from the prompt the night opens to the
// question and backed out of again step by step: each Cancel leaves the screen that stood before the
// step it undoes, the night's prompt with it; Cancel on the command menu then leaves the menu alone.
TEST_F(GameMenuTest, TheNightsPromptStandsBesideEveryMenuBackedOutTo) {
    struct Case {
        const char* what;
        int role, message, action, target_line;
    };
    const Case cases[] = {
        {"seer", Seer, MessageSeerNight, ActionNightDivinePrompt, 1},
        {"hunter", Hunter, MessageHunterNight, ActionNightGuardPrompt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The human's night on day 2, with the night's prompt and the command menu opened as the
        // night opens them.
        human_turn(Night, ThemeWolfNightTalk, 2, c.role, -1);
        open_system(c.message);
        open_menu(CommandMenu, 1, 0, c.action);
        // The lines to step down on the command menu (指定), the target menu and the list.
        std::vector<std::vector<std::string>> shown;
        // Two Downs reach 指定 on the command menu. The role's line is chosen on the target menu,
        // and four Downs reach player 4 on the list. Each screen is kept just before the Decide
        // that leaves it.
        for (int downs : {2, c.target_line, 4}) {
            for (int i = 0; i < downs; ++i) press(Down);
            shown.push_back(screen());
            press(Decide);
        }
        ASSERT_EQ(message_windows[find_focused_window()].kind, YesNo);
        for (const char* step : {"the yes/no", "the list", "the target menu"}) {
            SCOPED_TRACE(step);
            press(Cancel);
            // The screens are popped in reverse, so each Cancel is compared with the screen from
            // just before the step it undoes.
            EXPECT_EQ(screen(), shown.back());
            shown.pop_back();
        }
        press(Cancel);
        EXPECT_EQ(windows(), (std::vector<std::string>{menu_text(CommandMenu, c.action, 2, true)}));
        // Three cancels back out of the question, and the fourth on the command menu plays the
        // sound too, although it keeps the menu.
        EXPECT_EQ(sounds(CancelSound), 4);
        EXPECT_EQ(human_pending, 1);
        EXPECT_EQ(queued(), 0);
    }
}

TEST_F(GameMenuTest, CancelOnAnOkPromptIsIgnored) {
    human_pending = 1;
    open_talk(20, 3);
    // The third argument passed here is 4, and the data page beside the prompt is for player 4.
    open_system(8, ActionDivine, 4);
    open_menu(OkPrompt, 1, 0, ActionDivine);
    open_page(CharacterDataWindow, 4, 0);
    draw();
    MessageWindow before[window_count];
    std::memcpy(before, message_windows, sizeof before);
    buttons_prev = 0;
    // The same one-window update as the disabled-line test: the OK prompt must take Cancel without
    // changing a byte or playing a sound.
    buttons_now = Cancel;
    update_focused_window(find_focused_window());
    EXPECT_EQ(std::memcmp(before, message_windows, sizeof before), 0);
    EXPECT_EQ(sounds(CancelSound), 0);
    EXPECT_EQ(human_pending, 1);
}

// ---------------------------------------------------------------------------------------------------
// A whole decision, by keys.

TEST_F(GameMenuTest, ASeerWalksDownToItsStatementAndBacksOutAgainByKeys) {
    players[0].role = Seer;
    current_day = 2;
    // Day 2 reads last_night_target[1], so player 3 becomes the highlighted line on the seer's
    // list and on the verdict menu.
    players[0].last_night_target[1] = 3;
    players[0].verdicts[3] = VerdictWerewolf;
    human_pending = 1;
    open_talk(20, 3);
    open_menu(CommandMenu, 1, 0, 0);

    // Down moves from 話す at 0 to 能力 at 1.
    press(Down);
    press(Decide);  // 能力: nothing claimed yet, the ability menu alone
    EXPECT_EQ(windows().back(), menu_text(AbilityMenu, 0, 0, true));
    EXPECT_EQ(classes(menu_slot(AbilityMenu), 2), (std::vector<int>{H, D}));
    press(Down);
    // The disabled line keeps the ability menu focused with its cursor on 1. No window opens.
    press(Decide);  // 霊能者 is not for a seer
    EXPECT_EQ(windows().back(), menu_text(AbilityMenu, 0, 1, true));
    press(Up);
    press(Decide);  // 占い師
    EXPECT_EQ(classes(menu_slot(CharacterList), 4), (std::vector<int>{N, N, N, H}));
    // From cursor 0 to 3, with the data page for player 3 beside the list.
    for (int i = 0; i < 3; ++i) press(Down);
    EXPECT_EQ(windows(), (std::vector<std::string>{"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0),
                                                   menu_text(CharacterList, 6, 3, true), data_text(3)}));
    press(Decide);
    // The verdict menu highlights 人狼 because the seer's verdict on player 3 is VerdictWerewolf.
    EXPECT_EQ(classes(menu_slot(VerdictMenu), 2), (std::vector<int>{N, H}));
    // The verdict menu opens at cursor 0, so this Decide picks 村人 whatever line is highlighted.
    press(Decide);  // 村人, though the seer found a werewolf
    EXPECT_EQ(windows().back(), menu_text(YesNo, ActionSeerStatement, 0, true));
    EXPECT_EQ(sounds(DecideSound), 4);  // the disabled 霊能者 made none

    // The screen after each of five Cancels. The fifth lands on the command menu and leaves it as
    // the fourth did.
    const std::vector<std::vector<std::string>> steps = {
        {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0), menu_text(CharacterList, 6, 3),
         data_text(3), menu_text(VerdictMenu, 6, 0, true)},
        {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0), menu_text(CharacterList, 6, 3, true),
         data_text(3)},
        {"talk", menu_text(CommandMenu, 0, 1), menu_text(AbilityMenu, 0, 0, true)},
        {"talk", menu_text(CommandMenu, 0, 1, true)},
        {"talk", menu_text(CommandMenu, 0, 1, true)},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        press(Cancel);
        EXPECT_EQ(windows(), steps[i]) << "cancel " << i;
    }
    // All five Cancels play a sound, the last one on the command menu included.
    EXPECT_EQ(sounds(CancelSound), 5);
    EXPECT_EQ(human_pending, 1);
    EXPECT_EQ(queued(), 0);
}
