/*
 * Pins down how two singleton bases differ once the instance they hold is destroyed: one searches
 * the scene again on the next call, the other stays empty until another component is created.
 */
#include "services/behaviours/singleton.h"

#include <gtest/gtest.h>

namespace cloudhop {
namespace {

struct Found : ISingleton<Found> {};
struct Registered : Singleton<Registered> {};

TEST(ISingletonTest, SearchesOnDemandAndAgainAfterDestroy) {
  engine::Engine e;
  EXPECT_EQ(Found::Instance(), nullptr) << "nothing to find yet";
  auto* first = e.CreateObject("a")->AddComponent<Found>();
  auto* second = e.CreateObject("b")->AddComponent<Found>();
  EXPECT_EQ(Found::Instance(), first);
  e.DestroyImmediate(&first->gameObject());
  EXPECT_EQ(Found::Instance(), second) << "an emptied slot searches again";
}

TEST(SingletonTest, FirstCreatedKeepsTheSlotUntilDestroyed) {
  engine::Engine e;
  auto* first = e.CreateObject("a")->AddComponent<Registered>();
  auto* second = e.CreateObject("b")->AddComponent<Registered>();
  EXPECT_EQ(Registered::Instance(), first);
  e.DestroyImmediate(&first->gameObject());
  // `second` is still alive here, so null shows that a component which came too late for the slot
  // isn't promoted when the holder goes.
  EXPECT_EQ(Registered::Instance(), nullptr) << "never searches";
  auto* third = e.CreateObject("c")->AddComponent<Registered>();
  EXPECT_EQ(Registered::Instance(), third);
  EXPECT_NE(second, third);
}

}  // namespace
}  // namespace cloudhop
