// The match state: every program-wide value of `game`, in one plain struct owned by the
// driver and handed by reference to every routine. Every number is a float (also counts,
// flags and team numbers); flags are 0 or 1 and are tested for equality with 1.
//
// Field geometry: state/geometry.h (the middle of the field runs across y 180).
// Clock times are decimal minutes.
#pragma once

#include <limits>
#include <string>

#include "match/state/images.h"
#include "match/state/ledger.h"
#include "screen/numeric.h"

namespace match {

using screen::Arr;
using screen::Arr2;

// Statistics index of TeamStats(team, k).
enum Stat : int {
  kFirstDowns = 1, kRushes = 2, kRushingYards = 3, kCompletions = 4, kPassAttempts = 5,
  kInterceptionsThrown = 6, kTimesSacked = 7, kSackYards = 8, kPassingYards = 9, kPunts = 10,
  kPuntYards = 11, kReturns = 12, kReturnYards = 13, kPenalties = 14, kPenaltyYards = 15,
  kFumblesLost = 16, kFumbles = 17, kFieldGoalsMade = 18, kFieldGoalsAttempted = 19,
  kPointsAfterMade = 20, kLongestRun = 21, kLongestPass = 22, kLongestReturn = 23,
  kTimeOfPossession = 24, kSafeties = 25,
};

// Rating index of TeamRating(team, k).
enum Rating : int {
  kSackRate = 1, kIncompletionFactor = 2, kFumbleRate = 3, kInterceptionFactor = 4,
  kPassShare = 5, kRushAverage = 6, kDeepPassFactor = 7, kPenaltyRate = 8,
  kKickoffReturnAverage = 9, kInterceptionReturnAverage = 10, kPuntReturnAverage = 11,
  kPuntReturnRate = 12, kQbRunAverage = 13, kQbEscapeRate = 14, kPuntFactor = 15,
  kFieldGoalRate = 16, kFumbleRecoveryRate = 17, kPassAverage = 18,
};

struct MatchState {
  // ---- teams and ratings
  Arr<std::string, 1, 2> TeamName{"TeamName"};
  float Team1Code = 0, Team2Code = 0;
  Arr2<float, 1, 2, 1, 18> TeamRating{"TeamRating"};
  float Team1Computer = 0, Team2Computer = 0;

  // ---- score and statistics
  Arr2<float, 1, 2, 1, 7> TeamScore{"TeamScore"};
  Arr2<float, 1, 2, 1, 25> TeamStats{"TeamStats"};

  // ---- period and clock
  float Quarter = 0, ClockMinutes = 0, PlayMinutes = 0, ClockStopped = 0;
  // The minutes the first clock run of a kick handed over; NaN until it runs one.
  float KickClockMinutes = std::numeric_limits<float>::quiet_NaN();
  // 1 when a kick's huddle ran into the two-minute warning or the period end: no kick was taken.
  float KickNotTaken = 0;
  float TwoMinuteMode = 0, QuickMode = 0, SlowDown = 0;
  float HuddleSeconds = 0, HuddleClockPhase = 0;
  float TimeOuts1 = 0, TimeOuts2 = 0, DriveTime = 0;
  // The team the time-out menu chose last (0 none): an unknown key there keeps it.
  float TimeOutChoice = 0;

  // ---- possession, ball and series
  float Possession = 0, Defense = 0, Down = 0, YardsToGo = 0, YardsToGoal = 0;
  float BallX = 0, BallY = 0, BallNewX = 0, BallNewY = 0, SnapY = 0;
  float FirstDownX = 0, FirstDownMarkerShown = 0, BallOnYardLine = 0, BallMarkerX = 0;
  float DriveChartY = 0, DriveChartCleared = 0, DrivePlays = 0, DriveYards = 0;
  float DefenseScored = 0;

  // ---- play selection
  float OffensePlay = 0, DefensePlay = 0, OffenseIndex = 0, DefenseIndex = 0;
  float OffenseNameIndex = 0;
  Arr<std::string, 20, 45> OffensePlayName{"OffensePlayName"};
  Arr<std::string, 10, 20> DefensePlayName{"DefensePlayName"};
  Arr<std::string, 1, 15> PenaltyName{"PenaltyName"};
  float GoForIt = 0, QuickKick = 0, FieldGoalTry = 0, PuntOutOfBounds = 0, OnsideKick = 0;

  // ---- play outcome
  std::string PlayResult;
  std::string PlayMessage = "            ";
  float PlayGain = 0, RunYards = 0, SackYards = 0, PassDistance = 0, PassDepth = 0;
  float YardsAfterCatch = 0, PassGain = 0, ReturnYards = 0;
  float Incomplete = 0, Completed = 0, Intercepted = 0, Sacked = 0, RunPlay = 0;
  float WentOutOfBounds = 0;
  float PlayFactor = 0, PressureFactor = 0, CoverageFactor = 0;
  float FumblePending = 0, FumbleLost = 0, FumbleYards = 0;
  // Figures the play animation left holding the ball and making the tackle (slots 1..7).
  float CarrierSlot = 0, TacklerSlot = 0;

  // ---- kicking
  float KickoffPending = 0, KickoffInPlay = 0, PuntInPlay = 0;
  float KickoffPenaltyYards = 0, KickoffReturnYards = 0, KickoffOutOfBounds = 0;
  float OnsideAllowed = 0, PatTry = 0, SafetyKick = 0;
  float KickerRange = 0, KickGood = 0, HitsPosts = 0, KickPoints = 0;
  float KickBlocked = 0, BlockDefense = 0, BlockedKickYards = 0, BlockedKickReturn = 0;
  float KickDistance = 0;
  float PuntDistance = 0, PuntReturnYards = 0, PuntReturned = 0, PuntNotCaught = 0;
  float PuntRoll = 0, PuntBallDead = 0;

  // ---- penalty outcome
  float PenaltyYards = 0, PenaltyYardsCalled = 0;
  float OffensePenalty = 0, DefensePenalty = 0, OffsettingPenalties = 0;
  float PreSnapPenalty = 0, AutoFirstDown = 0, LossOfDown = 0, PenaltyAfterPlay = 0;
  float InterferenceCall = 0;
  std::string PenaltyChoice;
  std::string PenaltyText;
  float PenaltyFlagX = 0;

  // ---- keys and modes
  float SoundLength = 0, AnimSpeed = 0, TimeOutKey = 0, SaveKey = 0, ToggleF8 = 0;
  float Pi = 0;

  // ---- texts kept between steps
  std::string RestartAnswer, KickoffAnswer, CoinResult, SpareText;

  // ---- figures: position sets per team (1, 2) and slot (1..7)
  Arr2<float, 1, 2, 1, 7> PlayerX{"PlayerX"}, PlayerY{"PlayerY"};
  Arr2<float, 1, 2, 1, 7> StartX{"StartX"}, StartY{"StartY"};
  Arr2<float, 1, 2, 1, 7> FormX{"FormX"}, FormY{"FormY"};
  float BallSpriteX = 0, BallSpriteY = 0;
  // The defence alignment of the last line-up, per defending team (offsets from the ball); a
  // defensive code without an alignment of its own keeps it.
  Arr2<float, 1, 2, 1, 7> DefenseAlignX{"DefenseAlignX"}, DefenseAlignY{"DefenseAlignY"};

  // ---- display: the images made at start-up and the record of what is on the field
  FieldImages Images;
  DisplayLedger Ledger;

  // ---- saves of this run (the last line of a game whose final save failed)
  int SavesWritten = 0;
};

}  // namespace match
