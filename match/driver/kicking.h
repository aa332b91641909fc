// The kicking game in the match flow: place kicks, points after, kick-offs and punts.
#pragma once

#include "match/driver/steps.h"
#include "match/state/state.h"

namespace match {

void KickerRangeFromRating(MatchState& m);
Step PointAfterSetup(MatchState& m);
Step PlaceKick(MatchState& m);
Step Kickoff(MatchState& m);
Step Punt(MatchState& m);

// The y the place-kick animation is handed is kept on the field.
inline constexpr float kKickYMin = 100;
inline constexpr float kKickYMax = 259;

// A place kick's physics, worked out from the kicker's FieldGoalRate, KickerRange, the
// distance to the goal line and the ball's y at the snap.
struct KickFlight {
  float accuracy = 0;    // KickAccuracy, 100 x FieldGoalRate
  float spread = 0;      // KickSpread, degrees (infinite when the accuracy is 0)
  float error = 0;       // KickError, radians
  float reach = 0;       // KickReach, yards
  float carry = 0;       // KickCarry, yards
  float height = 0;      // KickHeight at the posts, whole feet
  float post_angle = 0;  // PostAngle
  float aim = 0;         // AimAngle
  float post_y = 0;      // PostY, whole pixels (a float: a wide kick gives any size)
  float ball_new_y = 0;  // where the flight ends across the field (PostY when it hits them)
  bool good = false;
  bool hits_posts = false;
};

// Draws three times, in order: the normal draw's length and angle, then the reach.
KickFlight PlaceKickPhysics(float field_goal_rate, float kicker_range, float yards_to_goal,
                            float ball_y);
// KickHeight: the ball's height at the posts, whole feet, for a kick of this reach.
float KickHeight(float yards_to_goal, float reach);
// Good or not and off the posts or not, by the height at the posts and PostY.
void KickOutcome(float kick_height, float post_y, bool& good, bool& hits_posts);

}  // namespace match
