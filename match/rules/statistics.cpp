// The statistics screen shown at every period end, and the booking of points by period.
#include "match/rules/statistics.h"

#include <cstdlib>
#include <string>

#include "match/state/ledger.h"
#include "screen/services.h"

namespace match {

namespace {

using screen::Chr;
using screen::Locate;
using screen::PrintText;
using screen::PrintUsing;
using screen::SetColor;

// The score grid: five cells three characters wide from column 7, a double wall before the
// total (code page 437 line characters).
std::string GridRow(int left, int fill, int wall, int double_wall, int right) {
  std::string row = Chr(left);
  for (int cell = 1; cell <= 5; ++cell) {
    row += std::string(3, static_cast<char>(fill));
    if (cell < 4) row += Chr(wall);
    if (cell == 4) row += Chr(double_wall);
  }
  return row + Chr(right);
}

void At(int row, int column, const std::string& text) {
  Locate(row, column);
  PrintText(text);
}

void ValuesAt(int row, int column, const char* format, std::initializer_list<float> values) {
  Locate(row, column);
  PrintUsing(format, values);
}

// Time of possession as m:ss with the format "##.##" and the colon over the point.
void PossessionTime(float minutes, int row, int column) {
  // Fix: rounded to whole seconds first, so that no time reads ":60".
  int seconds = screen::Round(minutes * 60.0f, "time of possession");
  if (seconds < 0) seconds = 0;
  const float shown = static_cast<float>(seconds / 60) + static_cast<float>(seconds % 60) / 100.0f;
  ValuesAt(row, column, "##.##", {shown});
  At(row, column + 2, ":");
}

// The page itself: the score by periods and the statistics side by side.
void DrawStatistics(const MatchState& m, float quarter, bool game_over) {
  screen::FillBox(0, 0, 639, 259, 1);
  if (game_over) {
    screen::SetScreen(0);
    screen::SetWidth(80);
    SetColor(14, 1);
    screen::ClearScreen();
  } else {
    SetColor(14);
  }
  const float q = quarter - 1;
  Locate(1, 37);
  PrintText("GAME STATISTICS FOR QTR ");
  screen::PrintNumber(q);

  // Score by quarters.
  At(7, 12, "SCORE BY QTRS");
  SetColor(15);
  Locate(9, 8);
  for (int n = 1; n <= 4; ++n) {
    screen::PrintNumber(static_cast<float>(n));
    if (n < 4) PrintText(" ");
  }
  PrintText(" TOT");
  SetColor(12);
  At(10, 7, GridRow(218, 196, 194, 210, 191));
  At(11, 7, GridRow(179, ' ', 179, 186, 179));
  At(12, 7, GridRow(195, 196, 197, 215, 180));
  At(13, 7, GridRow(179, ' ', 179, 186, 179));
  At(14, 7, GridRow(192, 196, 193, 208, 217));

  for (int t = 1; t <= 2; ++t) {
    const int row = 2 * t + 9;
    SetColor(t + 9);
    At(row, 2, m.TeamName(t));
    const float own = m.TeamScore(t, 7), other = m.TeamScore(3 - t, 7);
    if (q > 4 && own > other) At(row, 29, "OT");
    const int last = q < 4 ? static_cast<int>(q) : 4;
    for (int period = 1; period <= last; ++period) {
      ValuesAt(row, 4 * period + 5, "##", {m.TeamScore(t, period)});
    }
    ValuesAt(row, 25, "##", {m.TeamScore(t, 7)});
  }

  // The statistics side by side.
  SetColor(13);
  const char* labels[] = {"1/10s",     "Rushes",       "Passes",   "Pass Yards", "Sacks",     "Total Yds",
                          "Punts",     "Returns",      "FGM/FGA",  "Penalties",  "Fumbles/Lost",
                          "Safties",   "Long Run",     "Long Pass", "Long Return", "Time of Poss"};
  for (int i = 0; i < 16; ++i) At(3 + i, 33, labels[i]);

  for (int t = 1; t <= 2; ++t) {
    const int b = t == 1 ? 46 : 59;
    auto s = [&](int k) { return m.TeamStats(t, k); };
    SetColor(t + 9);
    At(2, t == 1 ? 50 : 63, m.TeamName(t));
    ValuesAt(3, b + 5, "##", {s(kFirstDowns)});
    ValuesAt(4, b, " ## ###", {s(kRushes), s(kRushingYards)});
    ValuesAt(5, b, " ## ### ##", {s(kCompletions), s(kPassAttempts), s(kInterceptionsThrown)});
    ValuesAt(6, b + 4, "###", {s(kPassingYards)});
    ValuesAt(7, b, " ## ###", {s(kTimesSacked), std::abs(s(kSackYards))});
    ValuesAt(8, b + 4, "###", {s(kPassingYards) + s(kRushingYards) + s(kSackYards)});
    ValuesAt(9, b + 1, "##", {s(kPunts)});
    if (s(kPunts) == 0) {
      PrintText("  -0");
    } else {
      PrintUsing("  ##.#", {s(kPuntYards) / s(kPunts)});
    }
    ValuesAt(10, b, "### ###", {s(kReturns), s(kReturnYards)});
    ValuesAt(11, b + 4, "# #", {s(kFieldGoalsMade), s(kFieldGoalsAttempted)});
    ValuesAt(12, b, " ## ###", {s(kPenalties), s(kPenaltyYards)});
    ValuesAt(13, b + 3, " # #", {s(kFumbles), s(kFumblesLost)});
    ValuesAt(14, b + 6, "#", {s(kSafeties)});
    ValuesAt(15, b + 4, "###", {s(kLongestRun)});
    ValuesAt(16, b + 4, "###", {s(kLongestPass)});
    ValuesAt(17, b + 4, "###", {s(kLongestReturn)});
    PossessionTime(s(kTimeOfPossession), 18, b + 2);
  }

  At(16, 5, "HIT ANY KEY TO CONTINUE");
}

}  // namespace

void AddPoints(MatchState& m, float team, float points) {
  // Fix: a 7th or later period would add to the total twice (cell 7) or write past the score
  // table; overtime points beyond the 6th period count in the total only.
  if (m.Quarter >= 1 && m.Quarter <= 6) m.TeamScore(team, m.Quarter) += points;
  m.TeamScore(team, 7) += points;
}

void ShowGameStatistics(MatchState& m, float quarter) {
  ForgetBand(m.Ledger, m.Images, 0, 259);
  const bool game_over = quarter > 4 && m.TeamScore(1, 7) != m.TeamScore(2, 7);
  // The last page goes on the text screen: nothing of the field is shown any more.
  if (game_over) ForgetAll(m.Ledger);
  if (!screen::ScreenUnseen()) DrawStatistics(m, quarter, game_over);
  screen::InputKeys(1);

  if (game_over) {
    screen::SetScreen(9);
    ForgetAll(m.Ledger);
  }
  SetColor(14, 1);
  screen::FillBox(0, 0, 639, 259, 1);
}

float Lead(const MatchState& m, float team) { return m.TeamScore(team, 7) - m.TeamScore(3 - team, 7); }

}  // namespace match
