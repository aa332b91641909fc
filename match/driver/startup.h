// Start-up and match set-up: screen and keys, method of play, coin toss, GAME.DAT, period start.
#pragma once

#include <string>

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

// The program start: lock keys, mode 9 in 15 on 1, Pi, the ten function-key traps, sound on,
// the random numbers seeded from the time of day.
void StartProgram(MatchState& m);
// The new-game values of the match state (before the coin toss).
void NewGameValues(MatchState& m);

void ChooseMethodOfPlay(MatchState& m, std::string& answer);
void LoadMatch(MatchState& m, const std::string& answer);
void CoinToss(MatchState& m);
// The match screen after the set-up (field, scoreboard, markers; for a continued game the
// drive chart and panels), then the period start or, for a continued game without a pending
// kick-off, the snap check. Returns the first state of the play loop.
Step OpenMatchScreen(MatchState& m);
// The period start (drive chart, time-outs, chain markers, panels); returns Kickoff, NewSeries
// or SnapCheck.
Step PeriodStart(MatchState& m);

// F5 before a call asks for a field-goal try when the ball is nearer the goal than this (inside
// the opponent's 55), and for a quick kick from farther out.
constexpr int kF5FieldGoalYards = 55;

// The three name tables, loaded by LoadMatch.
void LoadNameTables(MatchState& m);

}  // namespace match
