// Start-up and match set-up of `game`.
#include "match/driver/startup.h"

#include <algorithm>
#include <cmath>

#include "match/animation/figures.h"
#include "match/field/panels.h"
#include "match/driver/play_loop.h"
#include "match/driver/save_game.h"
#include "match/animation/walk.h"
#include "match/field/field.h"
#include "setup/game_file.h"
#include "screen/program.h"
#include "screen/services.h"
#include "match/field/markers.h"
#include "match/field/scoreboard.h"

namespace match {
namespace {

using screen::Locate;
using screen::PrintText;
using screen::SetColor;

// Prints text pieces one after another at the cursor, each in its own colour.
void Pieces(int row, int column, std::initializer_list<std::pair<int, const char*>> pieces) {
  Locate(row, column);
  for (const auto& [colour, text] : pieces) {
    SetColor(colour);
    PrintText(text);
  }
}

bool IsYes(const std::string& answer) { return answer == "Y" || answer == "y"; }

float Flip(float flag) { return flag == 1 ? 0.0f : 1.0f; }

// The function keys only set flags or toggle modes; the driver reads them at its check points
// (and draws the quick-mode marker there, never from inside a handler).
void InstallFunctionKeys(MatchState& m) {
  MatchState* s = &m;
  screen::OnKey(1, [s] { s->Team1Computer = Flip(s->Team1Computer); });
  screen::OnKey(2, [s] { s->Team2Computer = Flip(s->Team2Computer); });
  screen::OnKey(3, [s] { s->TimeOutKey = 1; });
  screen::OnKey(4, [s] {
    if (s->OnsideAllowed == 1) s->OnsideKick = 1;
  });
  screen::OnKey(5, [s] {
    if (s->YardsToGoal < static_cast<float>(kF5FieldGoalYards)) {
      s->FieldGoalTry = 1;
    } else {
      s->QuickKick = 1;
    }
  });
  screen::OnKey(6, [s] { s->AnimSpeed = s->AnimSpeed == 1 ? 2.0f : 1.0f; });
  screen::OnKey(7, [s] { s->SoundLength = s->SoundLength == 5 ? 0.0f : 5.0f; });
  screen::OnKey(8, [s] { s->ToggleF8 = Flip(s->ToggleF8); });
  screen::OnKey(9, [s] { s->SaveKey = 1; });
  // Fix: F10 only toggles QuickMode; the loop shows or removes the marker at its next check point.
  screen::OnKey(10, [s] { s->QuickMode = Flip(s->QuickMode); });
  for (int n = 1; n <= 10; ++n) screen::KeyOn(n);
}

}  // namespace

void StartProgram(MatchState& m) {
  screen::SetLockKeys();
  screen::SetScreen(9);
  SetColor(15, 1);
  screen::ClearScreen();
  m.Pi = 4.0f * std::atan(1.0f);
  InstallFunctionKeys(m);
  m.SoundLength = 5;
  screen::ClearScreen();
  screen::Randomize(static_cast<double>(screen::Timer()));
}

void NewGameValues(MatchState& m) {
  m.ClockMinutes = 15;
  m.Quarter = 1;
  m.Down = 1;
  m.YardsToGo = 10;
  m.TimeOuts1 = 3;
  m.TimeOuts2 = 3;
  m.YardsToGoal = 65;
  m.TwoMinuteMode = 0;
  m.KickoffPenaltyYards = 0;
  m.KickoffPending = 1;
  m.FirstDownMarkerShown = 0;
  m.BallOnYardLine = 35;
  m.BallMarkerX = 320;
  m.RestartAnswer = "N";
}

void ChooseMethodOfPlay(MatchState& m, std::string& answer) {
  Pieces(2, 26, {{15, "CHOOSE METHOD OF PLAY"}});
  Pieces(4, 20, {{10, "COMPUTER: Home vs Visiting    ("}, {15, "C"}, {10, ") "}});
  Pieces(6, 20, {{10, "HOME Player vs Visit Computer ("}, {15, "H"}, {10, ") "}});
  Pieces(8, 20, {{10, "VISIT Player vs Home Computer ("}, {15, "V"}, {10, ") "}});
  Pieces(10, 20, {{10, "Home Player vs Visitor Player ("}, {15, "P"}, {10, ") "}});
  SetColor(11);
  std::string key = screen::InputKeys(1);
  if (key == "C" || key == "c") {
    m.Team1Computer = 1, m.Team2Computer = 1;
  } else if (key == "H" || key == "h") {
    m.Team1Computer = 1, m.Team2Computer = 0;
  } else if (key == "V" || key == "v") {
    m.Team1Computer = 0, m.Team2Computer = 1;
  } else {
    // P, p or any other key: both teams played by people.
    m.Team1Computer = 0, m.Team2Computer = 0;
  }
  Pieces(23, 24, {{12, "TURN OFF SOUND BY USING "}, {15, "F7"}});
  Pieces(12, 23, {{11, "Restart previous game ("}, {15, "Y/N"}, {11, ")"}});
  answer = screen::InputKeys(1);
}

void LoadMatch(MatchState& m, const std::string& answer) {
  // An in-process run hands GAME.DAT's bytes over in its settings.
  const std::optional<std::string>& given = screen::CurrentSettings().game_dat;
  const setup::GameDat game = given ? setup::ParseGameDat("GAME.DAT", *given) : setup::ReadGameDat("GAME.DAT");
  m.TeamName(1) = game.name1;
  m.Team1Code = game.code1;
  m.TeamName(2) = game.name2;
  m.Team2Code = game.code2;
  for (int k = 1; k <= 18; ++k) {
    m.TeamRating(1, k) = game.rating[0][k - 1];
    m.TeamRating(2, k) = game.rating[1][k - 1];
  }
  // The file holds the kick-off return average 9 yards above the value the match uses.
  m.TeamRating(1, kKickoffReturnAverage) -= 9;
  m.TeamRating(2, kKickoffReturnAverage) -= 9;
  LoadNameTables(m);
  if (IsYes(answer)) RestoreGame(m);
}

void LoadNameTables(MatchState& m) {
  const char* defence[] = {"3-4", "4-3", "5-2", "Bltz-L", "Bltz-C", "Bltz-R",
                           "Short", "Nickel", "Prevnt", "Block", "Audbl"};
  for (int i = 10; i <= 20; ++i) m.DefensePlayName(i) = defence[i - 10];
  const char* offence[] = {"Audbl", "Trap>", "<Draw", "OffTkl>", "<OffTkl", "Sweep>", "<Sweep",
                           "QB-Drw", "<Revrs", "Dive", "RB-Pass", "<Slant", "SqrIn>", "Hook",
                           "<SqOut", "SqOut>", "<Screen", "Screen>", "Grnds", "Audbl", "Audbl",
                           "HMary", "Post", "Hk-Go", "<Flag", "Corner>"};
  for (int i = 20; i <= 45; ++i) m.OffensePlayName(i) = offence[i - 20];
  const char* fouls[] = {"OFFSIDE", "MOTION", "SHIFT", "FACEMASK", "HOLDING",
                         "TRIPPING", "ROUGHING", "ROUGH-PASSER", "ROUGH-KICKER", "INTO KICKER",
                         "CLIPPING", "INELIGIBLE DF", "INTERFERENCE", "LATE HIT", "GROUNDING"};
  for (int i = 1; i <= 15; ++i) m.PenaltyName(i) = fouls[i - 1];
}

void CoinToss(MatchState& m) {
  screen::ClearScreen();
  // The coin is decided before anything is shown; the visitor's call is not compared with it.
  m.CoinResult = screen::Rnd() > 0.5f ? "HEADS" : "TAILS";
  Pieces(14, 22, {{14, "Visiting team call Coin Toss"}});
  Pieces(16, 26, {{15, "("}, {15, "H"}, {14, ")eads or ("}, {15, "T"}, {14, ")ails"}});
  Pieces(20, 26, {{13, "Hit any key to continue"}});
  // Quirk: the call is read and not compared with the coin.
  screen::InputKeys(1);
  screen::ClearScreen();
  Pieces(14, 30, {{15, "Coin toss is "}});
  Pieces(14, 44, {{12, m.CoinResult.c_str()}});
  Pieces(19, 22, {{11, "Which team kicks off ("}, {15, "H"}, {11, ")ome or ("}, {15, "V"}, {11, ")isitor"}});
  m.KickoffAnswer = screen::InputKeys(1);
  // Quirk: only a capital V makes the visitor kick off; "v" lets the home team kick.
  if (m.KickoffAnswer == "V") {
    m.Possession = 1;
    m.Defense = 2;
  } else {
    m.Possession = 2;
    m.Defense = 1;
  }
  m.BallNewX = m.Possession == 2 ? 439.0f : 199.0f;
  m.BallNewY = 180;
}

Step OpenMatchScreen(MatchState& m) {
  DrawField(m);
  DrawScoreboard(m);
  m.ClockStopped = 1;
  PutPossessionMarker(m, m.Possession);
  ShowBallMarker(m);
  if (IsYes(m.RestartAnswer)) {
    DrawDriveChart(m, m.DriveChartY);
    if (m.KickoffPending != 1 && m.FirstDownMarkerShown == 1) ShowChainMarkers(m);
    OffenseStatsPanel(m);
    DrivePanel(m);
    m.BallX = m.BallNewX;
    m.BallY = m.BallNewY;
    // Fix: the saved game holds no figure places and no play has been called yet, so the
    // figures stand in their huddles around the spot (the snap's limits on y applied); left
    // at 0, 0 they would glide in across the scoreboard at the first snap.
    if (m.KickoffPending != 1) PlaceInHuddle(m, m.BallX, std::clamp(m.BallY, 165.0f, 192.0f));
    if (m.KickoffPending != 1) return Step::SnapCheck;
  }
  return PeriodStart(m);
}

Step PeriodStart(MatchState& m) {
  Step next = Step::SnapCheck;
  if (m.Quarter == 1 || m.Quarter == 3 || m.Quarter == 5) {
    DrawDriveChart(m, m.DriveChartY);
    m.FirstDownMarkerShown = 0;
    m.TimeOuts1 = m.TimeOuts2 = m.Quarter == 5 ? 2.0f : 3.0f;
    m.KickoffPending = 1;
  } else {
    // The 2nd, 4th and later periods go on with the drive where it stood.
    ShowChainMarkers(m);
    m.FirstDownMarkerShown = 1;
    m.DriveChartCleared = 1;
    if (m.KickoffPending != 1) ShowAllFigures(m);
    OffenseStatsPanel(m);
    DrivePanel(m);
    if (m.YardsToGo < 0) next = Step::NewSeries;
  }
  return m.KickoffPending == 1 ? Step::Kickoff : next;
}

}  // namespace match
