// Computer play calling: decision trees over the match state and random draws. They print
// nothing. A draw that stands inside a condition is made whenever that condition is tested,
// also when another part of the condition already decides it (the conditions are evaluated
// whole), so the sequence of draws depends only on which conditions are reached.
#include "match/rules/computer_calls.h"

#include "screen/services.h"

namespace match {
namespace {

// The total points of the offence minus those of the defence.
float OffenceLead(const MatchState& m) {
  return m.TeamScore(m.Possession, 7) - m.TeamScore(m.Defense, 7);
}

bool OffenceHasNoTimeOut(const MatchState& m) {
  return (m.Possession == 1 && m.TimeOuts1 == 0) || (m.Possession == 2 && m.TimeOuts2 == 0);
}

// The one whole number 0..100 every call draws first.
int DrawR() { return screen::Round(screen::Rnd() * 100.0f, "ChooseOffensePlay: R"); }

float RunTable(float two_minute_mode, int r) {
  float play;
  if (r < 15) {
    play = 21;
  } else if (r >= 16 && r <= 30) {
    play = 22;
  } else if (r >= 31 && r <= 50) {
    play = 23;
  } else if (r >= 51 && r <= 70) {
    play = 24;
  } else if (r >= 71 && r <= 80) {
    play = 25;
  } else if (r >= 81 && r <= 90) {
    play = 26;
  } else if (r >= 91 && r <= 95) {
    play = 28;
  } else {
    play = 27;  // R = 15 or above 95
  }
  bool late = screen::Rnd() > 0.5f;
  if (two_minute_mode == 1 && late) play = 23;
  return play;
}

float ByQuarterOfR(int r, float a, float b, float c, float d) {
  if (r < 25) return a;
  if (r <= 49) return b;
  if (r <= 74) return c;
  return d;
}

float DeepPassChoice(float down, float yards_to_go, float yards_to_goal, int r) {
  bool early = screen::Rnd() > 0.5f;
  if (yards_to_go > 30 || (down == 1 && early && yards_to_goal > 35)) {
    return ByQuarterOfR(r, 52, 53, 54, 55);
  }
  bool early2 = screen::Rnd() > 0.5f;
  if (yards_to_go > 20 || (down == 1 && yards_to_goal > 25 && early2)) {
    return ByQuarterOfR(r, 42, 43, 44, 45);
  }
  return ByQuarterOfR(r, 32, 33, 34, 35);
}

float PassChoice(float down, float yards_to_go, float yards_to_goal, int r) {
  bool first_down_deep = screen::Rnd() > 0.7f;
  if ((yards_to_goal > 15 && yards_to_go > 15) || (down == 1 && first_down_deep)) {
    return DeepPassChoice(down, yards_to_go, yards_to_goal, r);
  }
  if (r < 6) return 30;
  if (r <= 10) return 31;
  if (r <= 30) return 32;
  if (r <= 50) return 33;
  if (r <= 70) return 34;
  if (r <= 90) return 35;
  if (r <= 95) return 36;
  return 37;
}

float ShortYardage(float down, float yards_to_go, float yards_to_goal, int r) {
  bool surprise = screen::Rnd() > 0.9f;
  if (yards_to_goal > 30 && surprise && down < 4) return 42;
  if (yards_to_go < 0.5f) return 29;
  if (r < 25) return 21;
  if (r <= 50) return 23;
  if (r <= 75) return 22;
  return 24;
}

// Trailing or level: throw; leading: run.
float CatchUp(const MatchState& m, float two_minute_mode, float down, float yards_to_go,
              float yards_to_goal, int r) {
  float lead = OffenceLead(m);
  if (lead > 0) return RunTable(two_minute_mode, r);
  if (lead < 0 && m.ClockMinutes < 0.2f && yards_to_goal > 50) return 60;
  if (down == 1 && yards_to_goal > 25) return DeepPassChoice(down, yards_to_go, yards_to_goal, r);
  return PassChoice(down, yards_to_go, yards_to_goal, r);
}

float OffenceCall(const MatchState& m, float two_minute_mode, float down, float yards_to_go,
                  float yards_to_goal) {
  int r = DrawR();
  float rate = m.TeamRating(m.Possession, kPassShare);

  if (two_minute_mode == 1) {
    if (down == 1 && m.WentOutOfBounds == 0 && m.ClockStopped == 0 && OffenceHasNoTimeOut(m)) {
      return 38;
    }
    if (m.Quarter == 2) {
      if ((m.ClockMinutes < 0.3f && yards_to_goal > 70) ||
          (yards_to_goal < 2 && m.ClockMinutes > 0.4f)) {
        return RunTable(two_minute_mode, r);
      }
      if (yards_to_go <= 20) return PassChoice(down, yards_to_go, yards_to_goal, r);
      return DeepPassChoice(down, yards_to_go, yards_to_goal, r);
    }
    return CatchUp(m, two_minute_mode, down, yards_to_go, yards_to_goal, r);
  }

  if (yards_to_goal < 2 || yards_to_go < 1) return ShortYardage(down, yards_to_go, yards_to_goal, r);
  if (m.Quarter == 4) {
    float lead = OffenceLead(m);
    if (lead < -10) return CatchUp(m, two_minute_mode, down, yards_to_go, yards_to_goal, r);
    if (lead > 10) return RunTable(two_minute_mode, r);
  }
  if (yards_to_goal < 20) {
    float p = rate;
    if (yards_to_go > 8) {
      p = 1.4f * rate;
    } else if (yards_to_go >= 4) {
      p = 1.2f * rate;
    } else if (yards_to_go < 2) {
      p = 0.7f * rate;
    }
    if (screen::Rnd() <= p) return PassChoice(down, yards_to_go, yards_to_goal, r);
    return RunTable(two_minute_mode, r);
  }
  if (yards_to_goal > 90) {
    if (r < 20) return 21;
    if (r >= 21 && r <= 40) return 22;
    if (r >= 41 && r <= 60) return 23;
    if (r >= 61 && r <= 80) return 24;
    return PassChoice(down, yards_to_go, yards_to_goal, r);  // R = 20 or above 80
  }
  float p = rate;
  if (down == 2) {
    if (yards_to_go > 8) p = 1.2f * rate;
    if (yards_to_go < 2) p = 0.7f * rate;
  } else if (down == 3) {
    if (yards_to_go >= 5) p = 1.5f * rate;
    if (yards_to_go > 15) p = 0.95f;
    if (yards_to_go < 2) p = 0.7f * rate;
  } else if (down == 4) {
    if (yards_to_go > 30) return 52;
    if (yards_to_go > 20) return 43;
    if (yards_to_go > 5) p = 1;
  }
  if (screen::Rnd() < p) return PassChoice(down, yards_to_go, yards_to_goal, r);
  return RunTable(two_minute_mode, r);
}

// The normal-mode call for second and third down, by the distance rounded to whole yards.
float MiddleDownDefence(float yards_to_go) {
  int y = screen::Round(yards_to_go, "ChooseDefensePlay: YardsToGo");
  if (y < 1) return 16;
  if (y <= 3) return 12;
  if (y <= 6) return 11;
  if (y <= 10) return 10;
  return 17;
}

}  // namespace

void ChooseOffensePlay(MatchState& m, float two_minute_mode, float down, float yards_to_go,
                       float yards_to_goal, float& offense_play) {
  offense_play = OffenceCall(m, two_minute_mode, down, yards_to_go, yards_to_goal);
}

void ChooseDefensePlay(MatchState& m, float two_minute_mode, float down, float yards_to_go,
                       float yards_to_goal, float& defense_play) {
  int r = DrawR();
  if (m.GoForIt == 1) {
    defense_play = 16;
    return;
  }
  if (two_minute_mode != 1) {
    if (down == 1) {
      defense_play = yards_to_go <= 5 ? 12 : 11;
    } else if (down == 4) {
      // Fix: fourth down repeats the previous call, but only a defence code 10..19 can be
      // repeated; after a restart (0) or a person's 20 the second- and third-down table is used.
      if (!(defense_play >= 10 && defense_play <= 19)) defense_play = MiddleDownDefence(yards_to_go);
    } else {
      defense_play = MiddleDownDefence(yards_to_go);
    }
    return;
  }
  defense_play = 10;
  if (m.Quarter == 4) {
    float lead = OffenceLead(m);
    if (lead > 0) {
      defense_play = 16;
      return;
    }
    if (lead < 0 && yards_to_goal > 30) {
      defense_play = 18;
      return;
    }
  }
  if (down > 1) {
    if (r > 90) {
      defense_play = 14;
    } else if (r > 80) {
      defense_play = 15;
    } else if (r > 70) {
      defense_play = 13;
    } else {
      defense_play = 17;
    }
  }
}

}  // namespace match
