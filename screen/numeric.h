// Number helpers every program shares: half-even rounding that refuses what cannot be
// converted, and arrays that keep their documented bounds.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>

namespace screen {

// Ends the program with one line on stderr (and in a window, on the screen). Defined by the
// services; declared here so that the helpers below can refuse bad values.
[[noreturn]] void Fatal(const std::string& message);

// Rounds to the nearest whole number, halves to even (the default floating-point rounding
// mode). A value that is not finite or does not fit an int is refused: converting it would be
// undefined behaviour.
// Half-even rounding of a float, inline (std::nearbyint is a library call on most targets):
// below 2^23 adding and taking away 2^23 leaves the nearest whole number, ties to even, in the
// default rounding mode; larger magnitudes (and NaN, infinities) are returned as they are.
inline float NearestEven(float value) {
  const float a = std::fabs(value);
  if (!(a < 8388608.0f)) return value;
  const float r = (a + 8388608.0f) - 8388608.0f;
  return std::copysign(r, value);
}
[[noreturn]] void RoundFault(float value, const char* what);
inline int Round(float value, const char* what = "value") {
  const float r = NearestEven(value);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) [[unlikely]] RoundFault(value, what);
  return static_cast<int>(r);
}
inline int Round(int value, const char* = "value") { return value; }

// INT of the programs: the largest whole number not above the value, as a float.
inline float Int(float value) { return std::floor(value); }

namespace detail {
template <typename I>
int Index(I i, const char* name) {
  if constexpr (std::is_floating_point_v<I>) {
    return Round(static_cast<float>(i), name);
  } else {
    return static_cast<int>(i);
  }
}
[[noreturn]] void IndexFault(const char* name, int i, int lo, int hi);
[[noreturn]] void IndexFault2(const char* name, int i, int j, int lo1, int hi1, int lo2, int hi2);
}  // namespace detail

// One-dimensional array indexed lo..hi. The index may be a float (the programs hold team
// numbers and codes as floats); it is rounded, and an index out of range is a fatal error
// naming the array.
template <typename T, int Lo, int Hi>
class Arr {
 public:
  static_assert(Hi >= Lo);
  explicit Arr(const char* name = "array") : name_(name) {}
  template <typename I>
  T& operator()(I i) { return data_[Slot(detail::Index(i, name_))]; }
  template <typename I>
  const T& operator()(I i) const { return data_[Slot(detail::Index(i, name_))]; }
  void Fill(const T& v) { data_.fill(v); }
  static constexpr int lo() { return Lo; }
  static constexpr int hi() { return Hi; }
  const char* name() const { return name_; }

 private:
  std::size_t Slot(int i) const {
    if (i < Lo || i > Hi) detail::IndexFault(name_, i, Lo, Hi);
    return static_cast<std::size_t>(i - Lo);
  }
  const char* name_;
  std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> data_{};
};

// Two-dimensional array indexed (lo1..hi1, lo2..hi2).
template <typename T, int Lo1, int Hi1, int Lo2, int Hi2>
class Arr2 {
 public:
  static_assert(Hi1 >= Lo1 && Hi2 >= Lo2);
  explicit Arr2(const char* name = "array") : name_(name) {}
  template <typename I, typename J>
  T& operator()(I i, J j) { return data_[Slot(detail::Index(i, name_), detail::Index(j, name_))]; }
  template <typename I, typename J>
  const T& operator()(I i, J j) const {
    return data_[Slot(detail::Index(i, name_), detail::Index(j, name_))];
  }
  void Fill(const T& v) { data_.fill(v); }
  const char* name() const { return name_; }
  // Every cell, row by row ((lo1, lo2), (lo1, lo2 + 1) ...): for copying the whole table.
  using Cells = std::array<T, static_cast<std::size_t>((Hi1 - Lo1 + 1) * (Hi2 - Lo2 + 1))>;
  const Cells& cells() const { return data_; }
  Cells& cells() { return data_; }

 private:
  static constexpr int kCols = Hi2 - Lo2 + 1;
  std::size_t Slot(int i, int j) const {
    if (i < Lo1 || i > Hi1 || j < Lo2 || j > Hi2) detail::IndexFault2(name_, i, j, Lo1, Hi1, Lo2, Hi2);
    return static_cast<std::size_t>((i - Lo1) * kCols + (j - Lo2));
  }
  const char* name_;
  Cells data_{};
};

}  // namespace screen
