#pragma once
// Where the village stands in its time: the day, the phase of the day, the talk theme and the message
// step within it, the game-over wait, and the death log written as the game goes. Every floor reads
// it; the Game scene drives it.

#include <cstdint>

#include "platform/counters.hpp"

enum GamePhase : int32_t { Morning = 0, Daytime = 1, Evening = 2, Night = 3, GameOver = 4, Finished = 5 };

// The talk step inside a phase; 1 and 8 are never entered.
enum Theme : int32_t {
    ThemeSilence = 0,
    ThemeGreetings = 2,
    ThemeSituation = 3,
    ThemeReports = 4,
    ThemeDiscussion = 5,
    ThemeClosing = 6,
    ThemeVote = 7,
    ThemeDayOver = 9,
    ThemeWolfStrategy = 10,
    ThemeWolfNightTalk = 11,
};

// The message step machine's states (game_step's value), in the order a statement runs through them.
// The Game scene runs one a tick; reading the line on screen steps it from StepLineShown on.
enum GameStep : int16_t {
    StepNextSpeaker = 0,     // the next speaker steps forward, unless the human has the floor
    StepSpeakerForward = 1,  // waits for the portraits
    StepHumanTurn = 2,       // waits while the human has the floor
    StepOpenLine = 3,        // opens the queue's next line; an empty queue ends the theme
    StepLineOpening = 4,     // waits for the portraits
    StepLineShown = 5,       // waits for the line to be read; the game-over wait runs here
    StepLineRead = 6,        // the theme's handler queues what follows the line
    StepTurnOver = 7,        // waits for the portraits, then the next speaker
    StepPhaseOver = 8,       // the phase fades out once the portraits are still
};

enum DeathCause : int32_t { Executed = 0, Attacked = 1, SurvivedLost = 2, SurvivedWon = 3 };

enum Winner : int32_t { WinnerRunning = -1, WinnerNone = 0, WinnerVillage = 1, WinnerWerewolves = 2 };

// Deaths in order, then the survivors in slot order at the end; a free row has player -1.
struct DeathLog {
    int32_t winner;
    int32_t player[16];
    int32_t day[16];
    int32_t cause[16];
    int32_t role[16];
};

extern int32_t game_phase;  // GamePhase
extern int32_t theme;       // Theme
extern int32_t current_day; // 0-based, shown as index + 1
extern DeathLog death_log;
extern FrameCounter game_step;          // the message step machine's state (GameStep), set directly
extern FrameCounter game_over_counter;  // the 240-tick wait of GameOver
