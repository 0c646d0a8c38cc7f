/*
 * Holds the engine's number reading and printing against std::from_chars and std::to_chars. The
 * expected results are computed at run time rather than written out, so the tests build only where
 * the standard library has the floating-point versions of both.
 */
#include "platform/core/from_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

template <class T>
void ExpectSameAsStandard(std::string_view text) {
  // Both start from the same value, so a reader that reports success without storing a number
  // shows up, as 7 against 1.5.
  T mine = 7, standard = 7;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto a = engine::FloatFromChars(first, last, mine);
  const auto b = std::from_chars(first, last, standard);
  EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
  // The stopping point counts as well: "12abc" must end at offset 2, and "1e+" at 1, before the
  // unfinished exponent.
  EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
  // NaN compares unequal even to itself, so for it the error code and the end position must do.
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
    // Both widths are needed because their ranges differ: "1e39" overflows float but is an
    // ordinary double.
    ExpectSameAsStandard<float>(text);
    ExpectSameAsStandard<double>(text);
  }
}

// The text a real number is written as: the same as std::to_chars gives.
TEST(PrintedRealText, WritesWhatToCharsWrites) {
  for (double value : {0.0,
                       -0.0,
                       1.0,
                       100.0,
                       0.1,
                       0.5,
                       -2.25,
                       1e20,
                       1e21,
                       1e22,
                       123456789012.0,
                       1e-5,
                       0.0001,
                       1.0 / 3,
                       2.0 / 3 * 1e-300,
                       1.7976931348623157e308,
                       5e-324,
                       1e16,
                       12345678901234567.0,
                       0.30000000000000004}) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    ASSERT_EQ(ec, std::errc());
    // to_chars writes no terminating zero, so the text is built from the two pointers.
    EXPECT_EQ(engine::PrintedRealText(value), std::string(buffer, end)) << value;
  }
}

}  // namespace
