// The field in pixels: the end lines, goal lines and sidelines, and the conversions between x
// and yards. Team 1 (visitor) attacks toward the right goal line (x 519), team 2 (home) toward
// the left (x 119); 4 pixels are a yard.
#pragma once

namespace match {

inline constexpr int kLeftEndLine = 79;     // behind team 1's goal line
inline constexpr int kLeftGoalLine = 119;   // the goal line team 1 defends
inline constexpr int kRightGoalLine = 519;  // the goal line team 2 defends
inline constexpr int kRightEndLine = 559;   // behind team 2's goal line
inline constexpr int kUpperSideline = 105;
inline constexpr int kLowerSideline = 255;
inline constexpr int kPixelsPerYard = 4;

// Yards from x to the goal line `team` attacks (negative beyond it).
constexpr float YardsToGoalFrom(float team, float x) {
  return team == 1 ? (kRightGoalLine - x) / kPixelsPerYard : (x - kLeftGoalLine) / kPixelsPerYard;
}

// x limited to the field between the end lines.
constexpr float LimitToField(float x) {
  return x < kLeftEndLine ? kLeftEndLine : (x > kRightEndLine ? kRightEndLine : x);
}

}  // namespace match
