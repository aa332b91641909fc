// The images `game` makes at start-up and puts on the field by exclusive-or.
//
// Capacities are fixed here; MakeImages and TeamFigures fill them. Put them through the
// display ledger (match/state/ledger.h), not with PutImage directly, so that erasing can never
// leave residue.
//
// Quirk: every image is drawn on a black screen and captured, so on the grass (colour 2) a
// pixel of colour c shows as c XOR 2 (a white stripe shows magenta, a red bar brown).
#pragma once

#include "screen/services.h"

namespace match {

// Names every image, for the ledger (which records ids, not pointers, so a copied MatchState
// stays consistent).
enum class ImageId : int {
  kNone = 0,
  // Team figures: kTeam1FigureA + pose (0 A, 1 B, 2 C, 3 D), kTeam2FigureA likewise.
  kTeam1FigureA, kTeam1FigureB, kTeam1FigureC, kTeam1FigureD,
  kTeam2FigureA, kTeam2FigureB, kTeam2FigureC, kTeam2FigureD,
  kTeam1Recovery, kTeam2Recovery,
  kBallImage, kBallImage2,
  kChainMarker, kPenaltyFlag, kPoleMarker,
  kOfficialStanding, kOfficialArmsUp, kOfficialWaving,
  kSignalFigureA, kSignalFigureB,
  kLargeFootball1, kLargeFootball2, kLargeFootball3,
  kSmallBall, kGoalPost, kSmallMark,
  kCloseUpBall, kChainPiece,
  kPossessionMarker, kQuickModeMarker, kBallMarker,
  kCount
};

// The four poses of a figure (the same letter plays the same part for both teams).
enum class Pose : int { kA = 0, kB = 1, kC = 2, kD = 3 };

// The id of team `team`'s figure image in `pose`; a team other than 1 or 2 is fatal.
ImageId FigureImage(float team, Pose pose);
// The recovery image of team `team` (fumble and onside-kick recoveries, shown at y 110 / 180).
ImageId RecoveryImage(float team);

struct TeamFigureImages {
  // Team 2: A 5x7, B 7x5, C 5x7, D 7x5 (pen outlines painted in the fill colour).
  // Team 1: A 5x7, B 7x5, C 7x5, D 5x7 (two filled boxes in the team's two colours).
  screen::Image FigureA{screen::Image::WordsFor(7, 7)};
  screen::Image FigureB{screen::Image::WordsFor(7, 7)};
  screen::Image FigureC{screen::Image::WordsFor(7, 7)};
  screen::Image FigureD{screen::Image::WordsFor(7, 7)};
  // The team's recovery image: its figure holding the ball up, 9x15.
  screen::Image Recovery{screen::Image::WordsFor(9, 15)};
};

struct FieldImages {
  TeamFigureImages Team1, Team2;

  screen::Image BallImage{screen::Image::WordsFor(3, 3)};    // carried and thrown ball
  screen::Image BallImage2{screen::Image::WordsFor(5, 3)};   // long flights, the tee, the huddle
  screen::Image ChainMarker{screen::Image::WordsFor(3, 12)};
  screen::Image PenaltyFlag{screen::Image::WordsFor(9, 8)};
  screen::Image PoleMarker{screen::Image::WordsFor(6, 17)};  // red rectangle on a magenta pole
  screen::Image OfficialStanding{screen::Image::WordsFor(15, 29)};
  screen::Image OfficialArmsUp{screen::Image::WordsFor(15, 32)};
  screen::Image OfficialWaving{screen::Image::WordsFor(13, 29)};
  screen::Image SignalFigureA{screen::Image::WordsFor(15, 26)};  // the referee drawn at x 220
  screen::Image SignalFigureB{screen::Image::WordsFor(15, 26)};  // the referee drawn at x 260
  screen::Image LargeFootball1{screen::Image::WordsFor(41, 21)};
  screen::Image LargeFootball2{screen::Image::WordsFor(41, 21)};
  screen::Image LargeFootball3{screen::Image::WordsFor(41, 21)};
  screen::Image SmallBall{screen::Image::WordsFor(11, 11)};
  screen::Image GoalPost{screen::Image::WordsFor(7, 69)};
  screen::Image SmallMark{screen::Image::WordsFor(4, 3)};
  screen::Image CloseUpBall{screen::Image::WordsFor(41, 41)};  // the measurement's ball
  screen::Image ChainPiece{screen::Image::WordsFor(3, 3)};     // one link of the measuring chain
  screen::Image PossessionMarker{screen::Image::WordsFor(9, 9)};  // at (225, 17) / (225, 45)
  screen::Image QuickModeMarker{screen::Image::WordsFor(8, 8)};   // at (320, 72)
  screen::Image BallMarker{screen::Image::WordsFor(7, 4)};        // at (BallMarkerX, 239)

  // The image of an id; kNone or an image never made is fatal.
  const screen::Image& Get(ImageId id) const;
  const TeamFigureImages& Team(float team) const;
};

}  // namespace match
