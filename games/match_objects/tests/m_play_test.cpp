// Whole levels played through real drags, as a child would: one finger
// sorting everything, and two hands carrying two pictures at once.
#include <gtest/gtest.h>

#include "games/match_objects/tests/match_world.h"
#include "platform/core/log.h"

namespace cloudhop {
namespace {

using match_testing::MatchWorld;

// Adds up what the zones hold, so a picture that slipped back into its row shows as a shortfall.
int Sorted(MatchWorld& w) {
  int n = 0;
  for (auto& zone : w.manager()->dropZones) n += w.Held(*zone);
  return n;
}

// Carries the next object to its zone; false when none is left.
bool SortOne(MatchWorld& w) {
  // Read again on each call, because sorted objects drop out of the list and the first one left is
  // the next to carry.
  const auto objects = w.Objects();
  if (objects.empty()) return false;
  M_Object* object = objects.front();
  w.CarryToZone(*object, *w.ZoneOf(object->objectType));
  w.Frames(1);
  return true;
}

TEST(M_PlayTest, OneFingerSortsTwoLevelsAndReachesTheThird) {
  MatchWorld w({.tutorialSeen = false, .playIntro = true});
  ASSERT_TRUE(w.WaitForLevel(12)) << "the first level starts after the opening";
  // Begins once the first level is running and spans both levels, so exactly two "Victoria" lines
  // are due.
  engine::LogCapture log;
  for (int level = 1; level <= 2; ++level) {
    ASSERT_EQ(w.manager()->levelsStarted, level);
    int sorted = 0;
    while (SortOne(w)) {
      ++sorted;
      // Also ends the loop if drops stop sticking; without it the same object would be carried
      // forever.
      ASSERT_LE(sorted, 12) << "level " << level << ": every drop onto its own zone stays";
      // The last drop empties the zones for the celebration, so the sum is compared only after
      // drops 1 to 11.
      if (!w.Objects().empty()) {
        EXPECT_EQ(Sorted(w), sorted) << "level " << level;
      }
    }
    EXPECT_EQ(sorted, 12) << "level " << level;
    EXPECT_TRUE(w.manager()->celebration->activeSelf()) << "level " << level;
    // 5 s leaves room for the 4 s pause between levels.
    ASSERT_TRUE(w.Until([&] { return w.manager()->levelsStarted == level + 1; }, 5)) << "level " << level;
    ASSERT_TRUE(w.WaitForLevel()) << "level " << level + 1;
  }
  int victories = 0;
  for (const auto& line : log.lines()) victories += line.text == "Victoria";
  EXPECT_EQ(victories, 2);
  EXPECT_EQ(w.Objects().size(), 12u) << "the third level is laid out";
}

TEST(M_PlayTest, TwoFingersCarryTwoPicturesAtOnce) {
  MatchWorld w;
  ASSERT_TRUE(w.WaitForLevel());
  while (w.Objects().size() >= 2) {
    const auto objects = w.Objects();
    M_Object* a = objects[0];
    M_Object* b = objects[1];
    // Both places are read right before the press, because the rows keep sliding.
    const engine::Vec2 fromA = MatchWorld::ScreenOf(*a->movableObject);
    const engine::Vec2 fromB = MatchWorld::ScreenOf(*b->movableObject);
    const engine::Vec2 toA = MatchWorld::ScreenOf(w.ZoneOf(a->objectType)->gameObject());
    const engine::Vec2 toB = MatchWorld::ScreenOf(w.ZoneOf(b->objectType)->gameObject());
    w.input.InjectTouch(0, fromA, engine::TouchPhase::Began);
    w.input.InjectTouch(1, fromB, engine::TouchPhase::Began);
    w.Frames(1);
    for (int step = 1; step <= 12; ++step) {
      // Runs from 1/12 to exactly 1, so the last move ends on the zone's centre.
      const float t = static_cast<float>(step) / 12;
      w.input.InjectTouch(0, fromA + (toA - fromA) * t, engine::TouchPhase::Moved);
      w.input.InjectTouch(1, fromB + (toB - fromB) * t, engine::TouchPhase::Moved);
      w.Frames(1);
      // Halfway, with both fingers still down, is where two separate carries can be seen.
      if (step == 6) {
        EXPECT_TRUE(a->carried());
        EXPECT_TRUE(b->carried());
        EXPECT_EQ(M_Object::Carried().size(), 2u);
      }
    }
    // Counted before the fingers lift; the first pair takes the count from 12 to 10.
    const size_t before = w.Objects().size();
    w.input.InjectTouch(0, toA, engine::TouchPhase::Ended);
    w.input.InjectTouch(1, toB, engine::TouchPhase::Ended);
    w.Frames(1);
    ASSERT_EQ(w.Objects().size(), before - 2) << "both stay in their zones";
  }
  // Picks up a single object should one remain; twelve objects sorted in pairs leave none.
  while (SortOne(w)) {
  }
  EXPECT_TRUE(w.manager()->celebration->activeSelf());
}

}  // namespace
}  // namespace cloudhop
