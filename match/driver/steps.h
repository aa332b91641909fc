// The states of the play loop. Each state routine does its work and returns the next state;
// the loop in RunPlayLoop calls them until the game is over.
#pragma once

namespace match {

enum class Step {
  SnapCheck,           // save on F9, score checks, new series, then snap set-up
  NewSeries,
  SnapSetup,
  DefenseCall,
  OffenseCall,
  Huddle,              // the huddle clock before the snap
  Resolve,             // line-up, fouls, run or pass resolution
  AfterPlay,           // after-play step 1: fumble test onwards
  AfterPlayClock,      // after-play step 6: the play's time goes to the clock
  AfterPlayBook,       // after-play step 7: out of bounds, then the booking by PlayResult
  DownUpdate,
  Touchdown,
  Safety,
  ChangeOfPossession,
  Kickoff,
  PointAfter,          // point-after set-up, then the place kick
  PlaceKick,
  Punt,
  PeriodEnd,
  PeriodStart,         // start of the next period (after the period end and statistics)
  GameOver,
};

}  // namespace match
