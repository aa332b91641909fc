#include "setup/game_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/numeric.h"
#include "screen/read_file.h"
#include "screen/shown_text.h"
#include "setup/team_data.h"

namespace setup {

// ---------------------------------------------------------------- items

ItemFile ItemFile::Read(const std::string& path, const std::string& missing_message) {
  constexpr std::size_t kLimit = 1 << 20;  // the files are a few hundred bytes
  std::string bytes;
  int err = 0;
  const screen::FileRead read = screen::ReadRegularFile(path, kLimit, &bytes, &err);
  if (read == screen::FileRead::kMissing) screen::Fatal(missing_message);
  if (read != screen::FileRead::kOk) screen::Fatal(path + ": " + screen::FileReadFault(read, err, kLimit));
  return ItemFile(path, bytes);
}

ItemFile::ItemFile(std::string name, std::string_view bytes) : name_(std::move(name)) {
  // One end-of-file byte, as DOS editors leave it, ends the text.
  if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back();
    int number = static_cast<int>(lines_.size());
    std::vector<Item>& items = lines_.back();
    std::size_t i = 0;
    while (!line.empty()) {
      Item item;
      if (i < line.size() && line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
          Fail(number, static_cast<int>(items.size()) + 1, "broken quoting: no closing quote");
        }
        item.text = std::string(line.substr(i + 1, close - i - 1));
        item.quoted = true;
        i = close + 1;
        if (i < line.size() && line[i] != ',') {
          Fail(number, static_cast<int>(items.size()) + 1, "broken quoting: text after the closing quote");
        }
      } else {
        std::size_t comma = line.find(',', i);
        std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
        item.text = std::string(line.substr(i, stop - i));
        if (item.text.find('"') != std::string::npos) {
          Fail(number, static_cast<int>(items.size()) + 1, "broken quoting in " + screen::Quoted(item.text));
        }
        i = stop;
      }
      items.push_back(std::move(item));
      if (i >= line.size()) break;
      ++i;  // the comma; a comma at the end of the line leaves one empty item after it
      if (i == line.size()) {
        items.push_back(Item{});
        break;
      }
    }
  }
}

int ItemFile::items(int line) const {
  if (line < 1 || line > lines()) return 0;
  return static_cast<int>(lines_[static_cast<std::size_t>(line - 1)].size());
}

void ItemFile::ExpectLines(int n) const {
  if (lines() != n) {
    Fail(0, 0, "has " + std::to_string(lines()) + " lines, expected " + std::to_string(n));
  }
}

void ItemFile::ExpectItems(int line, int n) const {
  // items() gives 0 for a line that does not exist as well as for an empty one, so the missing
  // line is reported first.
  if (line > lines()) Fail(line, 0, "missing (the file has " + std::to_string(lines()) + " lines)");
  if (items(line) != n) {
    Fail(line, 0, "has " + std::to_string(items(line)) + " items, expected " + std::to_string(n));
  }
}

// The accessors for an item come through here, which turns 1-based positions into indexes after
// checking both. The reference points into lines_ and lasts only as long as the ItemFile.
const ItemFile::Item& ItemFile::At(int line, int item) const {
  if (line < 1 || line > lines()) Fail(line, 0, "missing (the file has " + std::to_string(lines()) + " lines)");
  if (item < 1 || item > items(line)) {
    Fail(line, item, "missing (the line has " + std::to_string(items(line)) + " items)");
  }
  return lines_[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(item - 1)];
}

float ItemFile::Number(int line, int item) const {
  const Item& it = At(line, item);
  if (it.quoted) Fail(line, item, screen::Quoted(it.text) + " is a quoted text, not a number");
  if (it.text.empty()) Fail(line, item, "empty, expected a number");
  float v = 0.0f;
  if (!ParseNumber(it.text, &v)) Fail(line, item, screen::Quoted(it.text) + " is not a number a float can hold");
  return v;
}

// Fix: a number out of its range is shown cut: well formed, it may still be very long
// ("0.000...1"), and the refusal stays one short line.
float ItemFile::Number(int line, int item, float lo, float hi) const {
  float v = Number(line, item);
  if (!(v >= lo && v <= hi)) {
    Fail(line, item, screen::Shortened(At(line, item).text) + " is outside " + ShortestNumber(lo) + " to " + ShortestNumber(hi));
  }
  return v;
}

float ItemFile::WholeNumber(int line, int item, int lo, int hi) const {
  float v = Number(line, item);
  if (!(v >= static_cast<float>(lo) && v <= static_cast<float>(hi)) || std::floor(v) != v) {
    Fail(line, item,
         screen::Shortened(At(line, item).text) + " is not a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi));
  }
  return v;
}

const std::string& ItemFile::Text(int line, int item) const { return At(line, item).text; }

const std::string& ItemFile::Name(int line, int item, int length) const {
  const std::string& text = At(line, item).text;
  bool ok = static_cast<int>(text.size()) == length;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '"') ok = false;
  }
  if (!ok) {
    Fail(line, item, screen::Quoted(text) + " is not a name of " + std::to_string(length) + " printable characters");
  }
  return text;
}

bool ItemFile::Quoted(int line, int item) const { return At(line, item).quoted; }

void ItemFile::Fail(int line, int item, const std::string& what) const {
  std::string where = name_;
  if (line > 0) where += " line " + std::to_string(line);
  if (item > 0) where += " item " + std::to_string(item);
  screen::Fatal(where + ": " + what);
}

// ---------------------------------------------------------------- GAME.DAT

namespace {

GameDat GameDatFrom(const ItemFile& f) {
  // Fix: the items must stand on their lines; a reader taking items across lines would turn
  // a damaged file into shifted ratings.
  f.ExpectLines(1 + kRatings);
  f.ExpectItems(1, 5);
  GameDat game;
  f.Number(1, 1);
  // Fix: a name is held to the writer's rule (no comma either), so the reader takes exactly the
  // files teamsetup can write.
  auto name = [&f](int item) {
    const std::string& text = f.Text(1, item);
    if (!ValidTeamName(text)) {
      f.Fail(1, item, screen::Quoted(text) + " is not a name of 3 printable characters without a quote or comma");
    }
    return text;
  };
  game.name1 = name(2);
  game.code1 = f.WholeNumber(1, 3, 1, kClubs);
  game.name2 = name(4);
  game.code2 = f.WholeNumber(1, 5, 1, kClubs);
  for (int k = 1; k <= kRatings; ++k) {
    f.ExpectItems(k + 1, 2);
    for (int team = 1; team <= 2; ++team) {
      float v = f.Number(k + 1, team);
      // Fix: the scales of IncompletionFactor and RushAverage hold the home-field adjustment,
      // in the writer as here, so a league the loader accepts always gives a file.
      if (!GameRatingOnScale(k, v)) {
        f.Fail(k + 1, team,
               std::string(RatingName(k)) + " " + screen::Shortened(f.Text(k + 1, team)) + " is off its scale " +
                   GameRatingScaleText(k));
      }
      game.rating[team - 1][k - 1] = v;
    }
  }
  return game;
}

}  // namespace

GameDat ReadGameDat(const std::string& path) {
  return GameDatFrom(ItemFile::Read(path, path + " not found: run teamsetup first"));
}

GameDat ParseGameDat(const std::string& name, std::string_view bytes) { return GameDatFrom(ItemFile(name, bytes)); }

std::string GameDatBytes(const GameDat& game) {
  // Names go between the quotes without any escaping, so they must have been checked before, as
  // WriteGameDat does.
  std::string out = "0,\"" + game.name1 + "\"," + ShortestNumber(game.code1) + ",\"" + game.name2 + "\"," +
                    ShortestNumber(game.code2) + "\r\n";
  for (int k = 0; k < kRatings; ++k) {
    out += ShortestNumber(game.rating[0][k]) + "," + ShortestNumber(game.rating[1][k]) + "\r\n";
  }
  return out;
}

void WriteGameDat(const std::string& path, const GameDat& game) {
  // Fix: never write a file the reader would refuse (the match would stop on it later), and
  // write through a temporary file renamed over the old one, every step checked: a failed
  // write leaves the old GAME.DAT as it was and no temporary file behind.
  const std::string* names[2] = {&game.name1, &game.name2};
  const float codes[2] = {game.code1, game.code2};
  for (int t = 0; t < 2; ++t) {
    if (!ValidTeamName(*names[t])) {
      screen::Fatal(path + ": not written: team " + std::to_string(t + 1) + " name \"" + screen::Escaped(*names[t]) +
                    "\" is not 3 printable characters without a quote or comma");
    }
    if (!(codes[t] >= 1.0f && codes[t] <= static_cast<float>(kClubs)) || std::floor(codes[t]) != codes[t]) {
      screen::Fatal(path + ": not written: team " + std::to_string(t + 1) + " record " + ShortestNumber(codes[t]) +
                    " is not a whole number from 1 to 30");
    }
    for (int k = 1; k <= kRatings; ++k) {
      float v = game.rating[t][k - 1];
      if (!GameRatingOnScale(k, v)) {
        screen::Fatal(path + ": not written: team " + std::to_string(t + 1) + " " + RatingName(k) + " " +
                      (std::isfinite(v) ? ShortestNumber(v) : std::string(std::isnan(v) ? "NaN" : "infinite")) +
                      " is off its scale " + GameRatingScaleText(k));
      }
    }
  }
  std::string error;
  if (!WriteFileAtomically(path, GameDatBytes(game), &error)) screen::Fatal(error);
}

}  // namespace setup
