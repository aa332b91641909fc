/*
 * Runs the dialogue that picks two clubs from a league, saves the game data built from them and
 * shows their averages with a predicted margin. RunTeamSetup loads the league first, repeats the
 * league screen and both choices until the pair is accepted, then asks about home advantage. That
 * answer goes into MakeGameDat along with a ratings object, from which the closing screen's table
 * is made. The helpers pass no state among themselves except the screen's cursor and colour, so
 * their print order matters.
 */
#include "setup/team_setup.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "screen/services.h"
#include "setup/game_file.h"
#include "setup/setup_coach.h"
#include "setup/team_data.h"

namespace setup {
namespace {

constexpr const char* kGameFile = "GAME.DAT";

constexpr int kCheck = 251;  // check mark
constexpr int kHalfBlock = 223;

void LoadLeague(League& league) {
  std::string error;
  if (!ReadLeague("", &league, &error)) screen::Fatal(error);
}

void Print(int colour, std::string_view text) {
  screen::SetColor(colour);
  screen::PrintText(text);
}

void PrintAt(int row, int column, int colour, std::string_view text) {
  screen::Locate(row, column);
  Print(colour, text);
}

void LeagueScreen() {
  screen::SetColor(14, 0, 0);
  screen::ClearScreen();
  screen::ClearScreen();
  const auto& clubs = LeagueClubs();
  struct Group {
    int row, column;
    int title_colour;
    const char* title;
    const char* division;
    int colour;
    int bar;
  };
  // The order here must match the club list, which is read in blocks of seven. For g = 2 and place
  // = 3 the index is 2 * 7 + 3 - 1 = 16, printed at row 5, column 48.
  const Group groups[4] = {{1, 17, 12, "RED - ", "EAST", 14, 10},
                           {11, 17, 12, "RED - ", "WEST", 10, 10},
                           {1, 48, 11, "BLUE - ", "EAST", 13, 11},
                           {11, 48, 11, "BLUE - ", "WEST", 15, 11}};
  for (int g = 0; g < 4; ++g) {
    const Group& gr = groups[g];
    PrintAt(gr.row, gr.column, gr.title_colour, gr.title);
    Print(gr.colour, gr.division);
    PrintAt(gr.row + 1, gr.column, gr.title_colour, screen::StringOf(gr.bar, static_cast<char>(kHalfBlock)));
    for (int place = 1; place <= 7; ++place) {
      PrintAt(gr.row + 1 + place, gr.column, gr.colour, clubs[static_cast<std::size_t>(g * 7 + place - 1)].text);
    }
    if (g == 1) PrintAt(21, 17, 12, clubs[28].text);  // "29-RED ALL STAR"
    if (g == 3) PrintAt(21, 48, 11, clubs[29].text);  // "49-BLUE ALL STAR"
  }
  // Row 10 is free: the upper groups end at row 9 (title, bar, seven clubs) and the lower ones
  // start at row 11.
  PrintAt(10, 30, 12, screen::Chr(kCheck) + " VISIT");
  PrintAt(10, 40, 11, screen::Chr(kCheck) + " HOME");
}

// Asks until a league number is typed; marks the team and returns its record.
int ChooseTeam(const char* side, int side_colour, const char* team_text, int input_colour) {
  for (;;) {
    PrintAt(23, 27, 15, "Select ");
    Print(side_colour, side);
    Print(15, team_text);
    screen::SetColor(input_colour);
    std::optional<Selection> s = LookUp(screen::InputNumber());
    if (!s) {
      // Quirk: the prompt is printed again at once over the message.
      screen::Locate(23, 27);
      screen::Spaces(40);
      PrintAt(23, 27, 12, "INCORRECT NUMBER");
      continue;
    }
    PrintAt(s->mark_row, s->mark_column, side_colour, screen::Chr(kCheck));
    // Blanks columns 17 to 56, enough for this prompt at column 27 and for the questions that
    // start at column 17.
    screen::Locate(23, 17);
    screen::Spaces(40);
    return s->record;
  }
}

// Any key other than Y or N asks again, unlike the team confirmation, where only N refuses.
bool HomeFieldAdvantage() {
  for (;;) {
    screen::Locate(23, 17);
    screen::Spaces(40);
    PrintAt(23, 17, 10, "Is There a Home-Field Advantage? (");
    Print(31, "Y/N");
    Print(10, ")");
    std::string key = screen::InputKeys(1);
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

void AveragesScreen(const std::string& visitor, const std::string& home, const DisplayTable& d) {
  screen::ClearScreen();
  PrintAt(1, 29, 15, "TEAM GAME AVERAGES");
  PrintAt(2, 51, 14, visitor);
  PrintAt(2, 61, 11, home);
  PrintAt(3, 51, 14, "~~~");
  // Three tildes from column 51 and seven spaces put the next print at column 61, under the home
  // name.
  screen::Spaces(7);
  Print(11, "~~~");
  PrintAt(4, 14, 15, "PASSING  ");
  PrintAt(11, 14, 15, "RUNNING");
  PrintAt(18, 14, 15, "KICKING");
  for (int r = 1; r <= kDisplayRows; ++r) {
    int row = r + 3;
    // The colour bands follow the headings: rows 4 to 10 passing, 11 to 17 running, 18 and 19
    // kicking. Row 22 holds the prediction, so more than 18 display rows would run into it.
    int colour = row <= 10 ? 11 : row <= 17 ? 10 : row <= 19 ? 14 : 15;
    PrintAt(row, 24, colour, DisplayLabel(r));
  }
  for (int r = 1; r <= kDisplayRows; ++r) {
    int row = r + 3;
    screen::Locate(row, 50);
    screen::SetColor(14);
    screen::PrintUsing("##.##", {d.d[0][r - 1]});
    screen::Locate(row, 60);
    screen::SetColor(11);
    screen::PrintUsing("##.##", {d.d[1][r - 1]});
    // The mark stands two columns left of the better value, and one side gets it even when the
    // values are equal.
    PrintAt(row, VisitorBetter(d, r) ? 48 : 58, 15, screen::Chr(kCheck));
  }
  // A positive spread favours the home club: -3.5 prints the visitor's name and 3.5.
  float spread = PointSpread(d);
  // A spread of 0 (also a negative zero) names the visitor; fabs prints -0 as 0.
  PrintAt(22, 24, 12, (spread > 0.0f ? home : visitor) + " by ");
  screen::SetColor(15);
  screen::PrintNumber(std::fabs(spread));
  Print(12, " POINTS");
}

}  // namespace

void RunTeamSetup() {
  // The coach, when someone reads it, watches the dialogue.
  std::unique_ptr<screen::DialogueWatcher> coach = MakeSetupCoach();
  static League league;
  LoadLeague(league);

  int visitor = 0;
  int home = 0;
  for (;;) {
    // Drawing the screen afresh also removes the check marks of a refused pair.
    LeagueScreen();
    visitor = ChooseTeam("VISITING ", 28, "Team", 12);
    home = ChooseTeam("HOME ", 27, "Team ", 11);
    PrintAt(23, 17, 11, "Are these the correct teams? (");
    Print(31, "Y/N");
    Print(11, ")");
    std::string key = screen::InputKeys(1);
    if (key != "N" && key != "n") break;
  }

  Ratings ratings;
  // The home-field question is asked while the arguments are evaluated, so it is answered before
  // MakeGameDat starts.
  const GameDat game = MakeGameDat(league, visitor, home, HomeFieldAdvantage(), &ratings);
  screen::ClearScreen();
  WriteGameDat(kGameFile, game);

  AveragesScreen(game.name1, game.name2, MakeDisplayTable(ratings));
}

}  // namespace setup
