#pragma once
// Names for the dialogue line and system message ids that the code branches on or that several files
// share. Every other id is used by one file only, which gives the line's gist beside each use (or
// names it there, where the file uses it more than once).

// Ids of talk_lines (dialogue and narration).
enum TalkLineId : int {
    LineSilence = 0,             // the narrator's pause that hands the turn on
    LineVictimFound = 12,        // the night's victim; always read from the first variant
    LineExecuted = 14,           // the executed player's own last line
    LineHumanAsksVote = 30,      // the human asks where to vote
    LineRevoteRemark = 31,       // so it is a re-vote
    LineSmallTalkOpener = 48,    // let us cooperate: the human's and the computers' small talk
    LineHumanPasses = 51,        // the human passes its turn
    LineAttackTopicOpener = 69,  // about last night's attack
    LineClaimBreakdownOpener = 97,  // about the breakdown of the claims
    LineVouch = 135,             // TX can be trusted
    LineAccuse = 138,            // TX is suspicious
    LineTrustToUndecided = 140,  // changes of mind about TX
    LineDoubtToUndecided = 141,
    LineDoubtToTrust = 142,
    LineTrustToDoubt = 143,
    LineVoteTopicOpener = 155,   // whom to vote for today
    LineTrialVoteCall = 184,     // let us hold a provisional vote
    LineVillageVotes = 192,      // the village is voting: the vote runs when it is shown
    LineTrialVoteResult = 193,   // the trial vote's table (the entry itself is empty)
    LineVoteResult = 194,        // the vote's table
    LineRevoteResult = 196,      // a re-vote's table
    LineAttackPlanBase = 211,    // 211 + plan: the werewolf partner proposes the attack plan
    LinePartnerOffersChoice = 232,  // the computer partner offers to choose the victim
    LineHumanNamesVictim = 236,  // the human werewolf names the victim
};

// Ids of system_messages.
enum SystemMessageId : int {
    MessageConfirmStatement = 4,      // role, target and result of a statement
    MessageConfirmClaim = 5,          // the role of a statement alone
    MessageSeerNight = 6,             // choose whom to divine
    MessageMediumNight = 9,           // the executed player's spirit is called
    MessageHunterNight = 21,          // choose whom to guard
    MessageModeHelp = 26,             // 26 + the mode menu's cursor
    MessageChooseRole = 33,           // free play: the prompt to choose a role
    MessageConfirmFreePlayRole = 34,  // start free play with the role on the role menu's cursor
    MessageRecordsHelp = 40,          // 40 + the records menu's cursor
};

// Blocks of window_text (data/window_texts.txt) after the menus' blocks 0..16.
enum WindowTextBlock : int {
    DataPageWords = 17,      // the character data window
    RecordsWords = 24,       // the records window: page headings and the words of its lines
    RankingHeadings = 25,    // the records window: the heading of each ranking
    QuitQuestionWords = 26,  // Escape's question: its caption and the question
};

// The lines of the key configuration's block (16), after its four items.
enum KeyConfigWord : int {
    KeyConfigEnd = 3,           // "コンフィグ終了"
    KeyConfigChoosing = 4,      // two lines: how to change a button
    KeyConfigWaiting = 6,       // "設定したいキーを押してください。"
    KeyConfigDone = 7,          // two lines: set, press any key
};

// The lines of block QuitQuestionWords.
enum QuitQuestionWord : int { WordQuitCaption = 0, WordQuitQuestion = 1 };

// The lines of the name preview's block (14).
enum NamePreviewWord : int { WordOldName = 0, WordNewName = 1 };

// The lines of block RecordsWords.
enum RecordsWord : int {
    WordPageHeading = 0,      // + page 0..7
    WordAuthorityRecord = 8,  // "オーソリティモード戦績"
    WordColon = 9,
    WordWins = 10,
    WordLossesRate = 11,      // "敗　率："
    WordRank = 12,            // "位　"
    WordTimes = 13,           // "回"
    WordDaysAverage = 14,     // "日　ａｖｒ："
    WordDays = 15,
    WordGames = 16,           // "戦"
    WordOnDay = 17,           // "日目に"
    WordFate = 18,            // + DeathCause: 処刑, 襲撃, 敗北, 勝利
};

// The lines of block DataPageWords.
enum DataPageWord : int {
    WordDataOf = 0,          // "のデータ" after the name
    WordClaimedRole = 1,     // "役職："
    WordHistory = 2,         // "履歴："
    WordDay = 3,             // "日目：" after the day number
    WordNobody = 4,          // "なし"
    WordTrusts = 5,
    WordDoubts = 6,
    WordCalledHuman = 7,
    WordCalledWerewolf = 8,
    WordVotesAndMore = 9,
    WordExecuted = 10,
    WordAttacked = 11,
    WordIndent = 12,         // the full-width space before a listed name
    WordPageNumber = 13,     // 13 + page: "１／６" .. "６／６", right-aligned
};
