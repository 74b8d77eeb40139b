#include "scenes/werewolf_talk.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/ai/night_choices.hpp"
#include "tests/game/village_fixture.hpp"
#include "ui/message_window.hpp"

// The human in slot 0 and its partner in slot 5 are the werewolves, both alive on night 2; the
// first-day victim (slot 4) and the two players executed so far (8, then 7 today) are dead, and nobody
// has claimed or been called black.
class WerewolfTalkTest : public VillageTest {
protected:
    static constexpr int H = 0, P = 5;
    void SetUp() override {
        VillageTest::SetUp();
        arrange_night();
    }
    static void arrange_night() {
        seat({Werewolf, Seer, Medium, Hunter, FirstVictim, Werewolf, Madman, Villager, Villager, Villager, Villager,
              Villager});
        for (int i = 0; i < 12; ++i) {
            players[i].dead = 0;
            players[i].claimed_role = -1;
            players[i].called_black = 0;
        }
        kill(4);
        kill(8);
        kill(7);
        current_day = 2;
        game_phase = Night;
        executed_by_day[1] = 8;
        executed_by_day[2] = 7;
        attack_targets[2] = -1;
        human_pending = 0;
        close_all_windows();
        talk_queue_clear();
        for (int32_t& n : talk_count) n = 0;
    }
};

static QueuedLine line(int id, int owner, int tx = -1, int tag = TagNone, int auto_close = 0) {
    return QueuedLine{id, owner, tx, tag, auto_close, 0};
}

// Who says what at the werewolves' night talk, by the tag of the line just confirmed and the two
// wolves' state; and the prompt that the human then answers (a yes/no or the command menu, over the
// line shown again), or none.
TEST_F(WerewolfTalkTest, WhoSaysWhatWhen) {
    struct Case {
        const char* when;
        void (*theme)();
        TalkMessage confirmed;  // the line the human has just read
        void (*arrange)();
        std::vector<QueuedLine> said;
        int prompt = -1;  // the menu kind opened, -1 none
        int action = ActionNone;
        bool partner_picks_victim = false;
    };
    auto none = [] {};
    auto partner_hides = [] { players[P].wolf_strategy = 0; };
    auto partner_fakes = [] { players[P].wolf_strategy = 1; };
    auto partner_either = [] { players[P].wolf_strategy = 2; };
    auto partner_black = [] { players[P].called_black = 1; };
    auto human_executed = [] { kill(H), executed_by_day[2] = H; };
    auto human_executed_partner_claimed = [] { kill(H), executed_by_day[2] = H, players[P].claimed_role = Seer; };
    auto human_executed_partner_black = [] {
        kill(H), executed_by_day[2] = H, players[P].claimed_role = Seer, players[P].called_black = 1;
    };
    auto human_gone = [] { kill(H); };
    auto human_gone_partner_claimed = [] { kill(H), players[P].claimed_role = Medium; };
    auto human_gone_partner_black = [] { kill(H), players[P].called_black = 1; };
    auto partner_executed = [] { kill(P), executed_by_day[2] = P; };
    auto partner_executed_human_black = [] { kill(P), executed_by_day[2] = P, players[H].called_black = 1; };
    auto partner_gone_human_claimed = [] { kill(P), players[H].claimed_role = Medium; };
    auto six_claimants = [] {
        for (int i : {1, 2, 3}) players[i].claimed_role = Seer;
        for (int i : {6, 9, 10}) players[i].claimed_role = Medium;
    };
    const TalkMessage strategy_opens{52, int8_t(narrator), -1, -1, TagRunTheme, 0, 0};
    const TalkMessage night_opens{198, int8_t(narrator), -1, -1, TagRunTheme, 0, 0};
    auto proposal = [](int id, int tag) { return TalkMessage{id, P, -1, -1, uint8_t(tag), 1, 0}; };
    const TalkMessage night_menu{210, H, -1, -1, TagNightMenu, 1, 0};
    const TalkMessage plan_asked{211, H, -1, -1, TagAttackPlanning, 0, 0};
    const TalkMessage offer{232, P, -1, -1, TagAttackOffer, 0, 0};
    const TalkMessage other{199, H, -1, -1, TagNextTurn, 0, 0};

    const Case cases[] = {
        // The first night: the partner greets, proposes by its strategy, and the human answers each
        // proposal and counter-proposal with its own action.
        {"first night opens", theme_wolf_strategy, strategy_opens, none, {line(53, P, H, TagPartnerMet)}},
        {"greeted, partner would hide", theme_wolf_strategy, proposal(53, TagPartnerMet), partner_hides,
         {line(54, P, -1, TagProposalHide, 1)}},
        {"greeted, partner would fake a claim", theme_wolf_strategy, proposal(53, TagPartnerMet), partner_fakes,
         {line(59, P, -1, TagProposalFakeClaim, 1)}},
        {"greeted, partner does not mind", theme_wolf_strategy, proposal(53, TagPartnerMet), partner_either,
         {line(64, P, -1, TagProposalEither, 1)}},
        {"proposal to hide", theme_wolf_strategy, proposal(54, TagProposalHide), none, {}, YesNo, ActionAnswerHide},
        {"counter-proposal to fake", theme_wolf_strategy, proposal(56, TagCounterFakeClaim), none, {}, YesNo,
         ActionAnswerCounterClaim},
        {"proposal to fake", theme_wolf_strategy, proposal(59, TagProposalFakeClaim), none, {}, YesNo,
         ActionAnswerFakeClaim},
        {"counter-proposal to hide", theme_wolf_strategy, proposal(61, TagCounterHide), none, {}, YesNo,
         ActionAnswerCounterHide},
        {"either way", theme_wolf_strategy, proposal(64, TagProposalEither), none, {}, YesNo, ActionAnswerEither},
        {"counter either way", theme_wolf_strategy, proposal(66, TagCounterEither), none, {}, YesNo,
         ActionAnswerCounterEither},
        {"first night, another tag", theme_wolf_strategy, other, none, {}},

        // Later nights, both alive: how are things, the partner's answer, then the human's menu.
        {"both alive", theme_wolf_night_talk, night_opens, none,
         {line(199, H), line(200, P), line(210, H, -1, TagNightMenu, 1)}},
        {"both alive, partner called black", theme_wolf_night_talk, night_opens, partner_black,
         {line(199, H), line(201, P), line(210, H, -1, TagNightMenu, 1)}},
        // The human dead: the partner talks alone, untagged, and picks the victim itself.
        {"human executed today", theme_wolf_night_talk, night_opens, human_executed,
         {line(202, P), line(204, P), line(210, P)}, -1, ActionNone, true},
        {"human executed today, partner claimed", theme_wolf_night_talk, night_opens, human_executed_partner_claimed,
         {line(202, P), line(203, P), line(210, P)}, -1, ActionNone, true},
        {"human executed today, partner claimed and called black", theme_wolf_night_talk, night_opens,
         human_executed_partner_black, {line(202, P), line(205, P), line(210, P)}, -1, ActionNone, true},
        {"human dead before", theme_wolf_night_talk, night_opens, human_gone,
         {line(206, P), line(208, P), line(210, P)}, -1, ActionNone, true},
        {"human dead before, partner claimed", theme_wolf_night_talk, night_opens, human_gone_partner_claimed,
         {line(206, P), line(207, P), line(210, P)}, -1, ActionNone, true},
        {"human dead before, partner called black", theme_wolf_night_talk, night_opens, human_gone_partner_black,
         {line(206, P), line(209, P), line(210, P)}, -1, ActionNone, true},
        // The partner dead: the human says the same about itself, and its menu follows.
        {"partner executed today", theme_wolf_night_talk, night_opens, partner_executed,
         {line(202, H), line(204, H), line(210, H, -1, TagNightMenu, 1)}},
        {"partner executed today, human called black", theme_wolf_night_talk, night_opens,
         partner_executed_human_black, {line(202, H), line(205, H), line(210, H, -1, TagNightMenu, 1)}},
        {"partner dead before, human claimed", theme_wolf_night_talk, night_opens, partner_gone_human_claimed,
         {line(206, H), line(207, H), line(210, H, -1, TagNightMenu, 1)}},

        {"the night menu", theme_wolf_night_talk, night_menu, none, {}, CommandMenu, ActionNone},
        // Nobody claimed and no seer is known dead: hidden roles are the plan (10).
        {"plan asked, nothing claimed", theme_wolf_night_talk, plan_asked, none,
         {line(LineAttackPlanBase + 10, P, -1, TagNightMenu, 1)}},
        // Three claimants of each role: nothing to propose, the silent line.
        {"plan asked, three claimants of each", theme_wolf_night_talk, plan_asked, six_claimants,
         {line(LineSilence, P, -1, TagNightMenu, 1)}},
        {"partner offers to choose", theme_wolf_night_talk, offer, none, {}, YesNo, ActionPartnerChoosesAttack},
        {"later night, another tag", theme_wolf_night_talk, other, none, {}},
    };
    for (const Case& c : cases) {
        arrange_night();
        c.arrange();
        current_message = c.confirmed;
        game_srand(7);
        c.theme();
        EXPECT_EQ(queued_lines(), c.said) << c.when;

        if (c.prompt >= 0) {
            EXPECT_EQ(human_pending, 1) << c.when;
            const int menu = find_window(MenuWindow, c.prompt);
            ASSERT_GE(menu, 0) << c.when;
            EXPECT_EQ(message_windows[menu].action, c.action) << c.when;
            EXPECT_TRUE(message_windows[menu].has_focus) << c.when;
            const int shown = find_window(TalkWindow, 0);
            ASSERT_GE(shown, 0) << c.when << ": the line is not shown again under the prompt";
            EXPECT_EQ(message_windows[shown].subject, c.confirmed.talk_id) << c.when;
        } else {
            EXPECT_EQ(human_pending, 0) << c.when;
            EXPECT_EQ(find_window(MenuWindow, YesNo), -1) << c.when;
            EXPECT_EQ(find_window(MenuWindow, CommandMenu), -1) << c.when;
        }

        if (c.partner_picks_victim) {
            const int chosen = attack_targets[2];
            game_srand(7);
            EXPECT_EQ(chosen, choose_attack_target(P)) << c.when;
            EXPECT_TRUE(player_is_alive(chosen)) << c.when;
        } else {
            EXPECT_EQ(attack_targets[2], -1) << c.when;
        }
    }
}
