/*
 * Follows a match from outside and puts it into words: who must answer which question, what a key
 * did, how a play came out. As the watcher of the dialogue it recognises a question by its printed
 * prompt (pending_), takes it as the current one when keys are awaited (asked_) and gathers the
 * keys read (typed_). For a play, Snap copies the figures beforehand, Result copies the outcome
 * and End joins both with the state of the match by then, so the three must come in that order.
 * AtBoundary drops an open question between steps and reports what happened there. The match is
 * read and not changed.
 */
#include "match/driver/coach.h"

#include <cmath>
#include <cstdio>

#include "match/driver/kicking.h"
#include "match/driver/play_calls.h"
#include "match/state/geometry.h"
#include "screen/key_feed.h"
#include "screen/services.h"
#include "setup/setup_coach.h"

namespace match {
namespace {

using Ask = Coach::Ask;

constexpr const char* kDigits = "0123456789";

std::string Whole(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// The sign is dropped, so the caller must say gain or loss itself. The singular follows the
// rounded number: -1.2 gives "1 yard", 0.4 gives "0 yards".
std::string Yards(float v) {
  const long long n = std::lround(std::fabs(v));
  return std::to_string(n) + (n == 1 ? " yard" : " yards");
}

// The suffixes hold up to 20, which is plenty for downs and for the four periods PeriodName passes
// in; 21 would come out as "21th".
std::string Ordinal(float n) {
  const int k = static_cast<int>(std::lround(n));
  const char* suffix = k == 1 ? "st" : k == 2 ? "nd" : k == 3 ? "rd" : "th";
  return std::to_string(k) + suffix;
}

std::string PeriodName(float quarter) {
  return quarter > 4 ? "overtime" : Ordinal(quarter) + " period";
}

// "14:55" from minutes on the clock.
std::string ClockText(float minutes) {
  // Rounding to whole seconds before the split keeps 60 from showing: 0.999 minutes becomes 60
  // seconds and then 1:00. A negative time shows as 0:00. The ClockText declared in clock.h has
  // the same signature but pads to five characters; with that header included here, calls would be
  // ambiguous.
  long long seconds = std::lround(std::max(0.0f, minutes) * 60.0f);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

bool IsComputer(const MatchState& m, float team) {
  return (team == 1 ? m.Team1Computer : m.Team2Computer) == 1;
}

bool TwoPeople(const MatchState& m) { return m.Team1Computer == 0 && m.Team2Computer == 0; }

// Two people at one keyboard: a call typed must stay hidden from the other. (On two machines
// the other's keys never show here: his question is shown as his to wait for.)
bool OneKeyboardForTwo(const MatchState& m) { return TwoPeople(m) && !screen::OnTwoMachines(); }

// Whatever is not 1 counts as team 2, so TeamName gets a valid number even while no team is set.
// The result refers to the match's own string.
const std::string& Name(const MatchState& m, float team) { return m.TeamName(team == 1 ? 1 : 2); }

// "BUF (visitor, you)".
std::string Who(const MatchState& m, float team) {
  std::string side = team == 1 ? "visitor" : "home";
  std::string player = IsComputer(m, team) ? "computer" : TwoPeople(m) ? "person" : "you";
  return Name(m, team) + " (" + side + ", " + player + ")";
}

// The codes of a call for the panel: code and name, two to a line.
std::vector<screen::AsideLine> CodeLines(const MatchState& m, bool defence) {
  // The range is only the span to search; the Accepted functions decide which codes are listed.
  // The offence's search starts at 21, so its 20, the computer's call, is added at the end, while
  // the defence's search reaches 20 by itself.
  std::vector<int> codes;
  for (int c = defence ? 10 : 21; c <= (defence ? 20 : 60); ++c) {
    const float f = static_cast<float>(c);
    if (defence ? AcceptedDefenseCode(f) : AcceptedOffenseCode(f)) codes.push_back(c);
  }
  if (!defence) codes.push_back(20);
  std::vector<screen::AsideLine> lines;
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    screen::AsideLine line;
    for (std::size_t j = i; j < i + 2 && j < codes.size(); ++j) {
      const int c = codes[j];
      std::string name = c == 20 ? "computer" : defence ? m.DefensePlayName(c)
                                              : m.OffensePlayName(static_cast<int>(OffenseNameIndexOf(static_cast<float>(c))));
      // Fixes the first name at 10 characters, padding a short one and cutting a long one, so the
      // second code of each line starts in the same column. An odd number of codes leaves the last
      // line with one.
      if (j == i) name.resize(10, ' ');
      line.push_back({15, std::to_string(c) + " "});
      line.push_back({11, name});
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string SpotName(const MatchState& m, float x) {
  // Team 1 defends the goal line at x 119, team 2 the one at x 519.
  const long long from1 = std::lround((x - kLeftGoalLine) / kPixelsPerYard);
  // from1 counts yards from team 1's goal line, at 4 pixels a yard. x 199 gives 20, team 1's 20; x
  // 439 gives 80, which is named as team 2's 20; x 319 gives 50. A ball in an end zone is named by
  // its goal line.
  if (from1 == 50) return "midfield";
  if (from1 <= 0) return "the " + Name(m, 1) + " goal line";
  if (from1 >= 100) return "the " + Name(m, 2) + " goal line";
  return from1 < 50 ? "the " + Name(m, 1) + " " + std::to_string(from1)
                    : "the " + Name(m, 2) + " " + std::to_string(100 - from1);
}

std::unique_ptr<Coach> MakeCoach(const MatchState& m) {
  // Without a wanted coach there is no object at all, so the caller must be ready for a null
  // pointer.
  if (!screen::CoachWanted()) return nullptr;
  return std::make_unique<Coach>(m);
}

Coach::Coach(const MatchState& m) : m_(m) { screen::WatchDialogue(this); }

// The constructor handed out a pointer to this object; it must be withdrawn here, or the screen
// services would be left with one to a destroyed coach.
Coach::~Coach() { screen::WatchDialogue(nullptr); }

// Prompts are compared character by character, blanks included, and for some the place counts too.
// If a prompt is reworded where it is printed, its question is no longer recognised until the text
// here is changed with it. Only pending_ is set: the question is put when the match waits for
// keys.
void Coach::Printed(int row, int column, int, std::string_view text) {
  // Each question of the match is known by the prompt it prints.
  if (row == 7 && column == 28 && text == " DEF:10-20  ") pending_ = Ask::DefenceCode;
  else if (row == 7 && column == 42 && text == " OFF:20-60  ") pending_ = Ask::OffenceCode;
  else if (text == "4TH DOWN!") pending_ = Ask::FourthDown;
  else if (row == 2 && text == "TIME OUTS") pending_ = Ask::TimeOutMenu;
  else if (text == "TIME OFF 0-9") pending_ = Ask::TimeOff;
  else if (text == ")ccept  ") pending_ = Ask::Penalty;
  else if (text == "HIT ANY KEY TO CONTINUE") pending_ = Ask::Statistics;
  else if (text == "CHOOSE METHOD OF PLAY") pending_ = Ask::Method;
  else if (text == "Restart previous game (") pending_ = Ask::Restart;
  else if (text == "Visiting team call Coin Toss") pending_ = Ask::CoinCall;
  else if (text == "Which team kicks off (") pending_ = Ask::KickChoice;
  else if (text == " SAVE FAILED") screen::CoachSays("The game could not be saved: the message under the picture says why.");
  else if (text == " 2 Minutes ") {
    screen::CoachSays("Two-minute warning: the clock stops" +
                      std::string(m_.QuickMode == 1 ? "; the quick clock (F10) is on." : "."));
  }
}

// Clearing the screen does not end a question: pending_ stays until another prompt or a step
// boundary replaces it.
void Coach::Cleared() {}

void Coach::KeysAwaited(int) {
  // The same code question asked again at once: the code typed was refused.
  if (pending_ == asked_ && typed_.size() >= 1) Refused();
  asked_ = pending_;
  typed_.clear();
  TellWhoAnswers();
  AskNow();
}

void Coach::TellWhoAnswers() {
  const MatchState& m = m_;
  using K = screen::Question::Kind;
  const int possession = static_cast<int>(m.Possession), defence = static_cast<int>(m.Defense);
  auto ask = [&m](K kind, int side, bool next_calls = false) {
    screen::Asking(kind, side, next_calls, Name(m, 1), Name(m, 2));
  };
  switch (asked_) {
    case Ask::DefenceCode: ask(K::DefenceCall, defence, !IsComputer(m, m.Possession)); break;
    case Ask::OffenceCode: ask(K::OffenceCall, possession); break;
    case Ask::FourthDown: ask(K::FourthDown, possession); break;
    case Ask::TimeOutMenu:
    case Ask::TimeOff: ask(K::TimeOut, 0); break;
    // The side that was fouled decides: the offence after a defensive foul, otherwise the defence.
    // AskNow works out the same side as 3 - charged, so the two must agree.
    case Ask::Penalty: ask(K::Penalty, m.DefensePenalty == 1 ? possession : defence); break;
    case Ask::CoinCall: ask(K::CoinToss, 1); break;
    case Ask::KickChoice: ask(K::KickOff, 1); break;
    case Ask::Statistics: ask(K::GoOn, 0); break;
    // The method of play and the restart come before the clubs are the match's.
    default: break;
  }
}

void Coach::Refused() {
  const std::string shown = setup::VisibleKeys(typed_);
  switch (asked_) {
    case Ask::DefenceCode:
      // With two people the refused code is not quoted, on one machine or on two, since it would
      // give the other side a hint of the call.
      screen::CoachSays((TwoPeople(m_) ? std::string("That code") : shown) +
                        " is not a defence: type 10 to 19, or 20 for the computer's call.");
      break;
    case Ask::OffenceCode:
      screen::CoachSays((TwoPeople(m_) ? std::string("That code") : shown) +
                        " is not a play: 21-38, 42-45, 52-55, 60, or 20 for the computer's call.");
      break;
    case Ask::FourthDown:
      screen::CoachSays("\"" + shown + "\" is not on the 4th-down menu: P, C, F or G.");
      break;
    case Ask::Penalty:
      screen::CoachSays("\"" + shown + "\" does not decide the foul: A accepts, R refuses.");
      break;
    default:
      break;
  }
}

void Coach::AskNow() {
  const MatchState& m = m_;
  const std::string f11 = " F11 lists the codes.";
  std::string typed;
  // The underscore marks where the next key goes. After the key 2 the line ends in "Typed: 2_", or
  // in "Typed: *_" when two people share the keyboard and the digit must stay hidden.
  if (!typed_.empty()) {
    typed = " Typed: " + (OneKeyboardForTwo(m) ? std::string(typed_.size(), '*') : setup::VisibleKeys(typed_)) + "_";
  }
  switch (asked_) {
    case Ask::DefenceCode:
      screen::CoachAsks(Who(m, m.Defense) + " is on defence and calls first: type two digits, 10 to 19 "
                        "(20: the computer calls)." + f11 + typed,
                        kDigits, CodeLines(m, true));
      break;
    case Ask::OffenceCode:
      screen::CoachAsks(Who(m, m.Possession) + " has the ball: type the play's two digits, 21 to 60 "
                        "(20: the computer calls)." + f11 + typed,
                        kDigits, CodeLines(m, false));
      break;
    case Ask::FourthDown:
      screen::CoachAsks(Who(m, m.Possession) + ", 4th down at " + SpotName(m, m.BallX) +
                        ": P punt, C corner punt, F field goal try (" + Whole(17 + m.YardsToGoal) +
                        " yards), G go for it (the defence calls again).",
                        "PCFG");
      break;
    case Ask::TimeOutMenu:
      screen::CoachAsks("Time-out: H " + Name(m, 2) + " or V " + Name(m, 1) +
                        " takes one (" + Whole(m.TimeOuts2) + " and " + Whole(m.TimeOuts1) +
                        " left), R the referee stops the clock, A automatic (the rules decide).",
                        "HVRA");
      break;
    case Ask::TimeOff:
      screen::CoachAsks("TIME OFF 0-9: one digit; the clock runs that many times 2 seconds (0: none).", kDigits);
      break;
    case Ask::Penalty: {
      const float charged = m.DefensePenalty == 1 ? m.Defense : m.Possession;
      screen::CoachAsks("Foul on " + Name(m, charged) + ": " + Who(m, 3 - charged) +
                        " decides: A accepts the penalty, R refuses it (the play stands).",
                        "AR");
      break;
    }
    case Ask::Statistics:
      // PeriodEnd raises Quarter before it shows the statistics, so the period they cover is one
      // less: after the 2nd period Quarter is already 3.
      screen::CoachWaitsForKey("The statistics after the " + PeriodName(m.Quarter - 1) + ": press any key to go on.");
      break;
    case Ask::Method:
      // On two machines each club's player is at his own screen: P is both of them.
      screen::CoachAsks(screen::OnTwoMachines()
                            ? "Who plays? P you and your friend, each his own club; C the computer plays both; H only "
                              "the home club's player plays (the computer the visitor), V only the visitor's."
                            : "Who plays? C computer against computer, H you play the home club, V you play "
                              "the visitor, P two people at this keyboard.",
                        "CHVP");
      break;
    case Ask::Restart:
      screen::CoachAsks("Y continues the game saved in GAM17.STS; N (any other key) starts a new match.", "YN");
      break;
    case Ask::CoinCall:
      screen::CoachAsks("Coin toss: the visitor calls H heads or T tails (any key goes on; the call is "
                        "not compared with the coin).",
                        "HT");
      break;
    case Ask::KickChoice:
      screen::CoachAsks("The coin shows " + m.CoinResult + ". The toss is not judged, so you choose who "
                        "kicks off: V (capital) the visitor, H (any other key) the home club.",
                        "VH");
      break;
    case Ask::None:
      screen::CoachAsks("", "");
      break;
  }
}

void Coach::KeyRead(char c) {
  typed_ += c;
  // A call takes two digits, so the question is put again after the first to show what was typed;
  // the second completes the code and needs no new text. The other questions take one key, and two
  // of them get an answer in words below.
  if (asked_ == Ask::DefenceCode || asked_ == Ask::OffenceCode) {
    if (typed_.size() == 1) AskNow();
    return;
  }
  if (asked_ == Ask::CoinCall) {
    screen::CoachSays("The visitor called " + std::string(c == 'T' || c == 't' ? "tails" : c == 'H' || c == 'h' ? "heads" : "\"" + setup::VisibleKeys(std::string(1, c)) + "\"") + ".");
  } else if (asked_ == Ask::KickChoice) {
    screen::CoachSays(c == 'V' ? "The visitor kicks off; the home club receives."
                               : "The home club kicks off; the visitor receives.");
  }
}

// The messages read the match after the key has done its work: for F1, IsComputer already gives
// the new player, and for F10, QuickMode the new setting. Called before the change, they would say
// the opposite.
void Coach::FunctionKeyServed(int n) {
  const MatchState& m = m_;
  std::string said;
  switch (n) {
    case 1:
    case 2: {
      const float team = static_cast<float>(n);
      said = "F" + std::to_string(n) + ": " + Name(m, team) + " is now played by " +
             (IsComputer(m, team) ? "the computer" : "a person") + ", from its next call.";
      break;
    }
    case 3: said = "F3: time-out asked: the menu comes when this play ends, before the next call."; break;
    case 4:
      said = m.OnsideAllowed == 1 ? "F4: onside kick: the kick-off will be short, for the kicking team to recover."
                                  : "F4: an onside kick is only possible while the teams line up for a kick-off.";
      break;
    case 5:
      said = m.FieldGoalTry == 1
                 ? "F5: field goal try on the next call (" + Whole(17 + m.YardsToGoal) + " yards)."
                 : "F5: quick kick (a punt) on the next call: the ball is beyond your own 45, too far for a field goal.";
      break;
    case 6: said = m.AnimSpeed == 2 ? "F6: animations twice as fast." : "F6: animations at normal speed."; break;
    case 7: said = m.SoundLength == 0 ? "F7: sound off." : "F7: sound on."; break;
    case 8:
      said = m.ToggleF8 == 1 ? "F8: the computer's penalty decisions are asked at the keyboard too."
                             : "F8: the computer decides penalties for its clubs again.";
      break;
    case 9:
      said = "F9: the game will be saved before the next snap.";
      save_asked_ = true;
      break;
    case 10:
      // The figures are the five ticks of HuddleClock, 5 x 3.2 = 16 and 5 x 7.4 = 37 seconds. They
      // are written out here, so a new tempo there needs a new text here.
      said = m.QuickMode == 1 ? "F10: quick clock on: a 16-second huddle between downs."
                              : "F10: quick clock off: a 37-second huddle between downs.";
      break;
    default: break;
  }
  screen::CoachSays(said);
}

void Coach::AtBoundary(const MatchState& m, std::optional<Step> from, Step to) {
  // A question belongs to one step: the next step asks afresh.
  pending_ = asked_ = Ask::None;
  typed_.clear();
  // A save is recognised from both ends of the snap check: SaveKey was 1 on the way in, kept in
  // save_due_, and is 0 on the way out. A key still at 1 means no save to report. save_asked_
  // limits the message to saves asked for with F9.
  const bool saved = from == Step::SnapCheck && save_due_ && m.SaveKey == 0;
  if (saved && save_asked_) {
    // A series won on the last play is saved before its first down is set up.
    const std::string down = m.YardsToGo <= 0 ? "1st and 10" : Ordinal(m.Down) + " and " + Whole(std::ceil(m.YardsToGo));
    screen::CoachSays("Saved in GAM17.STS: " + PeriodName(m.Quarter) + " " + ClockText(m.ClockMinutes) + ", " + down +
                      " at " + SpotName(m, m.BallNewX) + ".");
  }
  if (saved) save_asked_ = false;
  // Set for the next boundary, so it must come after the test above, which still needs the value
  // from the last one.
  save_due_ = to == Step::SnapCheck && m.SaveKey == 1;
  const bool person_called = !IsComputer(m, m.Possession) || !IsComputer(m, m.Defense);
  if (from == Step::Huddle && in_huddle_ && to == Step::PeriodEnd && person_called) {
    screen::CoachSays("The period ran out in the huddle: the play called was not run.");
  }
  in_huddle_ = to == Step::Huddle;
  // two_minute_ holds the mode seen at the last boundary, so this is true just once, when the mode
  // has gone to 1 during the huddle. Updating it before this test would silence the message.
  if (m.TwoMinuteMode != two_minute_ && m.TwoMinuteMode == 1 && from == Step::Huddle && to == Step::DefenseCall) {
    screen::CoachSays("The two-minute warning came in the huddle: both sides call again.");
  }
  two_minute_ = m.TwoMinuteMode;
  if (to == Step::PeriodEnd) {
    // On the way into PeriodEnd Quarter still names the period that is ending, so nothing is
    // subtracted here, unlike in the statistics question.
    screen::CoachSays("End of the " + PeriodName(m.Quarter) + ": " + Name(m, 1) + " " + Whole(m.TeamScore(1, 7)) +
                      ", " + Name(m, 2) + " " + Whole(m.TeamScore(2, 7)) + ".");
  }
  // The next question is asked when its keys are read.
  screen::CoachAsksNothing();
}

// Keeps what the play is about to change, so that PlayAccount can work with differences. The
// arrays are indexed by team number, 1 and 2. Outcome is emptied as well, or a play that brings no
// Result would be told with the last one's figures.
void Coach::Snap(const MatchState& m, const char* action) {
  before_ = Before{};
  before_.action = action;
  before_.possession = m.Possession;
  before_.down = m.Down;
  before_.to_goal = m.YardsToGoal;
  before_.x = m.BallX;
  before_.score[1] = m.TeamScore(1, 7);
  before_.score[2] = m.TeamScore(2, 7);
  for (int t = 1; t <= 2; ++t) {
    before_.penalties[t] = m.TeamStats(t, kPenalties);
    before_.penalty_yards[t] = m.TeamStats(t, kPenaltyYards);
  }
  before_.quick_kick = m.QuickKick;
  before_.pat = m.PatTry;
  before_.onside = m.OnsideKick;
  outcome_ = Outcome{};
  if (before_.action == "place kick" && m.PatTry != 1) {
    // The rules take any try; the coach says when the best kick of this kicker falls short.
    // The longest reach the draw can give; a height of 10 feet or less is never good.
    const float longest = 12 + m.KickerRange + 25;
    if (KickHeight(m.YardsToGoal, longest) <= 10) {
      screen::CoachSays("A " + Whole(17 + m.YardsToGoal) + "-yard try cannot be good: it is beyond the kicker's reach.");
    }
  }
}

// The fields are copied as they stand at this moment, so the account does not depend on what
// happens to them before End. The spot, the score and the next down are not copied: PlayAccount
// takes those from the match as it is at the end.
void Coach::Result(const MatchState& m, float) {
  Outcome& o = outcome_;
  o.result = m.PlayResult;
  o.penalty_text = m.PenaltyText;
  o.penalty_choice = m.PenaltyChoice;
  o.gain = m.PlayGain;
  o.intercepted = m.Intercepted;
  o.fumble_lost = m.FumbleLost;
  o.sacked = m.Sacked;
  o.incomplete = m.Incomplete;
  o.completed = m.Completed;
  o.returned = m.ReturnYards;
  o.offence_foul = m.OffensePenalty;
  o.defence_foul = m.DefensePenalty;
  o.offsetting = m.OffsettingPenalties;
  o.penalty_yards = m.PenaltyYardsCalled;
  o.kick_good = m.KickGood;
  o.kick_blocked = m.KickBlocked;
  o.hits_posts = m.HitsPosts;
  o.punt_distance = m.PuntDistance;
  o.punt_return = m.PuntReturnYards;
  o.punt_returned = m.PuntReturned;
  o.kick_distance = m.KickDistance;
  o.kickoff_return = m.KickoffReturnYards;
  o.out_of_bounds = m.KickoffOutOfBounds;
}

void Coach::End(const MatchState& m) { screen::CoachSays(PlayAccount(m), true); }

std::string Coach::PlayAccount(const MatchState& m) const {
  const Before& b = before_;
  const Outcome& o = outcome_;
  const float offence = b.possession;
  const float defence = 3 - offence;
  const std::string off = Name(m, offence), def = Name(m, defence);
  const std::string spot = SpotName(m, m.BallNewX);
  // Points are told by difference: 7 before the snap and 13 now means 6 scored, which the test
  // further down calls a touchdown. The score must therefore be up to date when End is called.
  const float scored_off = m.TeamScore(offence, 7) - b.score[static_cast<int>(offence)];
  const float scored_def = m.TeamScore(defence, 7) - b.score[static_cast<int>(defence)];
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };

  if (b.action == "kick-off") {
    add(off + " kicks off" + (b.onside == 1 ? " onside" : "") + ", " + Yards(o.kick_distance));
    if (o.out_of_bounds == 1) add("out of bounds");
    if (o.kickoff_return != 0) add(def + " returns it " + Yards(o.kickoff_return));
  } else if (b.action == "punt") {
    add(off + (b.quick_kick == 1 ? " quick-kicks " : " punts ") + Yards(o.punt_distance));
    if (o.kick_blocked == 1) add("blocked");
    if (o.punt_returned == 1 && o.punt_return != 0) add(def + " returns it " + Yards(o.punt_return));
  } else if (b.action == "place kick") {
    // The distance and the spot come from the copies made at the snap, because the ball may have
    // moved since. With 30 yards to the goal it was a 47-yard try.
    const std::string what = b.pat == 1 ? "the point after" : "the " + Whole(17 + b.to_goal) + "-yard field goal from " + SpotName(m, b.x);
    if (o.kick_blocked == 1) {
      add(what + " is blocked");
    } else {
      add(what + (o.kick_good == 1 ? " is good" : o.hits_posts == 1 ? " hits the posts: no good" : " is no good"));
    }
  } else if (o.offsetting == 1) {
    add("Fouls on both sides offset: the down is played again");
  } else {
    if (o.result == "PEN" && o.penalty_text.empty()) add("a foul before the snap");
    if (o.sacked == 1) {
      add(off + " is sacked for a loss of " + Yards(o.gain));
    } else if (o.intercepted == 1) {
      add("intercepted by " + def + ", returned " + Yards(o.returned));
    } else if (o.incomplete == 1) {
      add("incomplete");
    } else if (o.result != "PEN") {
      const std::string kind = o.completed == 1 ? "pass complete, " : "";
      // The choice of words uses the rounded figure, so a gain of 0.3 or a loss of 0.4 is "no
      // gain" and not a gain of 0 yards.
      const long long yards = std::lround(o.gain);
      add(kind + (yards > 0 ? "gain of " + Yards(o.gain) : yards < 0 ? "loss of " + Yards(o.gain) : "no gain"));
    }
  }
  if (o.fumble_lost == 1) {
    // On a kick the receiver fumbles and the kicking team recovers.
    add(b.action == "scrimmage" ? "fumble lost: " + def + " recovers" : "fumble lost: " + off + " recovers");
  }
  if (!o.penalty_text.empty() && (o.offence_foul == 1 || o.defence_foul == 1) && o.offsetting != 1) {
    const float charged = o.defence_foul == 1 ? defence : offence;
    const float decides = 3 - charged;
    // Any choice but "R" is told as accepted, an empty one included.
    add("foul on " + Name(m, charged) + " (" + o.penalty_text + ", " + Yards(o.penalty_yards) + "): " +
        Name(m, decides) + (o.penalty_choice == "R" ? " refused it" : " accepted it"));
  }
  if (b.action == "kick-off" || b.action == "punt") {
    // A foul on the return shows only in the fouls booked.
    for (int t = 1; t <= 2; ++t) {
      // Compared with the counts taken at the snap: 3 before and 4 now means this side was flagged
      // during the kick, and the rise in its penalty yards is the length of that foul.
      if (m.TeamStats(t, kPenalties) > b.penalties[t]) {
        add("foul on the return by " + Name(m, static_cast<float>(t)) + ", " +
            Yards(m.TeamStats(t, kPenaltyYards) - b.penalty_yards[t]));
      }
    }
  }
  if (scored_off >= 6 || scored_def >= 6) {
    add("TOUCHDOWN " + (scored_off >= 6 ? off : def));
  } else if (b.action == "place kick" && b.pat != 1 && scored_off == 3) {
    add("3 points for " + off);
  }
  if (scored_def == 2 || scored_off == 2) add("SAFETY: 2 points for " + (scored_def == 2 ? def : off));
  // A change of possession has several causes, so the others are ruled out first: an interception,
  // a lost fumble and a score by either side. What remains after a 4th down is a try that came up
  // short.
  if (b.action == "scrimmage" && m.Possession != offence && o.intercepted != 1 && o.fumble_lost != 1 && scored_off == 0 &&
      scored_def == 0 && b.down == 4) {
    add("turnover on downs");
  }
  const bool scrimmage_goes_on = b.action == "scrimmage" && m.Possession == offence && scored_off == 0;
  // Down 1 with the same team on the ball normally means the line was reached. A foul refused on
  // 1st down is left out, because there the down reads 1 before and after without anything having
  // been won.
  if (scrimmage_goes_on && m.Down == 1 && b.down != 0 && !(b.down == 1 && o.result == "PEN" && o.penalty_choice == "R")) {
    add("first down");
  }
  if (b.action == "place kick") return text + ".";
  text += ". Ball at " + spot;
  // Down and distance are told only when they describe a next play: after points by either side
  // they are left out, as they are when Possession or Down is outside its range. Distance is
  // rounded up, so 0.4 yards to go reads as 1 and not as 0.
  if (m.Possession >= 1 && m.Possession <= 2 && m.Down >= 1 && m.Down <= 4 && scored_off == 0 && scored_def == 0) {
    text += ", " + Name(m, m.Possession) + " " + Ordinal(m.Down) + " and " + Whole(std::ceil(m.YardsToGo));
  }
  text += ".";
  return text;
}

}  // namespace match
