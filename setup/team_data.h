// The league: the team-data records of TMDO.DAT (offence) and TMDD.DAT (defence), the league
// list with its numbers, and the arithmetic that turns two clubs' records into the game
// ratings, the averages table and the prediction. Nothing here touches the screen, so the
// build-time converter and the tools link it too.
//
// A record is 128 bytes: 3 name bytes, 18 little-endian IEEE single-precision values at
// offset 3 + 4 * (k - 1), 53 unused bytes (written as zeros).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "setup/game_file.h"

namespace setup {

inline constexpr int kRecordBytes = 128;
inline constexpr int kClubs = 30;
inline constexpr int kNameBytes = 3;
inline constexpr int kUnusedOffset = kNameBytes + 4 * kRatings;  // 75

struct TeamRecordData {
  std::string name = std::string(3, '\0');  // always kNameBytes bytes
  std::array<float, kRatings> value{};     // value[k - 1]
};

using RecordBytes = std::array<std::uint8_t, kRecordBytes>;

RecordBytes EncodeRecord(const TeamRecordData& record);
// Decodes by copying bytes and assembling little-endian words: no alignment is assumed.
TeamRecordData DecodeRecord(const std::uint8_t* bytes);

// Which file a record comes from: the offence file uses all 18 items, the defence file only
// 1..4 and 6..12 (the others are written as 0 and never read into a rating).
enum class TeamFile { kOffence, kDefence };
bool ItemUsed(TeamFile file, int k);

// A club's name is 3 printable bytes without a double quote or comma (it is written between
// quotes into GAME.DAT and the saved game).
bool ValidTeamName(std::string_view name);

// ---------------------------------------------------------------- the league list

struct LeagueClub {
  int league_number;  // 11..17, 21..27, 29, 31..37, 41..47, 49
  const char* text;   // as the league screen shows it: "11-BUFFALO"
  int record;         // 1..30
};
// The thirty clubs in league-screen order (groups 1..4 by place, then 29 and 49).
const std::array<LeagueClub, kClubs>& LeagueClubs();
// The club whose record is n (1..30).
const LeagueClub& ClubOfRecord(int record);

// RecordTable(group, place), built from its two data lines; group 1..4, place 1..7.
int RecordTable(int group, int place);

// A typed value looked up: the record and where its mark goes on the league screen.
struct Selection {
  int record;
  int mark_row;
  int mark_column;
};
// Inside 11..17, 21..27, 31..37, 41..47 the place is rounded half-even (11.5 and 12.5 both give
// place 2); 29 and 49 only exactly. Anything else is not a league number.
std::optional<Selection> LookUp(float value);

// ---------------------------------------------------------------- ratings and averages

// The game ratings of the visitor (team 1) and the home team (team 2) from their offence and
// defence records, with the home-field adjustment when asked for. rating[t - 1][k - 1].
struct Ratings {
  float r[2][kRatings] = {};
};
Ratings CombineRatings(const TeamRecordData& visitor_offence, const TeamRecordData& visitor_defence,
                       const TeamRecordData& home_offence, const TeamRecordData& home_defence);
void ApplyHomeField(Ratings& ratings);

// ---------------------------------------------------------------- the league files

// The thirty records of both team-data files.
struct League {
  std::array<TeamRecordData, kClubs> offence;  // [record - 1]
  std::array<TeamRecordData, kClubs> defence;
};

// The 30 records of a team-data file's bytes with the checks made before the league screen:
// every record present, the offence file's names valid, every used item on its scale. False
// with *error, one line naming the file (as `file` gives it), the record and its league
// number, the item and what is wrong.
bool DecodeTeamFile(const std::string& file, TeamFile kind, std::string_view bytes,
                    std::array<TeamRecordData, kClubs>* records, std::string* error);
// Reads the file at path (a regular file, opened without blocking) and decodes it so.
bool ReadTeamFile(const std::string& path, TeamFile kind, std::array<TeamRecordData, kClubs>* records,
                  std::string* error);
// Reads and checks both files in dir ("" for the current directory).
bool ReadLeague(const std::string& dir, League* league, std::string* error);

// GAME.DAT for the visitor's and the home club's records (1..30) as teamsetup writes it, with
// the home-field adjustment when asked for; the game ratings also in *ratings when given.
GameDat MakeGameDat(const League& league, int visitor, int home, bool home_field, Ratings* ratings = nullptr);

inline constexpr int kDisplayRows = 17;
// Averages-screen label of row r (1..17), and whether a lower value is the better one.
const char* DisplayLabel(int row);
bool LowerIsBetter(int row);
// d(t, r) for t = 1, 2 and r = 1..17: d[t - 1][r - 1].
struct DisplayTable {
  float d[2][kDisplayRows] = {};
};
DisplayTable MakeDisplayTable(const Ratings& ratings);
// True when the visitor's value of row r is the better one; equal values go to the home team.
bool VisitorBetter(const DisplayTable& table, int row);

float ExpectedYards(const DisplayTable& table, int team);
// 0.07 x (ExpectedYards(2) - ExpectedYards(1)), rounded half-even; > 0 favours the home team.
float PointSpread(const DisplayTable& table);

}  // namespace setup
