// The real scene's rules: a level's zones and rows, the rows' slide, drops
// onto zones, the celebration and the next level, the first-time hand, and
// random fingers with the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "games/match_objects/tests/match_world.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {
namespace {

using match_testing::MatchWorld;

TEST(M_SceneTest, ALevelShowsFourKindsAndThreeRowsOfFourObjects) {
  // Three seeds give three different draws, so the checks do not rest on one lucky level.
  for (uint64_t seed : {1u, 2u, 3u}) {
    MatchWorld w({.seed = seed});
    ASSERT_TRUE(w.WaitForLevel()) << "seed " << seed;
    std::set<ObjectType> zoneKinds;
    for (auto& zone : w.manager()->dropZones) {
      zoneKinds.insert(zone->dropType);
      // Looked up by the kind the zone claims, so a zone showing another kind's reference fails
      // below.
      const MatchObjects* pictures = w.manager()->PicturesOf(zone->dropType);
      ASSERT_NE(pictures, nullptr);
      EXPECT_EQ(zone->dropImage->texture, pictures->referenceSprite) << "the zone shows its kind's reference";
    }
    EXPECT_EQ(zoneKinds.size(), 4u) << "seed " << seed;

    const auto objects = w.Objects();
    ASSERT_EQ(objects.size(), 12u) << "seed " << seed;
    std::map<ObjectType, int> perKind;
    for (M_Object* o : objects) {
      ++perKind[o->objectType];
      EXPECT_TRUE(zoneKinds.count(o->objectType)) << "every object has a zone";
      // Each kind has several pictures and one is chosen for an object, so belonging to the list
      // is checked, not one exact picture.
      const auto& sprites = w.manager()->PicturesOf(o->objectType)->spriteList;
      EXPECT_NE(std::find(sprites.begin(), sprites.end(), o->cookieImage->texture), sprites.end())
          << "an object shows one of its kind's pictures";
    }
    // Four is the cap of one kind. With 12 objects a kind may have fewer, or be missing
    // altogether.
    for (auto [kind, n] : perKind) EXPECT_LE(n, 4) << "seed " << seed << " kind " << static_cast<int>(kind);
    // Counts the rows' children, so twelve objects spread unevenly would fail although the total
    // is right.
    for (size_t j = 0; j < w.manager()->spawnPoints.size(); ++j)
      EXPECT_EQ(w.manager()->spawnPoints[j]->gameObject().transform().childCount(), 4) << "row " << j;
  }
}

TEST(M_SceneTest, RowsSlideRightLeftRightAndWrapAtBothEdges) {
  MatchWorld w;
  ASSERT_TRUE(w.WaitForLevel());
  const auto objects = w.Objects();
  std::map<const M_Object*, float> before;
  // World positions, because the speed checked below is in world units; the wrap further down is
  // checked in the row's local units.
  for (M_Object* o : objects) before[o] = o->transform().position().x;
  w.Seconds(0.5f);
  for (M_Object* o : objects) {
    // Told by the name MakeRows gave the row; Row1 is the one odd row of the three.
    const bool middleRow = o->gameObject().parent()->name() == "Row1";
    const float moved = o->transform().position().x - before[o];
    EXPECT_NEAR(std::abs(moved), 0.5f, 0.05f) << "one world unit a second";
    // The sign is compared with the row, so a right-hand row that drifts left fails just as the
    // reverse does.
    EXPECT_EQ(moved < 0, middleRow) << "row 1 slides left, rows 0 and 2 right";
  }
  // Long enough for every object to cross an edge: each comes back in at the other one.
  std::map<const M_Object*, int> wraps;
  std::map<const M_Object*, float> last;
  for (M_Object* o : objects) last[o] = o->transform().localPosition().x;
  // Seven times sixty single frames. Each has to be looked at, since a wrap shows only as a jump
  // between two neighbouring frames.
  for (int f = 0; f < 60 * 7; ++f) {
    w.Frames(1);
    for (M_Object* o : objects) {
      const float x = o->transform().localPosition().x;
      EXPECT_GE(x, -o->objectBoundaries);
      // The range M_Slide keeps: the right side has one extra unit before an object wraps.
      EXPECT_LE(x, o->objectBoundaries + 1);
      // An ordinary step is tiny, while a wrap moves an object by almost twice the boundaries, so
      // half that distance tells them apart.
      if (std::abs(x - last[o]) > o->objectBoundaries) {
        ++wraps[o];
        // An object sliding left leaves at the left and reappears at the right, so its x grows in
        // that one frame.
        EXPECT_EQ(x > last[o], o->shouldMoveLeft) << "a left-moving object reappears at the right, and the reverse";
      }
      last[o] = x;
    }
  }
  for (M_Object* o : objects) EXPECT_GE(wraps[o], 1) << "every object wrapped";
}

// An object whose zone is one of the upper two, so the space above it is open.
M_Object* ObjectOfAnUpperZone(MatchWorld& w) {
  // Zones 0 and 1 are the upper pair. Twelve objects with at most four of a kind need at least
  // three kinds, so no more than one zone kind can be missing and an object for this pair is
  // always found.
  for (M_Object* o : w.Objects())
    for (int i = 0; i < 2; ++i)
      if (w.manager()->dropZones[static_cast<size_t>(i)]->dropType == o->objectType) return o;
  return nullptr;
}

TEST(M_SceneTest, ADropStaysOnlyOnTheZoneOfItsKindAndWithinItsReach) {
  enum class Where { OwnZone, OtherZone, OpenSky, Tap };
  // The reach is the zone's width / 200 world units: 500 / 200 x 192 = 480 screen points here.
  const struct {
    const char* what;
    Where where;
    // 470 and 490 lie on either side of the 480 points of reach, so a small change of the limit is
    // noticed.
    float above;  // screen points above the zone's centre
    bool kept;
  } cases[] = {
      {"onto its own zone", Where::OwnZone, 0, true},
      {"above its own zone, inside the reach", Where::OwnZone, 470, true},
      {"above its own zone, beyond the reach", Where::OwnZone, 490, false},
      {"onto another kind's zone", Where::OtherZone, 0, false},
      {"into the open sky above the rows", Where::OpenSky, 0, false},
      {"a tap without carrying", Where::Tap, 0, false},
  };
  for (const auto& c : cases) {
    MatchWorld w;
    ASSERT_TRUE(w.WaitForLevel()) << c.what;
    M_Object* object = ObjectOfAnUpperZone(w);
    ASSERT_NE(object, nullptr) << c.what;
    // Turns empty when the object is destroyed, which is how the test sees that a drop was kept.
    const engine::Handle<M_Object> handle = object;
    // Held apart from the object, because after a right drop the picture lives on in the zone
    // while its row object goes.
    const engine::Handle<engine::GameObject> picture = object->movableObject;
    // Copied before the drop; afterwards the object that owns it may be gone.
    const engine::AudioClipPtr chime = object->placementClip;
    M_DropZone* own = w.ZoneOf(object->objectType);
    // For the open sky and the tap this is some other kind's zone, whose count must then stay
    // unchanged.
    M_DropZone* target = c.where == Where::OwnZone ? own : w.ZoneNotOf(object->objectType);
    const int heldBefore = w.Held(*target);
    if (c.where == Where::Tap)
      engine::testing::Tap(w.e, MatchWorld::ScreenOf(*picture), 0, w.frame);
    else if (c.where == Where::OpenSky)
      w.Carry(*object, {540, 1750});
    else
      w.Carry(*object, MatchWorld::ScreenOf(target->gameObject()) + engine::Vec2{0, c.above});
    w.Frames(1);
    ASSERT_TRUE(picture) << c.what << ": the picture stays in the game";
    EXPECT_EQ(!handle, c.kept) << c.what << ": a kept object leaves its row";
    EXPECT_EQ(w.Held(*target), heldBefore + (c.kept ? 1 : 0)) << c.what;
    EXPECT_EQ(w.Objects().size(), c.kept ? 11u : 12u) << c.what;
    if (c.kept) {
      EXPECT_EQ(w.Playing(chime), 1) << c.what << ": the chime of a right drop";
    } else if (c.where != Where::Tap) {
      // A tap is left out here, since the sound of a returned picture is expected only after a
      // carry.
      EXPECT_EQ(w.Playing(w.manager()->devolverGalletaClip), 1) << c.what << ": the boop of a picture sent back";
    }
    if (!c.kept) {
      EXPECT_EQ(picture->parent(), &handle->gameObject()) << c.what << ": back in its row";
      // The picture is back in its place at once, but its size needs a moment, hence the wait
      // before the scale is checked.
      EXPECT_EQ(picture->transform().localPosition().x, 0) << c.what;
      w.Seconds(0.3f);
      EXPECT_NEAR(picture->transform().localScale().x, 1, 0.01f) << c.what << ": back to its size";
    }
  }
}

TEST(M_SceneTest, APicturePassingOverAZoneRecordsItAsTheLastEntered) {
  MatchWorld w;
  ASSERT_TRUE(w.WaitForLevel());
  M_Object* object = w.Objects().front();
  // The last zone, as far as possible from the default: objects start with zone 0 recorded, so
  // finding zone 3 later proves the record changed.
  M_DropZone* over = w.manager()->dropZones[3].get();
  ASSERT_EQ(object->lastEnteredDropzone.get(), w.manager()->dropZones[0].get()) << "the first zone to start with";
  const engine::Vec2 from = MatchWorld::ScreenOf(*object->movableObject);
  const engine::Vec2 via = MatchWorld::ScreenOf(over->gameObject());
  w.input.InjectTouch(0, from, engine::TouchPhase::Began);
  w.Frames(1);
  // Small steps with a frame between them, so the picture is seen to pass over the zones on its
  // way. Others may be entered too, but zone 3 comes last.
  for (int i = 1; i <= 10; ++i) {
    w.input.InjectTouch(0, from + (via - from) * (static_cast<float>(i) / 10), engine::TouchPhase::Moved);
    w.Frames(1);
  }
  // One jump to the sky enters no further zone, so the record has to survive leaving zone 3.
  w.input.InjectTouch(0, {540, 1750}, engine::TouchPhase::Moved);
  w.Frames(2);
  EXPECT_EQ(object->lastEnteredDropzone.get(), over);
  EXPECT_EQ(object->dropZoneType, over->dropType);
  // Let go far from the zones: having entered one earlier does not make the drop count.
  w.input.InjectTouch(0, {540, 1750}, engine::TouchPhase::Ended);
  w.Frames(1);
  EXPECT_EQ(object->movableObject->parent(), &object->gameObject()) << "let go in the sky, it goes back";
}

TEST(M_SceneTest, ACarriedPictureGrowsAndDrawsAboveTheRest) {
  MatchWorld w;
  ASSERT_TRUE(w.WaitForLevel());
  M_Object* object = w.Objects().front();
  const engine::Vec2 from = MatchWorld::ScreenOf(*object->movableObject);
  w.input.InjectTouch(0, from, engine::TouchPhase::Began);
  w.Frames(1);
  // Moves in two steps of 80, so there is one to begin the carry and another to follow.
  w.input.InjectTouch(0, from + engine::Vec2{0, 80}, engine::TouchPhase::Moved);
  w.Frames(1);
  w.input.InjectTouch(0, from + engine::Vec2{0, 160}, engine::TouchPhase::Moved);
  // Gives the growing to kCarriedScale time to finish before it is measured.
  w.Seconds(0.3f);
  EXPECT_TRUE(object->carried());
  EXPECT_NEAR(object->movableObject->transform().localScale().x, M_Object::kCarriedScale, 0.01f);
  // Read from the picture's own canvas, the one MakeObject nests inside the row.
  EXPECT_EQ(object->movableObject->GetComponent<engine::Canvas>()->sortingOrder, M_Object::kCarriedOrder);
  EXPECT_NEAR(MatchWorld::ScreenOf(*object->movableObject).y, from.y + 160, 2) << "it follows the finger";
  w.input.InjectTouch(0, from + engine::Vec2{0, 160}, engine::TouchPhase::Ended);
  w.Frames(1);
  EXPECT_FALSE(object->carried());
  // The order must fall back on release, or the picture would go on drawing over others being
  // carried.
  EXPECT_EQ(object->movableObject->GetComponent<engine::Canvas>()->sortingOrder, M_Object::kRowOrder);
}

TEST(M_SceneTest, TheLastDropCelebratesAndANewLevelComesFourSecondsLater) {
  MatchWorld w;
  ASSERT_TRUE(w.WaitForLevel());
  engine::LogCapture log;
  // The list is taken once for the whole loop. Each pointer is used for its own drop only, since a
  // sorted object does not outlive it.
  for (M_Object* object : w.Objects()) {
    w.CarryToZone(*object, *w.ZoneOf(object->objectType));
    w.Frames(1);
  }
  ASSERT_TRUE(w.manager()->celebration->activeSelf()) << "the celebration shows";
  EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](auto& l) { return l.text == "Victoria"; }));
  // Clearing the zones is given two frames before the counts are read.
  w.Frames(2);
  for (auto& zone : w.manager()->dropZones) EXPECT_EQ(w.Held(*zone), 0) << "the zones are emptied";
  EXPECT_EQ(w.manager()->levelsStarted, 1);
  // Together with the two frames before it this stays short of 4 s, and the next wait of up to 0.5
  // s goes past it, so the pause is held from both sides.
  w.Seconds(3.8f);
  EXPECT_EQ(w.manager()->levelsStarted, 1) << "not before 4 s";
  ASSERT_TRUE(w.Until([&] { return w.manager()->levelsStarted == 2; }, 0.5f));
  ASSERT_TRUE(w.WaitForLevel());
  EXPECT_EQ(w.Objects().size(), 12u);
  EXPECT_TRUE(w.manager()->celebration->activeSelf()) << "it fades over the new level";
  // The dim clears until 4.1 s, just after the new level begins, so the celebration is still
  // active then and is switched off a little later.
  ASSERT_TRUE(w.Until([&] { return !w.manager()->celebration->activeSelf(); }, 1.2f));
  for (auto& zone : w.manager()->dropZones) EXPECT_EQ(w.Held(*zone), 0) << "a new level starts with empty zones";
  EXPECT_EQ(w.Music(), w.manager()->musica) << "the tune plays again";
}

TEST(M_SceneTest, TheFirstVisitShowsAHandUntilTheChildCarriesSomething) {
  MatchWorld w({.tutorialSeen = false});
  ASSERT_TRUE(w.WaitForLevel());
  // Object() yields nothing for a hand that is switched off, so a result here means it is showing.
  engine::GameObject* hand = w.Object("TutorialHand");
  ASSERT_NE(hand, nullptr) << "the hand shows on the first visit";
  w.Seconds(1);
  // The hand is built at the centre, where x is 0; another value means that LateUpdate has placed
  // it at an object.
  EXPECT_NE(hand->transform().Find("Hand")->position().x, 0) << "it moves to an object";
  M_Object* object = w.Objects().front();
  w.CarryToZone(*object, *w.ZoneOf(object->objectType));
  w.Frames(1);
  EXPECT_EQ(w.Object("TutorialHand"), nullptr) << "carrying an object ends it";
  // The mark is written only when the hand ends after a first visit, so this also checks that
  // Show() was given true.
  EXPECT_FALSE(minigame::IsFirstTime(match_testing::kTutorialKey)) << "and it is remembered";
}

TEST(M_SceneTest, ALaterVisitShowsNoHandButHelpDoes) {
  MatchWorld w({.tutorialSeen = true});
  ASSERT_TRUE(w.WaitForLevel());
  EXPECT_EQ(w.Object("TutorialHand"), nullptr);
  // The tap goes through the top bar's button, so its link to the hand is tested as well.
  ASSERT_TRUE(w.TapObject("Help"));
  w.Frames(1);
  EXPECT_NE(w.Object("TutorialHand"), nullptr) << "help shows the hand again";
}

TEST(M_SceneTest, HomeAndTheBackKeyLeaveForTheMenu) {
  for (bool back : {false, true}) {
    MatchWorld w;
    ASSERT_TRUE(w.WaitForLevel());
    if (back)
      w.PressBack();
    else
      ASSERT_TRUE(w.TapObject("Home"));
    w.Frames(2);
    // Exactly one load, so a button or key that fires twice fails too.
    EXPECT_EQ(w.menuLoads, 1) << (back ? "back key" : "home button");
  }
}

// Fingers down, moving and up at random, several at once, over the rows, the
// zones and the buttons but "Home"; with `backKey`, the back key now and then.
void Storm(MatchWorld& w, uint64_t seed, float seconds, bool backKey) {
  // The frame count follows from the seconds, so the storm lasts as long whatever the frame
  // length. A chance of 0 switches the back key off.
  w.FingerStorm({.seed = seed,
                 .frames = static_cast<int>(seconds / w.frame),
                 .fingers = 4,
                 .press = 0.1f,
                 .lift = 0.075f,
                 .step = 140,
                 .backOneIn = backKey ? 400 : 0,
                 .area = {1080, 1680}});
}

TEST(M_SceneTest, RandomFingersNeverLeaveAPictureStrandedAndTheLevelStillEnds) {
  for (uint64_t seed : {11u, 12u}) {
    MatchWorld w({.seed = seed});
    ASSERT_TRUE(w.WaitForLevel());
    Storm(w, seed, 6, false);
    EXPECT_TRUE(M_Object::Carried().empty()) << "seed " << seed << ": every finger let go";
    // The storm may by chance have sorted the last picture, so up to 6 s are allowed for the 4 s
    // pause and the next level.
    ASSERT_TRUE(w.WaitForLevel(6)) << "seed " << seed;
    // A finger lifted anywhere has to send its picture home, so no picture may still hang outside
    // its own object.
    for (M_Object* o : w.Objects())
      EXPECT_EQ(o->movableObject->parent(), &o->gameObject()) << "seed " << seed << ": back in its row";
    // Read after the storm rather than taken as 1, because the storm itself may have finished a
    // level.
    const int level = w.manager()->levelsStarted;
    for (M_Object* object : w.Objects()) {
      w.CarryToZone(*object, *w.ZoneOf(object->objectType));
      w.Frames(1);
    }
    EXPECT_TRUE(w.Until([&] { return w.manager()->levelsStarted == level + 1; }, 5)) << "seed " << seed;
  }
}

TEST(M_SceneTest, RandomFingersWithTheBackKeyGoHomeOnce) {
  for (uint64_t seed : {21u, 22u}) {
    // The odd seed plays a first visit with the hand and the even one a later visit. Both begin
    // during the opening, so fingers and back key also strike before a level exists.
    MatchWorld w({.tutorialSeen = seed % 2 == 0, .seed = seed, .playIntro = true});
    Storm(w, seed, 40, true);
    w.Frames(2);
    // A storm may happen to press no back key, and then no menu load is expected; with several
    // presses there must still be just one.
    EXPECT_EQ(w.menuLoads, w.backPresses > 0 ? 1 : 0) << "seed " << seed << ": the first back key goes home, once";
  }
}

TEST(M_SceneTest, EveryTouchIsAnsweredWhereItLands) {
  enum class On { Sky, Zone, Object };
  for (On on : {On::Sky, On::Zone, On::Object}) {
    MatchWorld w;
    ASSERT_TRUE(w.WaitForLevel());
    // Growing in takes 0.35 s. Without this wait a scale away from 1 could come from that and not
    // from the touch.
    w.Seconds(0.5f);                       // the pictures have grown in
    // Stays null for the sky, which answers with new sparkles instead of moving something.
    engine::GameObject* answer = nullptr;  // what moves
    engine::Vec2 at{540, 1780};            // the sky between the buttons
    if (on == On::Zone) {
      // The zone's panel takes the touch, but its reference picture is what bobs.
      answer = &w.manager()->dropZones[2]->transform().Find("Reference")->gameObject();
      at = MatchWorld::ScreenOf(*answer);
    } else if (on == On::Object) {
      answer = w.Objects().front()->movableObject.get();
      at = MatchWorld::ScreenOf(*answer);
    }
    w.input.InjectTouch(0, at, engine::TouchPhase::Began);
    // A few frames into the 0.25 s punch, while the scale is still away from 1.
    w.Frames(4);
    if (on == On::Sky) {
      EXPECT_NE(w.Object("Sparkles"), nullptr) << "sparkles where the finger lands";
    } else {
      EXPECT_GT(std::abs(answer->transform().localScale().x - 1), 0.01f) << "the picture bobs";
    }
    w.input.InjectTouch(0, at, engine::TouchPhase::Ended);
    // Twice the length of the punch, so the picture has to be at its own size again.
    w.Seconds(0.5f);
    if (answer) {
      EXPECT_NEAR(answer->transform().localScale().x, 1, 0.01f) << "and settles back";
    }
  }
}

TEST(M_SceneTest, MatchObjectGrowsFromNothingAndShrinksAwayOrStays) {
  for (bool destroy : {true, false}) {
    MatchWorld w;
    // Made without a parent and apart from the level, so only the calls below change its scale.
    engine::GameObject* o = engine::CreateUiObject("Grows", nullptr);
    auto* grow = o->AddComponent<MatchObject>();
    const engine::Handle<engine::GameObject> handle = o;
    grow->Grow(0.4f);
    // Checked with no frame in between: Grow has to set the scale to nothing at once, or the
    // object would flash at full size.
    EXPECT_EQ(o->transform().localScale().x, 0) << "it starts from nothing";
    w.Seconds(0.5f);
    EXPECT_NEAR(o->transform().localScale().x, 1, 0.001f);
    // The second argument decides what is left after shrinking: true removes the object, false
    // keeps it at scale 0 for another use.
    grow->Shrink(0.3f, destroy);
    w.Seconds(0.4f);
    EXPECT_EQ(!handle, destroy) << (destroy ? "destroyed on shrinking" : "kept at nothing");
    // In the destroying case the handle is empty, so the scale can be read only when the object
    // was kept.
    if (handle) {
      EXPECT_NEAR(handle->transform().localScale().x, 0, 0.001f);
    }
  }
}

}  // namespace
}  // namespace cloudhop
