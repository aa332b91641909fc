// ShortestNumber's quick way for whole numbers writes what the general conversion writes.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "setup/game_file.h"

namespace setup {
namespace {

TEST(ShortestNumber, WholeNumbersAsTheGeneralConversionWritesThem) {
  for (int i = -16777216; i <= 16777216; i += 997) {
    for (int v : {i, i + 1, -1, 1, 16777215, -16777215, 16777216}) {
      const float f = static_cast<float>(v);
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
      const std::string expect = f == 0.0f ? "0" : std::string(buf, r.ptr);
      ASSERT_EQ(ShortestNumber(f), expect) << v;
    }
  }
}

}  // namespace
}  // namespace setup
