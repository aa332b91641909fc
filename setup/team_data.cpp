/*
 * Decodes and checks the clubs' 128-byte records, then derives from two of them the game ratings,
 * the averages and a predicted spread. ReadLeague fills a League through ReadTeamFile,
 * DecodeTeamFile and DecodeRecord, stopping at the first fault. LookUp turns a typed league number
 * into a record number, and MakeGameDat takes two such record numbers to build the ratings that
 * MakeDisplayTable, ExpectedYards and PointSpread work from in turn. Items, records, rows and
 * teams count from 1 in the function arguments but from 0 in the arrays.
 */
#include "setup/team_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "screen/read_file.h"
#include "screen/shown_text.h"

namespace setup {

// ---------------------------------------------------------------- records

RecordBytes EncodeRecord(const TeamRecordData& record) {
  // Zero-filling covers the unused tail, bytes 75 to 127. A name shorter than three bytes is
  // padded with zeros and a longer one is cut.
  RecordBytes out{};
  for (int i = 0; i < kNameBytes; ++i) {
    out[static_cast<std::size_t>(i)] =
        i < static_cast<int>(record.name.size()) ? static_cast<std::uint8_t>(record.name[static_cast<std::size_t>(i)]) : 0;
  }
  for (int k = 0; k < kRatings; ++k) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &record.value[static_cast<std::size_t>(k)], sizeof bits);
    std::size_t at = static_cast<std::size_t>(kNameBytes + 4 * k);
    // Shifting the bit pattern fixes the byte order whatever the host's own order: 1.0f is
    // 0x3F800000 and is written 00 00 80 3F.
    for (int b = 0; b < 4; ++b) out[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(bits >> (8 * b));
  }
  return out;
}

TeamRecordData DecodeRecord(const std::uint8_t* bytes) {
  // Fix: a value at offset 3 + 4k is never 4-byte aligned; it is assembled from its bytes in
  // little-endian order and copied, not read through a cast pointer.
  TeamRecordData record;
  // The explicit length keeps zero bytes inside the name. The caller must supply at least 75
  // readable bytes, the name and eighteen values.
  record.name.assign(reinterpret_cast<const char*>(bytes), kNameBytes);
  for (int k = 0; k < kRatings; ++k) {
    const std::uint8_t* at = bytes + kNameBytes + 4 * k;
    // Each byte is widened to 32 unsigned bits before its shift; left as a promoted int, a top
    // byte of 0x80 or more would be shifted into the sign bit.
    std::uint32_t bits = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    std::memcpy(&record.value[static_cast<std::size_t>(k)], &bits, sizeof bits);
  }
  return record;
}

bool ItemUsed(TeamFile file, int k) {
  if (file == TeamFile::kOffence) return k >= 1 && k <= kRatings;
  // This list mirrors CombineRatings, which takes item 5 and items 13 to 18 from a team's own
  // offence alone. If that choice changes, this must change too, or a value would enter a rating
  // unchecked.
  return (k >= 1 && k <= 4) || (k >= 6 && k <= 12);
}

bool ValidTeamName(std::string_view name) {
  if (name.size() != kNameBytes) return false;
  for (char c : name) {
    // Taken as unsigned, a byte such as 0xC4 is 196 and fails the upper bound whether or not plain
    // char is signed.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '"' || c == ',') return false;
  }
  return true;
}

// ---------------------------------------------------------------- ratings' names and scales

namespace {

// The position is the item number less one, so the order must follow the record layout. The last
// text repeats the bounds for messages and has to be kept in step with them. Only FieldGoalRate
// has an open lower bound: 0 itself is refused there.
constexpr RatingScale kScales[kRatings] = {
    {"SackRate", 0.0f, false, 1.0f, "0 to 1"},
    {"IncompletionFactor", 0.0f, false, 1.0f, "0 to 1"},
    {"FumbleRate", 0.0f, false, 1.0f, "0 to 1"},
    {"InterceptionFactor", 0.0f, false, 1.0f, "0 to 1"},
    {"PassShare", 0.0f, false, 1.0f, "0 to 1"},
    {"RushAverage", 0.0f, false, 100.0f, "0 to 100"},
    {"DeepPassFactor", 0.0f, false, 100.0f, "0 to 100"},
    {"PenaltyRate", 0.0f, false, 1.0f, "0 to 1"},
    {"KickoffReturnAverage", 9.0f, false, 100.0f, "9 to 100"},
    {"InterceptionReturnAverage", 0.0f, false, 100.0f, "0 to 100"},
    {"PuntReturnAverage", 0.0f, false, 100.0f, "0 to 100"},
    {"PuntReturnRate", 0.0f, false, 1.0f, "0 to 1"},
    {"QbRunAverage", 0.0f, false, 100.0f, "0 to 100"},
    {"QbEscapeRate", 0.0f, false, 1.0f, "0 to 1"},
    {"PuntFactor", 0.0f, false, 100.0f, "0 to 100"},
    {"FieldGoalRate", 0.0f, true, 1.0f, "above 0 to 1"},
    {"FumbleRecoveryRate", 0.0f, false, 1.0f, "0 to 1"},
    {"PassAverage", 0.0f, false, 100.0f, "0 to 100"},
};

const RatingScale* Info(int k) { return k >= 1 && k <= kRatings ? &kScales[k - 1] : nullptr; }

// Gives ScaleOf something to refer to when the item number is outside 1 to 18, so its callers
// never get a null.
constexpr RatingScale kNoRating = {"?", 0.0f, false, 0.0f, "?"};

}  // namespace

const RatingScale& ScaleOf(int k) { return Info(k) ? *Info(k) : kNoRating; }

const char* RatingName(int k) { return Info(k) ? Info(k)->name : "?"; }

bool RatingOnScale(int k, float v) {
  const RatingScale* info = Info(k);
  if (!info || !std::isfinite(v)) return false;
  // An open bound refuses the bound itself: item 16 at 0 fails while item 1 at 0 passes. Item 9
  // starts at 9, so 8.5 fails there.
  if (info->lo_open ? !(v > info->lo) : !(v >= info->lo)) return false;
  return v <= info->hi;
}

const char* RatingScaleText(int k) { return Info(k) ? Info(k)->text : "?"; }

bool HomeFieldRating(int k) { return k == 2 || k == 6; }

// ApplyHomeField can raise items 2 and 6 above their record scale, so the top grows by the same
// factor: with 1.03, item 6 may reach about 103 in a game.
float GameRatingTop(int k) { return HomeFieldRating(k) ? ScaleOf(k).hi * kHomeField : ScaleOf(k).hi; }

bool GameRatingOnScale(int k, float v) {
  if (!HomeFieldRating(k)) return RatingOnScale(k, v);
  // The top is the record's top times the factor in the same float arithmetic ApplyHomeField
  // uses: the product is monotone, so no adjusted average of two records can pass it.
  return std::isfinite(v) && v >= Info(k)->lo && v <= GameRatingTop(k);
}

std::string GameRatingScaleText(int k) {
  if (!HomeFieldRating(k)) return RatingScaleText(k);
  // The fixed "0 to" holds because items 2 and 6 both start at 0 in kScales.
  return "0 to " + ShortestNumber(GameRatingTop(k));
}

// ---------------------------------------------------------------- league list

const std::array<LeagueClub, kClubs>& LeagueClubs() {
  // Quirk: "CINCINATT1", "PITTSBURG" and "PHILADEPHIA" are the league screen's own spellings.
  static const std::array<LeagueClub, kClubs> clubs = {{
      {11, "11-BUFFALO", 1},       {12, "12-NEW ENGLAND", 10},   {13, "13-CINCINATT1", 2},
      {14, "14-CLEVELAND", 3},     {15, "15-MIAMI", 9},          {16, "16-NEW YORK (R)", 11},
      {17, "17-PITTSBURG", 12},    {21, "21-DENVER", 4},         {22, "22-HOUSTON", 5},
      {23, "23-INDIANAPOLIS", 6},  {24, "24-KANSAS CITY", 7},    {25, "25-OAKLAND", 8},
      {26, "26-SAN DIEGO", 13},    {27, "27-SEATTLE", 14},       {31, "31-ATLANTA", 16},
      {32, "32-CHICAGO", 17},      {33, "33-DETROIT", 19},       {34, "34-NEW YORK (B)", 24},
      {35, "35-PHILADEPHIA", 25},  {36, "36-TAMPA BAY", 28},     {37, "37-WASHINGTON", 29},
      {41, "41-DALLAS", 18},       {42, "42-GREEN BAY", 20},     {43, "43-LOS ANGELES", 21},
      {44, "44-MINNESOTA", 22},    {45, "45-NEW ORLEANS", 23},   {46, "46-SAN FRANCISCO", 27},
      {47, "47-PHOENIX", 26},      {29, "29-RED ALL STAR", 15},  {49, "49-BLUE ALL STAR", 30},
  }};
  return clubs;
}

// Searches by record because the list stands in screen order, not record order. A number outside 1
// to 30 falls back to the first entry, so the reference is valid for any argument.
const LeagueClub& ClubOfRecord(int record) {
  for (const LeagueClub& c : LeagueClubs()) {
    if (c.record == record) return c;
  }
  return LeagueClubs()[0];
}

namespace {

// The record table as the program holds it: two data lines of fourteen numbers, read group by
// group and within a group place by place.
constexpr const char* kRecordLines[2] = {"1,10, 2, 3, 9,11,12, 4, 5, 6, 7, 8,13,14",
                                         "16,17,19,24,25,28,29,18,20,21,22,23,27,26"};

struct RecordTableData {
  int cell[4][7] = {};
  RecordTableData() {
    // n runs on across both lines, from 0 to 27, so n / 7 is the group and n % 7 the place. The
    // tenth number has n = 9 and lands in cell[1][2]: group 2, place 3, record 6, which is
    // Indianapolis.
    int n = 0;
    for (const char* line : kRecordLines) {
      const char* p = line;
      for (int i = 0; i < 14; ++i, ++n) {
        while (*p == ' ' || *p == ',') ++p;
        int v = 0;
        while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
        cell[n / 7][n % 7] = v;
      }
    }
  }
};

}  // namespace

int RecordTable(int group, int place) {
  static const RecordTableData table;
  // The table is built once, on the first call. Record numbers start at 1, so 0 can stand for a
  // group or place that does not exist.
  if (group < 1 || group > 4 || place < 1 || place > 7) return 0;
  return table.cell[group - 1][place - 1];
}

std::optional<Selection> LookUp(float v) {
  // The all-star numbers end in 9, outside places 1 to 7, so they are matched before the groups
  // and only when exact.
  if (v == 29.0f) return Selection{15, 21, 15};
  if (v == 49.0f) return Selection{30, 21, 46};
  static constexpr float kBase[4] = {10.0f, 20.0f, 30.0f, 40.0f};
  for (int group = 1; group <= 4; ++group) {
    float base = kBase[group - 1];
    // The range is tested before rounding: 17.1 is refused although it would round to place 7. NaN
    // fails each comparison and ends as no selection.
    if (v >= base + 1.0f && v <= base + 7.0f) {
      // Halves to even: 11.5 and 12.5 both give place 2.
      int place = static_cast<int>(std::nearbyint(v - base));
      // Groups 1 and 3 are marked from row 3 down, groups 2 and 4 from row 13; the first two
      // groups use column 15, the others column 46. For 35.5 the place is 5.5 rounded to 6, giving
      // record 28 at row 8, column 46.
      int row = (group == 1 || group == 3 ? 2 : 12) + place;
      int column = group <= 2 ? 15 : 46;
      return Selection{RecordTable(group, place), row, column};
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- ratings, table, prediction

Ratings CombineRatings(const TeamRecordData& vo, const TeamRecordData& vd, const TeamRecordData& ho,
                       const TeamRecordData& hd) {
  Ratings out;
  // Each team's first twelve items are averaged with the opponent's defence, not its own: visitor
  // offence with home defence, and the reverse.
  for (std::size_t k = 0; k < 12; ++k) {
    out.r[0][k] = (hd.value[k] + vo.value[k]) / 2.0f;
    out.r[1][k] = (vd.value[k] + ho.value[k]) / 2.0f;
  }
  // Item 5 was averaged by the loop above and is now replaced by the offence's own value, so these
  // two lines must stay after it.
  out.r[0][4] = vo.value[4];
  out.r[1][4] = ho.value[4];
  for (std::size_t k = 12; k < kRatings; ++k) {
    out.r[0][k] = vo.value[k];
    out.r[1][k] = ho.value[k];
  }
  return out;
}

void ApplyHomeField(Ratings& ratings) {
  // Item 2 lowers the completions, so the visitor's goes up and the home team's down; item 6 is
  // rushing yards and moves the other way. The factor compounds, so the ratings must pass through
  // here only once.
  ratings.r[0][1] = ratings.r[0][1] * kHomeField;
  ratings.r[1][1] = ratings.r[1][1] / kHomeField;
  ratings.r[0][5] = ratings.r[0][5] / kHomeField;
  ratings.r[1][5] = ratings.r[1][5] * kHomeField;
}

// ---------------------------------------------------------------- the league files

namespace {

std::string ValueText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
  return ShortestNumber(v);
}

std::string RecordText(const std::string& file, int record) {
  return file + " record " + std::to_string(record) + " (league number " +
         std::to_string(ClubOfRecord(record).league_number) + ")";
}

}  // namespace

// Fix: every record that can be chosen is checked before the league screen: a short file, a
// value off its scale or a bad name would otherwise reach the match as an all-zero or broken
// team (the kick physics divides by FieldGoalRate).
bool DecodeTeamFile(const std::string& file, TeamFile kind, std::string_view bytes,
                    std::array<TeamRecordData, kClubs>* records, std::string* error) {
  if (bytes.size() < static_cast<std::size_t>(kClubs * kRecordBytes)) {
    // The whole records present, plus one, give the first incomplete record: 300 bytes hold two,
    // so record 3 is named.
    const int record = static_cast<int>(bytes.size() / kRecordBytes) + 1;
    *error = RecordText(file, record) + " is missing: the file holds " + std::to_string(bytes.size()) +
             " bytes, 30 records of 128 bytes are needed";
    return false;
  }
  for (int n = 1; n <= kClubs; ++n) {
    // Records are stored as they are checked, so after a false return *records is partly
    // overwritten and must not be used.
    TeamRecordData& r = (*records)[static_cast<std::size_t>(n - 1)];
    r = DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()) + (n - 1) * kRecordBytes);
    // Names are checked in the offence file alone, since MakeGameDat takes both names from there.
    if (kind == TeamFile::kOffence && !ValidTeamName(r.name)) {
      *error = RecordText(file, n) + " name: \"" + screen::Escaped(r.name) +
               "\" is not 3 printable characters without a quote or comma";
      return false;
    }
    for (int k = 1; k <= kRatings; ++k) {
      const float v = r.value[static_cast<std::size_t>(k - 1)];
      if (ItemUsed(kind, k) && !RatingOnScale(k, v)) {
        *error = RecordText(file, n) + " item " + std::to_string(k) + " " + RatingName(k) + ": " + ValueText(v) +
                 " is off its scale " + RatingScaleText(k);
        return false;
      }
    }
  }
  return true;
}

// Fix: the files are opened read-only and never created (creating them would leave empty files
// behind and give all-zero teams).
bool ReadTeamFile(const std::string& path, TeamFile kind, std::array<TeamRecordData, kClubs>* records,
                  std::string* error) {
  std::string bytes;
  int err = 0;
  // Only the first 30 records are read: a longer file is read as far as they go.
  const std::size_t used = kClubs * kRecordBytes;
  // kTooLarge shares the good path because bytes past the cap play no part in the decoding.
  switch (const screen::FileRead read = screen::ReadRegularFile(path, used, &bytes, &err)) {
    case screen::FileRead::kOk:
    case screen::FileRead::kTooLarge: return DecodeTeamFile(path, kind, bytes, records, error);
    case screen::FileRead::kMissing:
      *error = path +
               " not found: the team-data files TMDO.DAT and TMDD.DAT must be in the current directory "
               "(the build puts them beside the programs)";
      return false;
    default: *error = path + ": " + screen::FileReadFault(read, err, used); return false;
  }
}

bool ReadLeague(const std::string& dir, League* league, std::string* error) {
  // An empty dir stays empty, which keeps the path relative; "data" becomes "data/" and "data/" is
  // left alone. The empty test comes first, as back() needs at least one character.
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  // The && stops at an offence fault, so *error describes that one and the defence file is not
  // opened.
  return ReadTeamFile(prefix + "TMDO.DAT", TeamFile::kOffence, &league->offence, error) &&
         ReadTeamFile(prefix + "TMDD.DAT", TeamFile::kDefence, &league->defence, error);
}

GameDat MakeGameDat(const League& league, int visitor, int home, bool home_field, Ratings* ratings) {
  // These are record numbers, not league numbers: Buffalo is 1, not 11. Outside 1 to 30, at()
  // throws, since 0 less one becomes a huge index.
  const TeamRecordData& vo = league.offence.at(static_cast<std::size_t>(visitor - 1));
  const TeamRecordData& ho = league.offence.at(static_cast<std::size_t>(home - 1));
  Ratings r = CombineRatings(vo, league.defence.at(static_cast<std::size_t>(visitor - 1)), ho,
                             league.defence.at(static_cast<std::size_t>(home - 1)));
  if (home_field) ApplyHomeField(r);
  GameDat game;
  game.name1 = vo.name;
  game.name2 = ho.name;
  game.code1 = static_cast<float>(visitor);
  game.code2 = static_cast<float>(home);
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < kRatings; ++k) game.rating[t][k] = r.r[t][k];
  }
  // The copy is handed out after any home-field adjustment, so it matches the ratings stored in
  // the game.
  if (ratings) *ratings = r;
  return game;
}

namespace {

struct RowInfo {
  const char* label;
  bool lower_better;
};

// The row order must match the d[] assignments in MakeDisplayTable, or labels and better-value
// marks would go to the wrong averages.
constexpr RowInfo kRows[kDisplayRows] = {
    {"%   - Passes", false},         {"%   - Completions", false},     {"YDS - Pass Averge", false},
    {"%   - Interceptions", true},   {"%   - QB Sacks", true},         {"%   - QB Escapes", false},
    {"YDS - QB Run Ave", false},     {"YDS - Rushing", false},         {"YDS - KO   Returns", false},
    {"YDS - INT  Returns", false},   {"YDS - PUNT Returns", false},    {"%   - PUNT Returns", false},
    {"%   - Fumbles", true},         {"%   - Recover Fumbles", false}, {"YDS - Punt Ave", false},
    {"%   - FG Made", false},        {"%   - Penalties", true},
};

}  // namespace

const char* DisplayLabel(int row) { return row >= 1 && row <= kDisplayRows ? kRows[row - 1].label : "?"; }
bool LowerIsBetter(int row) { return row >= 1 && row <= kDisplayRows && kRows[row - 1].lower_better; }

DisplayTable MakeDisplayTable(const Ratings& ratings) {
  DisplayTable t;
  const float e_minus_1 = std::exp(1.0f) - 1.0f;
  for (int team = 0; team < 2; ++team) {
    const float* r = ratings.r[team];
    auto R = [r](int k) { return r[k - 1]; };
    float* d = t.d[team];
    d[0] = 100.0f * R(5);
    // Items 2 and 4 both take completions away: 0.2 and 0.01 give 100 x (1 - 0.4642 - 0.0172) =
    // 51.86 percent.
    d[1] = 100.0f * (1.0f - (2.321f * R(2) + 1.72f * R(4)));
    d[2] = R(18);
    d[3] = 100.0f * R(4) * e_minus_1;
    d[4] = 100.0f * R(1);
    d[5] = 100.0f * R(14);
    d[6] = R(13);
    d[7] = R(6);
    d[8] = R(9);
    d[9] = R(10);
    d[10] = R(11);
    d[11] = 100.0f * R(12);
    d[12] = 100.0f * R(3);
    d[13] = 100.0f * R(17);
    d[14] = 1.5f * R(15);
    d[15] = 100.0f * R(16);
    d[16] = 100.0f * R(8);
  }
  return t;
}

bool VisitorBetter(const DisplayTable& table, int row) {
  // The row must be 1 to 17, as it indexes the table unchecked. Both comparisons below are strict,
  // so a tie returns false.
  float v = table.d[0][row - 1];
  float h = table.d[1][row - 1];
  return LowerIsBetter(row) ? v < h : v > h;
}

float ExpectedYards(const DisplayTable& table, int team) {
  const float* dd = table.d[team - 1];
  auto d = [dd](int r) { return dd[r - 1]; };
  // Sixty plays are split by the pass percentage: 50 gives 0.6 x 50 = 30 passes and leaves 30
  // runs.
  float p = 0.6f * d(1);
  float runs = 60.0f - p;
  // Percentages are divided out by 100 each, hence 10000 where two meet. Fumbles of 2 percent over
  // 70 chances, half of them recovered, lose 0.7 balls; at 40 yards each that takes off 28 yards.
  return (d(5) * p * d(6) / 2.0f * d(7) / 10000.0f - 4.0f) + (d(2) * p * d(3) / 100.0f + d(8) * runs) -
         d(13) * 70.0f * (100.0f - d(14)) * d(15) / 10000.0f - d(4) * p / 100.0f * d(15);
}

float PointSpread(const DisplayTable& table) {
  // Home less visitor. A small visitor lead rounds to negative zero, which equals 0, so only the
  // sign bit still tells it from a tie.
  return std::nearbyint(0.07f * (ExpectedYards(table, 2) - ExpectedYards(table, 1)));
}

}  // namespace setup
