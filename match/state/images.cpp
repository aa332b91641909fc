/*
 * Turns team numbers, poses and image ids into the images kept in a FieldImages. FigureImage and
 * RecoveryImage compute an id from a team number, and Get resolves an id to the picture itself.
 * Team numbers come in as floats and are rounded to whole numbers before they are tested.
 */
#include "match/state/images.h"

#include <string>

namespace match {

const TeamFigureImages& FieldImages::Team(float team) const {
  int t = screen::Round(team, "FieldImages::Team");
  if (t == 1) return Team1;
  if (t == 2) return Team2;
  // No return follows here or at the end of Get, so both rely on Fatal not coming back.
  screen::Fatal("FieldImages::Team: team " + std::to_string(t) + " is not 1 or 2");
}

ImageId FigureImage(float team, Pose pose) {
  int t = screen::Round(team, "FigureImage team");
  if (t != 1 && t != 2) screen::Fatal("FigureImage: team " + std::to_string(t) + " is not 1 or 2");
  // Each team's four poses have consecutive ids in the order of Pose, so adding the pose to the
  // team's first id is enough: team 2 with kC gives 5 + 2 = 7, which is kTeam2FigureC. Reordering
  // either enum would break this.
  int base = t == 1 ? static_cast<int>(ImageId::kTeam1FigureA) : static_cast<int>(ImageId::kTeam2FigureA);
  return static_cast<ImageId>(base + static_cast<int>(pose));
}

ImageId RecoveryImage(float team) {
  int t = screen::Round(team, "RecoveryImage team");
  if (t != 1 && t != 2) screen::Fatal("RecoveryImage: team " + std::to_string(t) + " is not 1 or 2");
  return t == 1 ? ImageId::kTeam1Recovery : ImageId::kTeam2Recovery;
}

// The reference points into this FieldImages and is valid only while that object lives. The switch
// has no default, so a compiler can warn when a new ImageId has no case.
const screen::Image& FieldImages::Get(ImageId id) const {
  switch (id) {
    case ImageId::kTeam1FigureA: return Team1.FigureA;
    case ImageId::kTeam1FigureB: return Team1.FigureB;
    case ImageId::kTeam1FigureC: return Team1.FigureC;
    case ImageId::kTeam1FigureD: return Team1.FigureD;
    case ImageId::kTeam2FigureA: return Team2.FigureA;
    case ImageId::kTeam2FigureB: return Team2.FigureB;
    case ImageId::kTeam2FigureC: return Team2.FigureC;
    case ImageId::kTeam2FigureD: return Team2.FigureD;
    case ImageId::kTeam1Recovery: return Team1.Recovery;
    case ImageId::kTeam2Recovery: return Team2.Recovery;
    case ImageId::kBallImage: return BallImage;
    case ImageId::kBallImage2: return BallImage2;
    case ImageId::kChainMarker: return ChainMarker;
    case ImageId::kPenaltyFlag: return PenaltyFlag;
    case ImageId::kPoleMarker: return PoleMarker;
    case ImageId::kOfficialStanding: return OfficialStanding;
    case ImageId::kOfficialArmsUp: return OfficialArmsUp;
    case ImageId::kOfficialWaving: return OfficialWaving;
    case ImageId::kSignalFigureA: return SignalFigureA;
    case ImageId::kSignalFigureB: return SignalFigureB;
    case ImageId::kLargeFootball1: return LargeFootball1;
    case ImageId::kLargeFootball2: return LargeFootball2;
    case ImageId::kLargeFootball3: return LargeFootball3;
    case ImageId::kSmallBall: return SmallBall;
    case ImageId::kGoalPost: return GoalPost;
    case ImageId::kSmallMark: return SmallMark;
    case ImageId::kCloseUpBall: return CloseUpBall;
    case ImageId::kChainPiece: return ChainPiece;
    case ImageId::kPossessionMarker: return PossessionMarker;
    case ImageId::kQuickModeMarker: return QuickModeMarker;
    case ImageId::kBallMarker: return BallMarker;
    // These two name no picture. They leave the switch and end in Fatal, as does a number cast to
    // ImageId that matches no case.
    case ImageId::kNone:
    case ImageId::kCount:
      break;
  }
  screen::Fatal("FieldImages::Get: no image " + std::to_string(static_cast<int>(id)));
}

}  // namespace match
