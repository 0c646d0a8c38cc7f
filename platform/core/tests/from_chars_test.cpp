#include "platform/core/from_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

template <class T>
void ExpectSameAsStandard(std::string_view text) {
  T mine = 7, standard = 7;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto a = engine::FloatFromChars(first, last, mine);
  const auto b = std::from_chars(first, last, standard);
  EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
  EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
  if (a.ec == std::errc() && b.ec == std::errc() && !std::isnan(standard)) {
    EXPECT_EQ(mine, standard) << '"' << text << '"';
  }
}

// Builds without a floating-point std::from_chars read numbers through the
// strtold fallback: it must accept and refuse exactly what the standard does.
TEST(FloatFromChars, ReadsAndRefusesAsTheStandardDoes) {
  for (std::string_view text : {"1.5",   "-2",        "0",
                                "-0",    ".5",        "5.",
                                "1e5",   "-.5e-3",    "1e",
                                "1e+",   "12abc",     "3.25,4",
                                "inf",   "-infinity", "nan",
                                "",      "-",         "+1",
                                " 1",    "- 1",       "\t2",
                                "0x10",  "-0x1",      "x",
                                "e5",    "1e39",      "-1e39",
                                "1e-50", "1e-40",     "1e-310",
                                "1e400", "1e-400",    "0.1000000000000000055511151231257827"}) {
    ExpectSameAsStandard<float>(text);
    ExpectSameAsStandard<double>(text);
  }
}

}  // namespace
