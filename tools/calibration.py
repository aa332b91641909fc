#!/usr/bin/env python3
"""data/CALIBRATION.md from the league figures of `fieldcall-batch --figures` (make calibration).

The batch computes every figure; this script only sets each beside the real professional league
of about 1985-95 and the band the league data is tuned to keep it in, and adds the prose."""
import json
import sys

# JSON key, figure, real value, band low, band high, unit
AVERAGES = [
    ("points", "points a team-game", 20.3, 18.5, 22.0, ""),
    ("total_yards", "total yards a team-game", 315, 295, 335, ""),
    ("first_downs", "first downs a team-game", 18.3, 17.0, 19.5, ""),
    ("rushes", "rushing attempts a team-game", 28.5, 26.5, 31.0, ""),
    ("yards_per_carry", "yards a carry", 3.95, 3.7, 4.2, ""),
    ("passes", "pass attempts a team-game", 32.0, 29.0, 35.0, ""),
    ("completion_pct", "completions", 56.5, 54.0, 59.0, "% of passes"),
    ("interception_pct", "interceptions", 3.6, 3.0, 4.2, "% of passes"),
    ("sack_pct", "sacks", 6.9, 6.0, 7.8, "% of drop-backs"),
    ("fumbles_lost", "fumbles lost a team-game", 0.9, 0.75, 1.1, ""),
    ("fouls", "fouls a team-game", 6.2, 5.5, 7.0, ""),
    ("punts", "punts a team-game", 4.7, 4.2, 5.2, ""),
    ("punt_average", "yards a punt", 41.8, 40.5, 43.0, ""),
    ("fg_tries", "field-goal tries a team-game", 2.0, 1.8, 2.3, ""),
    ("fg_pct", "field goals made", 74.5, 70.0, 79.0, "% of tries"),
    ("overtime_pct", "overtime", 5.5, 1.0, 12.0, "% of matches"),
    ("home_win_pct", "home club wins", 57.5, 52.0, 62.0, "% of matches"),
]

# The shape of the league: how close the matches are and how far apart the clubs are.
SHAPE = [
    ("winning_margin_mean", "mean winning margin", 11.6, 10.5, 12.7, "points"),
    ("winning_margin_median", "median winning margin", 9, 7, 10, "points"),
    ("margin_sd", "SD of the home-minus-visitor margin", 14.5, 13.5, 15.5, "points"),
    ("close_pct", "decided by 7 or fewer", 46.3, 43.0, 50.0, "% of decided matches"),
    ("wide_pct", "decided by 22 or more", 14.5, 11.0, 18.0, "% of decided matches"),
    ("home_margin", "home margin", 2.9, 2.0, 3.8, "points"),
    ("wins_sd", "wins in 16 matches, SD across club-seasons", 2.95, 2.7, 3.2, ""),
    ("better_record_wins_pct", "the club with the better record wins", 73, 71, 75, "%"),
    ("best_points_mean", "best club's points a team-game in a season, mean", "26 to 32", 26, 32, ""),
    ("plays", "plays (rushes, passes and sacks) a team-game", 62.7, 60.0, 65.5, ""),
    ("points_sd", "SD across club-seasons: points a team-game", 3.9, 3.3, 4.5, ""),
    ("total_yards_sd", "SD across club-seasons: total yards a team-game", 35.5, 30, 41, ""),
    ("rushing_yards_sd", "SD across club-seasons: rushing yards a team-game", 20.6, 17.0, 24.0, ""),
    ("yards_per_carry_sd", "SD across club-seasons: yards a carry", 0.41, 0.35, 0.47, ""),
    ("completion_pct_sd", "SD across club-seasons: completion percentage", 4.2, 3.6, 4.8, "points of %"),
    ("net_passing_yards_sd", "SD across club-seasons: net passing yards a team-game", 34.0, 29, 39, ""),
]

NOTES = """
## What the league data cannot reach

**Field-goal tries** (band 1.8 to 2.3 a team-game). The computer tries a field goal only inside
its kicker's range, and the range comes from the same FieldGoalRate that decides how often the
kick is good (`KickerRangeFromRating`: 30 yards below 0.60, 33 from 0.60, 35 from 0.70, 37 from
0.80, 40 above 0.90; a point-after try sets 35 and the next computer decision uses it). Over
10 000 seeds of the earlier league, its median FieldGoalRate gave:

| median FieldGoalRate | tries a team-game | made |
|---|---|---|
| 0.77 (the league) | 1.65 | 77.8 % |
| 0.83 | 1.74 | 83.5 % |
| 0.88 | 1.76 | 87.3 % |
| 0.90 | 1.84 | 88.9 % |

Tries reach their band only where the share made is far above its band of 70 to 79 %: with range
and accuracy tied to one rating the band is out of reach for plausible ratings. The rule is left
as it is.

**Plays a team-game** (real 62.7). The number of snaps is set by the clock rules (the minutes
each play takes, the 37-second huddle), not by the league data: only what stops the clock adds
snaps. Completions and fouls at their real rates add about half a play; rushes rise only at the
cost of passes.

**Home margin** (real +2.9). Home field is one rule: the visitor's IncompletionFactor times 1.03
and its RushAverage divided by 1.03, the home club's the other way. It gives the home club about
55 % of the matches and about 2 points, whatever the spread of the clubs.

**Margins against wins.** A match between two equal clubs ends with a home-minus-visitor margin
of SD about 12 points (11.5 to 12.3 for the clubs tried: the draws of the rules); the real
figures (SD of wins 2.95 with a margin SD of 14.5) leave about 12.7 to the match itself. The rest
of the margin's spread comes from the clubs' differences, which also set how far apart their
records are, so the SD of the margin and the share of wide margins reach the real figures only
with records further apart than the real ones (SD of wins above 3.2, the better record winning
75 % and more). The league sits between: margins a little close, records a little apart.

## What the tuning changed

**The shape of the league.** Clubs were too alike: the strengths of the clubs on offence are
twice as far apart as before (the run offence two and a half times, and RushAverage moves 0.42
yards a unit of strength instead of 0.36), on defence half again, and a club's defence no longer
follows its offence (good attacks were also good defences, so records spread more than
statistics). With the medians of completions, interceptions, sacks and yards a completion moved
to the real league's,
the figures of 100 seasons went (real, before, after):

| figure | real | before | after |
|---|---|---|---|
| mean winning margin (median) | 11.6 (9) | 9.9 (7) | 11.0 (8) |
| SD of home-minus-visitor margin | 14.5 | 12.6 | 14.0 |
| decided by 7 or fewer | 46.3 % | 52.9 % | 48.6 % |
| decided by 22 or more | 14.5 % | 9.2 % | 12.3 % |
| home margin | +2.9 | +1.8 | +2.0 |
| wins in 16 games, SD across clubs | 2.95 | 2.68 | 3.02 |
| the club with the better record wins | 73 % | 70.4 % | 73.2 % |
| best club's points a game in a season | 26-32 | 24.7 (21.3-29.6) | 27.5 (24.9-32.1) |
| plays a team-game | 62.7 | 58.2 | 58.7 |
| SD across club-seasons: points | 3.9 | 2.9 | 4.1 |
| total yards | 35.5 | 23.1 | 35.7 |
| rushing yards | 20.6 | 13.3 | 19.9 |
| yards a carry | 0.41 | 0.30 | 0.42 |
| completion % | 4.2 | 2.8 | 3.9 |
| net passing yards | 34.0 | 21.9 | 35.2 |

**Rushing attempts.** The median PassShare went from 0.53 to 0.48 in an earlier tuning (rushes
from 25.2 to 26.8, passes from 31.7 to 29.3), and the median FieldGoalRate from 0.76 to 0.77.

**Fouls.** At a median PenaltyRate of 0.046 the league drew 5.52 fouls a team-game, at the very
edge of its band of 5.5 to 7; 0.048 gives about 5.8, nearer the real 6.2.

## How it is made

`fieldcall-batch --seasons 100 --figures FILE` computes every figure from the rows of the
matches (both teams of every finished match), and `fieldcall-batch --summary-from ROWS --figures
FILE` the same from rows written before; this page only sets them beside the real ones.
Averages: points and the statistics of the statistics screen per team-game; completions and
interceptions per pass attempt, sacks per drop-back (passes and sacks), yards a carry and a punt
per rush and punt; overtime and home wins per match. Margins: the home-minus-visitor margin of
every finished match; the winning margin of every decided one. Club-seasons: a club's wins (a tie
counts half) and its statistics a team-game in each season; the better record is the record at
the season's end. Changing `tools/league/league_generate.cpp`: regenerate the table
(`build/tools/league_generate > data/league.txt`), rebuild and run `make calibration`.
"""


def table(rows, figures, outside):
    print("| figure | simulated | real | band | |")
    print("|---|---|---|---|---|")
    for key, name, real, low, high, unit in rows:
        value = figures.get(key)
        if value is None:
            sys.exit("calibration: the figures have no " + key)
        ok = low <= value <= high
        if not ok:
            outside.append(name)
        print("| %s%s | %.2f | %s | %s to %s | %s |" % (name, " (" + unit + ")" if unit else "", value, real, low, high,
                                                         "in" if ok else "**outside**"))
    print()


def main(path):
    figures = json.load(open(path))
    if not figures.get("matches"):
        sys.exit("calibration: no finished matches in " + path)
    if not figures.get("seasons"):
        sys.exit("calibration: " + path + " holds no seasons (run the batch with --seasons)")
    print("# Calibration of the league\n")
    print("Generated by `make calibration` (tools/calibration.py over the figures of")
    print("`fieldcall-batch --seasons %d --figures`): %d matches of the 28 league clubs in %d" %
          (figures["seasons"], figures["matches"], figures["seasons"]))
    print("regular seasons, home field for the home club (seeds %d to %d; the playoffs, on the last" %
          (figures["first_seed"], figures["last_seed"]))
    print("seeds, are left out). Real: the regular seasons of a professional league of 1985-95 (1987")
    print("left out). The league data (`data/league.txt`, written by `tools/league/league_generate`) is")
    print("tuned to keep every figure in its band; the rules of the match are not.\n")
    outside = []
    print("## Averages\n")
    table(AVERAGES, figures, outside)
    print("## The shape of the league\n")
    table(SHAPE, figures, outside)
    print("The best club's points a team-game ranged from %.1f to %.1f over the seasons.\n" %
          (figures["best_points_low"], figures["best_points_high"]))
    if outside:
        print("Outside the band: " + ", ".join(outside) + ".")
    else:
        print("Every figure is inside its band.")
    print()
    print(NOTES.strip())


if __name__ == "__main__":
    main(sys.argv[1])
