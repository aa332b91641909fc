// The drive panel and the offence statistics panel beside the scoreboard.
#include "match/field/panels.h"

#include "match/field/scoreboard.h"
#include "screen/services.h"

namespace match {

namespace {

using screen::Locate;
using screen::PrintText;
using screen::PrintUsing;

// The figures start where the label leaves the cursor, so label and format widths together fix
// their columns: a 10-character label and a 6-character format at column 8 fill columns 8 to 23.
void Line(int row, int column, const char* label, const char* format, std::initializer_list<float> values) {
  Locate(row, column);
  PrintText(label);
  PrintUsing(format, values);
}

}  // namespace

void DrivePanel(MatchState& m) {
  if (screen::ScreenUnseen()) return;
  screen::SetColor(14);
  Line(2, 8, " # Plays =", "   ## ", {m.DrivePlays});
  Line(3, 8, " # Yards =", "  ### ", {m.DriveYards});
  // PrintDriveTime sets no colour of its own, so it must run while colour 14 is still set.
  PrintDriveTime(m);
  Line(5, 8, " Play Yds=", "  ### ", {m.PlayGain});
  Locate(6, 8);
  PrintText(screen::StringOf(16, ' '));
  screen::SetColor(15);
  Locate(5, 45);
  PrintUsing("#", {m.TimeOuts2});
  Locate(5, 38);
  PrintUsing("#", {m.TimeOuts1});
}

void OffenseStatsPanel(MatchState& m) {
  if (screen::ScreenUnseen()) return;
  const float t = m.Possession;
  auto s = [&](int k) { return m.TeamStats(t, k); };
  screen::SetColor(14);
  Line(2, 59, "RUNS ", "   ## ###", {s(kRushes), s(kRushingYards)});
  // Sacks count as pass attempts, and sack yards are held as negative numbers, so adding them
  // takes the loss off: 24 + 3 gives 27 attempts, 166 + (-17) gives 149 yards.
  Line(3, 59, "PASS ", "## ## ### ##",
       {s(kCompletions), s(kPassAttempts) + s(kTimesSacked), s(kPassingYards) + s(kSackYards),
        s(kInterceptionsThrown)});
  Line(4, 59, "1ST-TO", "  ##  ##", {s(kFirstDowns), s(kFumblesLost)});
  Line(5, 59, "PENLT", "   ## ###", {s(kPenalties), s(kPenaltyYards)});
  Line(6, 59, "RUNBK", "  ### ###", {s(kReturns), s(kReturnYards)});
}

// Blanks columns 58 to 76, which covers the widest line of OffenseStatsPanel, PASS, at columns 59
// to 75.
void ClearRightPanel(MatchState&) {
  if (screen::ScreenUnseen()) return;
  for (int row = 2; row <= 6; ++row) {
    Locate(row, 58);
    PrintText(screen::StringOf(19, ' '));
  }
}

}  // namespace match
