#include "setup/game_file.h"

#include "screen/numeric.h"

namespace setup {

const char* RatingName(int) { return ""; }
bool RatingOnScale(int, float) { return true; }
const char* RatingScaleText(int) { return ""; }
GameDat ReadGameDat(const std::string& path) { screen::Fatal(path + ": not read yet"); }
std::string GameDatBytes(const GameDat&) { return {}; }
void WriteGameDat(const std::string& path, const GameDat&) { screen::Fatal(path + ": not written yet"); }
std::string ShortestNumber(float) { return "0"; }
bool WriteFileAtomically(const std::string&, const std::string&, std::string* error) {
  if (error) *error = "not written yet";
  return false;
}
bool ParseNumber(std::string_view, float*) { return false; }

ItemFile ItemFile::Read(const std::string& path, const std::string&) { return ItemFile(path, {}); }
ItemFile::ItemFile(std::string name, std::string_view) : name_(std::move(name)) {}
int ItemFile::items(int) const { return 0; }
void ItemFile::ExpectLines(int) const {}
void ItemFile::ExpectItems(int, int) const {}
float ItemFile::Number(int, int) const { return 0; }
float ItemFile::Number(int, int, float, float) const { return 0; }
float ItemFile::WholeNumber(int, int, int, int) const { return 0; }
const std::string& ItemFile::Text(int line, int item) const { return At(line, item).text; }
const std::string& ItemFile::Name(int line, int item, int) const { return At(line, item).text; }
bool ItemFile::Quoted(int, int) const { return false; }
void ItemFile::Fail(int, int, const std::string& what) const { screen::Fatal(name_ + ": " + what); }
const ItemFile::Item& ItemFile::At(int, int) const { Fail(0, 0, "no items"); }

}  // namespace setup
