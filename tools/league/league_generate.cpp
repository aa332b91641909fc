// league_generate > data/league.txt
// Writes the league table from a few strengths per club. Each figure is the league median of
// its item moved by the club's strengths and a small club-specific jitter, in steps of the
// item's spread; data/README.md tells how the medians and spreads were chosen. The output is
// the same on every run (a fixed seed and integer arithmetic for the jitter), so the table can
// be regenerated after a change here and compared line by line.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/league/league_text.h"

namespace {

// Strengths (0 is a median club): offence about -3 .. 3, defence about -2 .. 2, special teams
// under 1; the all-star teams above every club. A club's defence does not follow its offence.
struct Club {
  int record;
  const char* name;
  float pass_offence;  // protection, accuracy, yards per completion
  float run_offence;   // yards per carry, ball security
  float pass_defence;  // rush on the passer, coverage
  float run_defence;   // yards per carry allowed, forced fumbles
  float special;       // punting, kicking, punt returns
};

constexpr std::array<Club, setup::kClubs> kClubs = {{
    //        pass off  run off  pass def  run def  special
    { 1, "BUF",     1.2f,     0.6f,   -0.75f,    -0.4f,    0.25f},
    { 2, "CIN",     2.0f,     0.2f,    -1.2f,   -1.05f,     0.0f},
    { 3, "CLE",     0.5f,     1.1f,    0.45f,     0.3f,     0.1f},
    { 4, "DEN",     1.8f,   -0.65f,     0.3f,   -0.15f,    0.25f},
    { 5, "HOU",     0.8f,    -1.4f,    -0.9f,   -0.75f,    -0.4f},
    { 6, "IND",    -2.5f,   -1.65f,   -0.85f,    -0.7f,   -0.25f},
    { 7, "KAN",    -1.2f,    -1.0f,    0.45f,    0.15f,     0.6f},
    { 8, "OAK",     0.2f,     1.5f,    0.05f,     0.3f,     0.5f},
    { 9, "MIA",     3.0f,    -2.3f,   -0.65f,    -1.2f,     0.4f},
    {10, "NWE",    -0.8f,    0.85f,    0.55f,    0.35f,    -0.1f},
    {11, "NYR",    -0.5f,   -0.15f,     1.2f,    0.95f,   -0.25f},
    {12, "PIT",    -1.0f,     0.6f,     1.4f,    1.15f,     0.0f},
    {13, "SDG",     2.5f,    -1.0f,   -2.05f,    -1.5f,    -0.1f},
    {14, "SEA",     0.5f,    0.85f,   -0.45f,    -0.3f,     0.0f},
    {15, "RED",     3.6f,     3.2f,     2.4f,     2.3f,     1.5f},
    {16, "ATL",    -1.5f,    -0.4f,   -1.05f,    -0.6f,    0.25f},
    {17, "CHI",    -0.5f,     2.7f,    2.05f,     1.9f,     0.1f},
    {18, "DAL",     1.0f,     0.6f,   -0.35f,    -0.2f,     0.1f},
    {19, "DET",    -1.8f,     0.2f,    -0.9f,    -0.5f,    -0.5f},
    {20, "GNB",    -1.0f,    -2.3f,   -1.05f,   -0.65f,   -0.25f},
    {21, "LAN",    -0.5f,     2.7f,    0.25f,     0.4f,    0.25f},
    {22, "MIN",     0.8f,    -1.4f,    0.75f,     0.4f,    -0.1f},
    {23, "NOR",    -0.8f,   -0.15f,     1.0f,    0.85f,    0.75f},
    {24, "NYB",     0.2f,     0.2f,    1.75f,     1.5f,     0.4f},
    {25, "PHI",     0.0f,   -0.65f,    1.15f,    0.65f,   -0.25f},
    {26, "PHO",    -0.2f,    -0.4f,    -1.1f,   -0.85f,    -0.4f},
    {27, "SFO",     3.5f,     1.1f,    0.45f,     0.0f,     0.1f},
    {28, "TAM",    -2.8f,    -1.9f,    -0.9f,   -0.75f,    -0.6f},
    {29, "WAS",     2.0f,    1.85f,    -0.1f,    0.05f,     0.0f},
    {30, "BLU",     3.5f,     3.3f,     2.5f,     2.4f,     1.4f},
}};

// A fixed-seed generator; the jitter is a sum of three uniform draws (roughly bell-shaped,
// -1.5 .. 1.5) built from integers so it is the same on every machine.
std::uint64_t state = 0x5eed1e46u;
float Jitter() {
  std::int64_t sum = 0;
  for (int i = 0; i < 3; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    sum += static_cast<std::int64_t>(state >> 40) - (1ll << 23);  // -2^23 .. 2^23
  }
  return static_cast<float>(sum) / static_cast<float>(1 << 23) * 0.5f;
}

// Rounds to a number of decimals, so the table reads as written.
float Decimals(float v, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(v));
  float out = 0.0f;
  setup::ParseNumber(text, &out);
  return out == 0.0f ? 0.0f : out;
}

// The median of an item, its spread (one unit of strength), the weight of each strength (sign:
// which way a stronger club moves the figure), the weight of the jitter, and the step it is
// written with (decimal places).
struct Item {
  float median;
  float spread;
  float pass_offence, run_offence, pass_defence, run_defence, special;
  float jitter;
  int places;
};

float Figure(const Item& it, const Club& c) {
  float strength = it.pass_offence * c.pass_offence + it.run_offence * c.run_offence +
                   it.pass_defence * c.pass_defence + it.run_defence * c.run_defence + it.special * c.special;
  return Decimals(it.median + it.spread * (strength + it.jitter * Jitter()), it.places);
}

// Mean air yards of a mid-depth pass are EXP(0.5 .. 0.85) x DeepPassFactor + 3, about
// 1.974 x DeepPassFactor + 3, and the run after the catch averages 0.4 x 4 = 1.6 yards: the
// factor that gives a yards-per-completion figure.
float DeepPassFactorFor(float pass_average) { return Decimals((pass_average - 4.6f) / 1.974f, 3); }

// Offence figures: what the club does with the ball (items 9 and 10 are, in the match, the
// returns the club's kicks and interceptions give up: narrow spread, no strength).
constexpr Item kOffence[setup::kRatings] = {
    {0.074f, 0.013f, -1, 0, 0, 0, 0, 0.6f, 4},     // SackRate
    {0.171f, 0.013f, -1, 0, 0, 0, 0, 0.5f, 4},    // IncompletionFactor
    {0.028f, 0.005f, 0, -1, 0, 0, 0, 0.6f, 4},    // FumbleRate
    {0.0235f, 0.0035f, -1, 0, 0, 0, 0, 0.6f, 4},    // InterceptionFactor
    {0.480f, 0.035f, 0.6f, -0.6f, 0, 0, 0, 0.8f, 3}, // PassShare
    {3.95f, 0.42f, 0, 1, 0, 0, 0, 0.5f, 2},          // RushAverage
    {0, 0, 0, 0, 0, 0, 0, 0, 3},                    // DeepPassFactor (from PassAverage)
    {0.048f, 0.005f, 0, 0, 0, 0, -0.3f, 1.0f, 4},  // PenaltyRate
    {20.0f, 0.5f, 0, 0, 0, 0, 0, 1.0f, 2},           // KickoffReturnAverage
    {11.0f, 0.5f, 0, 0, 0, 0, 0, 1.0f, 2},           // InterceptionReturnAverage
    {8.5f, 1.3f, 0, 0, 0, 0, 1, 0.6f, 2},            // PuntReturnAverage
    {0.50f, 0.035f, 0, 0, 0, 0, 0.5f, 0.8f, 3},     // PuntReturnRate
    {4.5f, 0.5f, 0, 0.4f, 0, 0, 0, 0.8f, 2},         // QbRunAverage
    {0.070f, 0.010f, 0.3f, 0, 0, 0, 0, 0.8f, 4},   // QbEscapeRate
    {27.7f, 1.0f, 0, 0, 0, 0, 1, 0.6f, 2},           // PuntFactor
    {0.77f, 0.065f, 0, 0, 0, 0, 1, 0.6f, 3},         // FieldGoalRate
    {0.54f, 0.03f, 0, 0.4f, 0, 0, 0, 0.8f, 3},      // FumbleRecoveryRate
    {12.9f, 0.9f, 1, 0, 0, 0, 0, 0.5f, 2},           // PassAverage
};

// Defence figures: what the club allows (items 9 and 10 are the club's own kick-off and
// interception returns, item 11 and 12 the punt returns its coverage allows). Items 5 and 13
// to 18 are not used by the game: written as 0; the yards per completion allowed lives here
// only as the DeepPassFactor it gives.
constexpr Item kDefence[setup::kRatings] = {
    {0.074f, 0.013f, 0, 0, 1, 0, 0, 0.6f, 4},      // SackRate
    {0.171f, 0.013f, 0, 0, 1, 0, 0, 0.5f, 4},     // IncompletionFactor
    {0.028f, 0.005f, 0, 0, 0, 1, 0, 0.6f, 4},     // FumbleRate
    {0.0235f, 0.0035f, 0, 0, 1, 0, 0, 0.6f, 4},     // InterceptionFactor
    {0, 0, 0, 0, 0, 0, 0, 0, 0},                         // PassShare (unused)
    {3.95f, 0.42f, 0, 0, 0, -1, 0, 0.5f, 2},         // RushAverage
    {12.9f, 0.9f, 0, 0, -1, 0, 0, 0.5f, 2},          // pass average allowed -> DeepPassFactor
    {0.048f, 0.005f, 0, 0, 0, 0, -0.3f, 1.0f, 4},  // PenaltyRate
    {20.0f, 0.5f, 0, 0, 0, 0, 0.3f, 1.0f, 2},        // KickoffReturnAverage
    {11.0f, 0.5f, 0, 0, 0.3f, 0, 0, 1.0f, 2},        // InterceptionReturnAverage
    {8.5f, 1.3f, 0, 0, 0, 0, -1, 0.6f, 2},           // PuntReturnAverage
    {0.50f, 0.035f, 0, 0, 0, 0, -0.5f, 0.8f, 3},    // PuntReturnRate
};

constexpr const char* kComments =
    "The FIELDCALL league: offence and defence figures of the thirty clubs.\n"
    "Written by tools/league/league_generate; data/README.md tells how the figures were chosen.\n"
    "The build turns this table into TMDO.DAT (offence) and TMDD.DAT (defence).\n"
    "Rates are fractions 0 to 1, averages are yards. Offence: what the club does with the ball.\n"
    "Defence: what it allows; its items 5 and 13 to 18 are not used by the game (0).";

}  // namespace

int main() {
  league::League table;
  for (const Club& c : kClubs) {
    setup::TeamRecordData& o = table.offence[static_cast<std::size_t>(c.record - 1)];
    setup::TeamRecordData& d = table.defence[static_cast<std::size_t>(c.record - 1)];
    o.name = d.name = c.name;
    for (int k = 1; k <= setup::kRatings; ++k) {
      if (k != 7) o.value[static_cast<std::size_t>(k - 1)] = Figure(kOffence[k - 1], c);
      bool used = setup::ItemUsed(setup::TeamFile::kDefence, k);
      d.value[static_cast<std::size_t>(k - 1)] = used ? Figure(kDefence[k - 1], c) : 0.0f;
    }
    o.value[6] = DeepPassFactorFor(o.value[17]);
    d.value[6] = DeepPassFactorFor(d.value[6]);
  }
  std::fputs(league::FormatLeague(table, kComments).c_str(), stdout);
  return 0;
}
