/*
 * Follows the setup dialogue and sends the coach advice that fits the question on show. Printed
 * recognises a question by its exact text and keeps it in asking_ and side_, KeysAwaited turns
 * that state into advice when the program waits for keys, and KeyRead collects the typed number in
 * line_ so that a refusal can quote it.
 */
#include "setup/setup_coach.h"

#include <string>

namespace setup {
namespace {

class SetupCoach final : public screen::DialogueWatcher {
 public:
  // The watch lasts as long as the object; copying is forbidden because a copy's destructor would
  // end the watch of the original.
  SetupCoach() { screen::WatchDialogue(this); }
  ~SetupCoach() override { screen::WatchDialogue(nullptr); }
  SetupCoach(const SetupCoach&) = delete;
  SetupCoach& operator=(const SetupCoach&) = delete;

  void Printed(int, int, int, std::string_view text) override {
    if (text == "VISITING " || text == "HOME ") {
      side_ = text == "VISITING " ? "visiting" : "home";
      asking_ = Asking::Club;
    } else if (text == "INCORRECT NUMBER") {
      std::string typed = line_.empty() ? "Nothing" : VisibleKeys(line_);
      screen::CoachSays(typed + " is not a club on the list: type one of the numbers shown (11 to 17, 21 to 27, "
                        "31 to 37, 41 to 47, 29 or 49), then Enter.");
    } else if (text == "Are these the correct teams? (") {
      asking_ = Asking::Correct;
    } else if (text == "Is There a Home-Field Advantage? (") {
      asking_ = Asking::HomeField;
    }
  }

  void KeysAwaited(int) override {
    // The typed number is dropped only here, so a refusal printed before the next wait can still
    // quote it.
    line_.clear();
    switch (asking_) {
      case Asking::Club:
        screen::CoachAsks("Choose the " + side_ + " club: type its number from the list, then Enter (for example " +
                              (side_ == "home" ? "31 for Atlanta)." : "11 for Buffalo)."),
                          "0123456789\r\b");
        break;
      case Asking::Correct:
        screen::CoachAsks("Are these the clubs you want? N chooses both again; any other key goes on.", "YN");
        break;
      case Asking::HomeField:
        screen::CoachAsks("Home-field advantage: Y gives the home club its edge, N plays on neutral ground.", "YN");
        break;
      case Asking::None:
        break;
    }
  }

  void KeyRead(char c) override {
    if (asking_ != Asking::Club) return;
    if (c == '\b') {
      if (!line_.empty()) line_.pop_back();
    } else if (c != '\r') {
      line_ += c;
    }
  }

 private:
  enum class Asking { None, Club, Correct, HomeField };
  Asking asking_ = Asking::None;
  std::string side_;
  std::string line_;  // the number line typed so far
};

}  // namespace

std::string VisibleKeys(std::string keys) {
  for (char& c : keys) {
    // Enter is tested first: its code 13 is below 32 and would otherwise become a '?'.
    if (c == '\r') c = ' ';
    else if (c < 32 || c > 126) c = '?';
  }
  return keys;
}

std::unique_ptr<screen::DialogueWatcher> MakeSetupCoach() {
  if (!screen::CoachWanted()) return nullptr;
  return std::make_unique<SetupCoach>();
}

}  // namespace setup
