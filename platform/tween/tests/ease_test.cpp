/*
 * Checks EaseValue, which turns an ease and a normalised time into a progress value, against
 * tables of expected numbers. The first table covers the eases in their default shape and is
 * walked twice, once with a tolerance at five times and once exactly at and beyond the ends. A
 * second table passes explicit shape parameters, and the last test compares a period of zero with
 * the written-out default. A new ease needs a row in the first table before the first two tests
 * cover it.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

struct EaseRow {
  Ease ease;
  const char* name;
  // Column i belongs to kTimes[i], so both arrays must keep the same order and length. For OutQuad
  // the second column is 1 - (1 - 0.25)^2 = 0.4375.
  std::array<float, 5> values;  // at t = 0, 0.25, 0.5, 0.75, 1
};

// Reference values from Robert Penner's equations, evaluated in double precision
// with the default overshoot / amplitude 1.70158 and default periods.
const EaseRow kEaseTable[] = {
    {Ease::Linear, "Linear", {0.0000000f, 0.2500000f, 0.5000000f, 0.7500000f, 1.0000000f}},
    {Ease::InSine, "InSine", {0.0000000f, 0.0761205f, 0.2928932f, 0.6173166f, 1.0000000f}},
    {Ease::OutSine, "OutSine", {0.0000000f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0000000f}},
    {Ease::InOutSine, "InOutSine", {0.0000000f, 0.1464466f, 0.5000000f, 0.8535534f, 1.0000000f}},
    {Ease::InQuad, "InQuad", {0.0000000f, 0.0625000f, 0.2500000f, 0.5625000f, 1.0000000f}},
    {Ease::OutQuad, "OutQuad", {0.0000000f, 0.4375000f, 0.7500000f, 0.9375000f, 1.0000000f}},
    {Ease::InOutQuad, "InOutQuad", {0.0000000f, 0.1250000f, 0.5000000f, 0.8750000f, 1.0000000f}},
    {Ease::InCubic, "InCubic", {0.0000000f, 0.0156250f, 0.1250000f, 0.4218750f, 1.0000000f}},
    {Ease::OutCubic, "OutCubic", {0.0000000f, 0.5781250f, 0.8750000f, 0.9843750f, 1.0000000f}},
    {Ease::InOutCubic, "InOutCubic", {0.0000000f, 0.0625000f, 0.5000000f, 0.9375000f, 1.0000000f}},
    {Ease::InQuart, "InQuart", {0.0000000f, 0.0039062f, 0.0625000f, 0.3164062f, 1.0000000f}},
    {Ease::OutQuart, "OutQuart", {0.0000000f, 0.6835938f, 0.9375000f, 0.9960938f, 1.0000000f}},
    {Ease::InOutQuart, "InOutQuart", {0.0000000f, 0.0312500f, 0.5000000f, 0.9687500f, 1.0000000f}},
    {Ease::InQuint, "InQuint", {0.0000000f, 0.0009766f, 0.0312500f, 0.2373047f, 1.0000000f}},
    {Ease::OutQuint, "OutQuint", {0.0000000f, 0.7626953f, 0.9687500f, 0.9990234f, 1.0000000f}},
    {Ease::InOutQuint, "InOutQuint", {0.0000000f, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f}},
    {Ease::InExpo, "InExpo", {0.0000000f, 0.0055243f, 0.0312500f, 0.1767767f, 1.0000000f}},
    {Ease::OutExpo, "OutExpo", {0.0000000f, 0.8232233f, 0.9687500f, 0.9944757f, 1.0000000f}},
    {Ease::InOutExpo, "InOutExpo", {0.0000000f, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f}},
    {Ease::InCirc, "InCirc", {0.0000000f, 0.0317542f, 0.1339746f, 0.3385622f, 1.0000000f}},
    {Ease::OutCirc, "OutCirc", {0.0000000f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0000000f}},
    {Ease::InOutCirc, "InOutCirc", {0.0000000f, 0.0669873f, 0.5000000f, 0.9330127f, 1.0000000f}},
    {Ease::InBack, "InBack", {0.0000000f, -0.0641366f, -0.0876975f, 0.1825903f, 1.0000000f}},
    {Ease::OutBack, "OutBack", {0.0000000f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0000000f}},
    {Ease::InOutBack, "InOutBack", {0.0000000f, -0.0996818f, 0.5000000f, 1.0996818f, 1.0000000f}},
    {Ease::InElastic, "InElastic", {0.0000000f, -0.0055243f, -0.0528837f, -0.1223789f, 1.0000000f}},
    {Ease::OutElastic, "OutElastic", {0.0000000f, 0.7008444f, 0.9783663f, 1.0055243f, 1.0000000f}},
    {Ease::InOutElastic, "InOutElastic", {0.0000000f, 0.0257967f, 0.5000000f, 1.0018578f, 1.0000000f}},
    {Ease::InBounce, "InBounce", {0.0000000f, 0.0273438f, 0.2343750f, 0.5273438f, 1.0000000f}},
    {Ease::OutBounce, "OutBounce", {0.0000000f, 0.4726562f, 0.7656250f, 0.9726562f, 1.0000000f}},
    {Ease::InOutBounce, "InOutBounce", {0.0000000f, 0.1171875f, 0.5000000f, 0.8828125f, 1.0000000f}},
};

constexpr std::array<float, 5> kTimes = {0, 0.25f, 0.5f, 0.75f, 1};

TEST(Ease, EveryEaseMatchesReferenceValues) {
  for (const EaseRow& row : kEaseTable) {
    for (size_t i = 0; i < kTimes.size(); ++i) {
      // The table holds seven decimals, so a computed value need not match it bit for bit. The
      // tolerance leaves room for that rounding and for float arithmetic.
      EXPECT_NEAR(EaseValue(row.ease, kTimes[i]), row.values[i], 2e-6f) << row.name << " at t=" << kTimes[i];
    }
  }
}

TEST(Ease, EndsAreExactAndOutOfRangeTimeIsClamped) {
  // Exact ends are what let a tween, punch or path land precisely on its target.
  for (const EaseRow& row : kEaseTable) {
    // Compared with EXPECT_EQ, not EXPECT_NEAR: curves that overshoot or decay, such as Back and
    // Elastic, must also give 0 and 1 with no rounding residue.
    EXPECT_EQ(EaseValue(row.ease, 0), 0.0f) << row.name;
    EXPECT_EQ(EaseValue(row.ease, 1), 1.0f) << row.name;
    EXPECT_EQ(EaseValue(row.ease, -0.5f), 0.0f) << row.name;
    EXPECT_EQ(EaseValue(row.ease, 1.5f), 1.0f) << row.name;
  }
}

struct ParamRow {
  Ease ease;
  const char* name;
  // One argument serves two families: the Back rows pass an overshoot in it, the Elastic rows an
  // amplitude. The Back rows leave the period at 0 because their curve has none.
  float overshootOrAmplitude, period;
  std::array<float, 3> values;  // at t = 0.25, 0.5, 0.75
};

TEST(Ease, OvershootAmplitudeAndPeriodAreHonoured) {
  // InBack with s = 3 is t^2 * ((s + 1) * t - s), which at 0.25 gives 0.0625 * (1 - 3) = -0.125.
  // In the last row the amplitude is raised to 1, the phase shift is a quarter of the period
  // (0.1), and t = 0.25 gives 1 + 2^-2.5 * sin(0.75 * pi) = 1.125.
  const ParamRow rows[] = {
      {Ease::InBack, "InBack s=3", 3, 0, {-0.125f, -0.25f, 0.0f}},
      {Ease::OutBack, "OutBack s=3", 3, 0, {1.0f, 1.25f, 1.125f}},
      {Ease::InOutBack, "InOutBack s=3", 3, 0, {-0.2234375f, 0.5f, 1.2234375f}},
      {Ease::InElastic, "InElastic a=2 p=0.5", 2, 0.5f, {-0.0055243f, 0.0312500f, -0.1767767f}},
      {Ease::OutElastic, "OutElastic a=2 p=0.5", 2, 0.5f, {1.1767767f, 0.9687500f, 1.0055243f}},
      {Ease::InOutElastic, "InOutElastic a=2 p=0.5", 2, 0.5f, {0.0156250f, 0.5f, 0.9843750f}},
      // An amplitude below 1 counts as 1.
      {Ease::OutElastic, "OutElastic a=0.5 p=0.4", 0.5f, 0.4f, {1.125f, 1.0f, 0.9960938f}},
  };
  for (const ParamRow& row : rows) {
    for (size_t i = 0; i < row.values.size(); ++i) {
      // These rows leave out both ends, so values[0] pairs with kTimes[1], which is 0.25.
      float t = kTimes[i + 1];
      EXPECT_NEAR(EaseValue(row.ease, t, row.overshootOrAmplitude, row.period), row.values[i], 2e-6f)
          << row.name << " at t=" << t;
    }
  }
}

TEST(Ease, ZeroPeriodMeansTheUsualDefault) {
  // The default for InOutElastic is 1.5 times that of the other two, 0.45 against 0.3.
  const std::pair<Ease, float> rows[] = {
      {Ease::InElastic, 0.3f}, {Ease::OutElastic, 0.3f}, {Ease::InOutElastic, 0.45f}};
  for (auto [ease, period] : rows) {
    // Only inner times can tell two periods apart, since the results at 0 and 1 are fixed whatever
    // the period.
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
      EXPECT_FLOAT_EQ(EaseValue(ease, t, 1.2f, 0), EaseValue(ease, t, 1.2f, period))
          << "ease " << static_cast<int>(ease) << " at t=" << t;
    }
  }
}

}  // namespace
}  // namespace engine
