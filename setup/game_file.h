// GAME.DAT, the match set-up file teamsetup writes and game reads, and the pieces both use for
// comma-separated text files (also the saved game): a strict item reader, the shortest number
// text, and a write that never leaves a half-written file.
//
// GAME.DAT holds 19 lines, each ending CR LF, nothing after the last one:
//   0,"VIS",<visitor record>,"HOM",<home record>
//   <TeamRating(1, k)>,<TeamRating(2, k)>        for k = 1..18
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr int kRatings = 18;

// The two teams of the coming match: team 1 the visitor, team 2 the home team.
struct GameDat {
  std::string name1, name2;  // 3 printable characters each
  float code1 = 0, code2 = 0;  // record numbers 1..30
  float rating[2][kRatings] = {};  // rating[team - 1][k - 1]
};

// The scale of rating k (1..18) in a team-data record: from lo (above it when lo_open) to hi.
struct RatingScale {
  const char* name;  // "SackRate" ... "PassAverage"
  float lo;
  bool lo_open;
  float hi;
  const char* text;  // "0 to 1", "above 0 to 1", "0 to 100", "9 to 100"
};
const RatingScale& ScaleOf(int k);
// Name of rating k (1..18): "SackRate" ... "PassAverage".
const char* RatingName(int k);
// Whether v is on the scale of rating k in a team-data record: rates and factors 0..1
// (FieldGoalRate above 0: the kick physics divides by it), yards 0..100 (KickoffReturnAverage at
// least 9: the match takes 9 off it). Non-finite values are never on the scale.
bool RatingOnScale(int k, float v);
// "0 to 1", "above 0 to 1", "0 to 100", "9 to 100".
const char* RatingScaleText(int k);
// The factor of the home-field adjustment (IncompletionFactor and RushAverage).
inline constexpr float kHomeField = 1.03f;
// IncompletionFactor and RushAverage, the two ratings the home-field answer scales.
bool HomeFieldRating(int k);
// The top of rating k's scale in GAME.DAT: the record's, or kHomeField times it for the two.
float GameRatingTop(int k);
// The scale of rating k in GAME.DAT: the record's scale, except that IncompletionFactor and
// RushAverage reach kHomeField times the top of theirs, so every pair of records the loader
// accepts gives a file, with or without the home-field adjustment.
bool GameRatingOnScale(int k, float v);
// As RatingScaleText, with "0 to 1.03" and "0 to 103" for the two adjusted ratings.
std::string GameRatingScaleText(int k);

// Reads GAME.DAT strictly: any fault is one fatal line naming the file, the line and what is
// wrong ("GAME.DAT not found: run teamsetup first" when it is missing).
GameDat ReadGameDat(const std::string& path);
// The same reading of bytes already in memory; name stands for the file in the messages.
GameDat ParseGameDat(const std::string& name, std::string_view bytes);
// The exact bytes of the file.
std::string GameDatBytes(const GameDat& game);
// Writes the file through WriteFileAtomically; a failure is one fatal line and leaves any old
// file as it was. Refuses (fatal) a name or rating the reader would refuse.
void WriteGameDat(const std::string& path, const GameDat& game);

// The shortest decimal text that reads back to the same float, in fixed notation, with a 0
// before the point and "0" for negative zero: 0.07f -> "0.07", 27.7f -> "27.7", 1e-7f ->
// "0.0000001". Most values need at most seven significant digits; a few need eight or nine.
std::string ShortestNumber(float value);

// The C library's way to the same texts and values as <charconv>'s floats, which ShortestNumber
// and ParseNumber use where the standard library lacks them (the browser build). Tests compare.
namespace number_text {
enum class Parsed { Ok, OutOfRange, Invalid };
// Fixed notation of the shortest digits that read back to value (finite, not zero).
std::string ShortestFixed(float value);
// What std::to_chars(value) writes: the shorter of fixed and scientific (fixed on a tie).
std::string ShortestGeneral(float value);
// The whole text as a number (no sign; general notation), correctly rounded.
Parsed ParseFloat(std::string_view body, float* value);
Parsed ParseDouble(std::string_view body, double* value);
}  // namespace number_text

// The temporary a write of the file name goes through is this prefix and six random
// characters, in the same directory: hidden, and a name no player gives a copy of their own
// (GAM17.STS.backup), so a clean-up of leftovers removes only what a killed write left.
inline std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }
// path with its file name made a temporary's: TemporaryPrefix and XXXXXX for mkstemp.
std::string TemporaryPathFor(const std::string& path);

// Writes bytes to a temporary file in the same directory (write, flush, fsync, close, each
// checked) and renames it over path. On failure the temporary file is removed, any old file at
// path is untouched, false is returned and *error holds one line naming the file and the cause.
// durable false (a throw-away run) skips the two syncs to disk; the rest is the same.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                         bool durable = true);

// For the tools and tests: the bytes of the file at path ("" when it cannot be read), and the
// directory of the built programs and league files: FIELDCALL_BIN when set, else bin/ beside
// the folder of the running executable (build/tests/x and build/bin/x give build/bin), "" when
// that is unknown.
std::string ReadBytes(const std::string& path);
std::string ProgramsDir();

// Parses a number item: optional sign, digits with or without a point and with or without a
// leading 0, an optional exponent (E or e, optional sign, digits). False for anything else
// (blanks, hex, inf, nan) and for a value too large for a float; a value too small becomes 0.
bool ParseNumber(std::string_view text, float* value);

// A comma-separated text file split into lines of items. Lines end with LF or CR LF (a last
// line without one is accepted; one trailing end-of-file byte 0x1A is ignored). Items are
// separated by commas; an item in double quotes has them stripped and may hold commas; a
// quote anywhere else, or text after a closing quote, is broken quoting and refused when the
// file is split. Every accessor refuses a fault with one fatal line naming the file, the line
// and the item: "GAM17.STS line 4 item 2: \"x\" is not a number".
class ItemFile {
 public:
  // Reads the file. A file that does not exist is fatal with missing_message (e.g. "GAME.DAT
  // not found: run teamsetup first"); any other read failure is fatal naming the file.
  static ItemFile Read(const std::string& path, const std::string& missing_message);
  // Splits bytes already in memory; name is used in the messages.
  ItemFile(std::string name, std::string_view bytes);

  const std::string& name() const { return name_; }
  int lines() const { return static_cast<int>(lines_.size()); }
  // Number of items on line (1-based).
  int items(int line) const;

  // Fatal unless the file has exactly n lines / line has exactly n items.
  void ExpectLines(int n) const;
  void ExpectItems(int line, int n) const;

  // An unquoted number item (any form ParseNumber takes).
  float Number(int line, int item) const;
  // A number item in lo..hi (both included).
  float Number(int line, int item, float lo, float hi) const;
  // A number item that is a whole number in lo..hi.
  float WholeNumber(int line, int item, int lo, int hi) const;
  // A text item (quotes stripped), any contents.
  const std::string& Text(int line, int item) const;
  // A text item of exactly length printable characters (0x20..0x7E, no double quote).
  const std::string& Name(int line, int item, int length) const;
  // Whether the item was written in quotes.
  bool Quoted(int line, int item) const;

  // Ends the program: "<file> line L item I: what" (item 0 leaves the item out).
  [[noreturn]] void Fail(int line, int item, const std::string& what) const;

 private:
  struct Item {
    std::string text;
    bool quoted = false;
  };
  const Item& At(int line, int item) const;

  std::string name_;
  std::vector<std::vector<Item>> lines_;
};

}  // namespace setup
