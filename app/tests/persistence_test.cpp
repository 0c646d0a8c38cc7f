/*
 * Checks the objects that have to outlive scene changes. A parameterised suite opens the run at
 * different scenes and expects one of each run-long object after every load. The fixture tests
 * start from a quiet scene and drive the single-instance and instancer components by hand. Handles
 * show which objects were destroyed, and counters inside the prefabs show how often something was
 * built.
 */
#include "app/persistence.h"

#include <gtest/gtest.h>

#include "app/back_button.h"
#include "app/run_services.h"
#include "app/session.h"
#include "app/tests/app_test_util.h"
#include "services/analytics/event_manager.h"
#include "services/audio/audio_manager.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop::testing {
namespace {

struct RunLongCounts {
  int services, advertising, backKey, session, audio, texts;
  // Lets a test compare all six counts at once.
  bool operator==(const RunLongCounts&) const = default;
};

// The values are matched to the fields by position, and all are ints, so a swapped pair would
// compile and put counts under the wrong names. Keep the order of the struct.
RunLongCounts Count(engine::Engine& e) {
  return {CountLive<PersistentObject>(e),    CountLive<AdvertisingManager>(e), CountLive<BackButtonManager>(e),
          CountLive<CloudhopGameManager>(e), CountLive<AudioManager>(e),       CountLive<GameTextsContainer>(e)};
}

// GoogleTest finds this operator for its failure messages, so a mismatch names the object that is
// missing or doubled.
std::ostream& operator<<(std::ostream& os, const RunLongCounts& c) {
  return os << "{services " << c.services << ", advertising " << c.advertising << ", back key " << c.backKey
            << ", session " << c.session << ", audio " << c.audio << ", texts " << c.texts << "}";
}

constexpr RunLongCounts kOneOfEach{1, 1, 1, 1, 1, 1};

class FirstScene : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstScene, GivesExactlyOneOfEachRunLongObjectThroughLaterLoads) {
  TestGame game(Quick());
  game.Start(GetParam());
  game.Step();
  EXPECT_EQ(Count(game.engine()), kOneOfEach) << "opened first: " << GetParam();
  // Goes to Puzzles twice with the menu in between and ends at the splash, so both first visits
  // and returns are covered.
  for (const char* next : {"Puzzles", "MainMenu_Cloudhop", "Puzzles", "SplashPimola"}) {
    game.engine().LoadScene(next);
    // The first frame carries out the load and the second runs the new scene, so copies that it
    // brought have had their chance to go.
    game.Step(2);
    EXPECT_EQ(Count(game.engine()), kOneOfEach) << "after loading " << next;
  }
  // The instancers went with their creation step; the run-long objects now live outside the scenes.
  EXPECT_EQ(game.engine().Find("GameServicesInstancer"), nullptr);
  EXPECT_EQ(game.engine().Find("AdvertisingInstancer"), nullptr);
  // The elements of a braced list must share one type for the loop to compile, hence the explicit
  // string_view around the literal.
  for (std::string_view name : {kGameServicesName, kAdvertisingName, std::string_view("BackButtonManager")}) {
    engine::GameObject* o = game.engine().Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_EQ(o->scene(), &game.engine().persistentScene()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shell, FirstScene,
                         ::testing::Values("SplashPimola", "MainMenu_Cloudhop", "Laberinto", "Match"));

// Counts its wake-ups, to show what a destroyed copy never does.
struct Woken : engine::Behaviour {
  // Static, so the count carries over from test to test; the fixture sets it back to 0 once its
  // scene has started.
  static inline int awakened = 0;
  void Awake() override { ++awakened; }
};

class Persistence : public ::testing::Test {
 protected:
  Persistence() {
    RegisterShellScene(game.engine(), "Quiet", {}, [](engine::Scene&) {});
    game.Start("Quiet");
    game.Step();
    Woken::awakened = 0;
  }
  TestGame game{Quick()};
};

TEST_F(Persistence, ASecondDdolGoesBeforeAnythingOnItWakes) {
  DDOL* first = DDOL::Instance();
  ASSERT_NE(first, nullptr);
  engine::Handle<engine::GameObject> second;
  {
    // The scope holds back the wake-ups until both components are attached. Otherwise the second
    // DDOL could remove the object as soon as it was added, and the next line would use a dead
    // pointer.
    engine::BuildScope build(game.engine());
    engine::GameObject* late = game.engine().CreateObject("Late");
    late->AddComponent<DDOL>();
    late->AddComponent<Woken>();
    second = late;
  }
  EXPECT_FALSE(second);
  EXPECT_EQ(Woken::awakened, 0);
  EXPECT_EQ(DDOL::Instance(), first);
}

TEST_F(Persistence, DdolTakesTheSlotAgainOnceItsObjectIsGone) {
  // Instance() is read with no frame in between, so the slot must be cleared by the destruction
  // itself.
  game.engine().DestroyImmediate(&DDOL::Instance()->gameObject());
  EXPECT_EQ(DDOL::Instance(), nullptr);
  auto* next = game.engine().CreateObject("Next")->AddComponent<DDOL>();
  EXPECT_EQ(DDOL::Instance(), next);
  EXPECT_EQ(next->gameObject().scene(), &game.engine().persistentScene());
}

TEST_F(Persistence, InstancerKeepsWhatItFindsAndCanMakeAndDropCopies) {
  int built = 0;
  // Counts its calls through a reference, which tells a copy that was built from an object that
  // was merely found.
  engine::Prefab prefab = [&built](engine::GameObject* parent) {
    ++built;
    engine::GameObject* o = engine::CreateObject("Copy", parent);
    o->AddComponent<PersistentObject>();
    return o;
  };
  engine::Handle<engine::GameObject> holder(game.engine().CreateObject("Instancer"));
  auto* instancer = holder->AddComponent<PersistentObjectInstancer>(PersistentObjectInstancerSettings{prefab});
  EXPECT_EQ(built, 0) << "the game's services were already there";
  EXPECT_EQ(&instancer->instancedPersistentObject()->gameObject(), game.engine().Find(kGameServicesName));

  // An explicit call builds a copy even though the services exist, and the instancer then tracks
  // that copy in place of what it found.
  PersistentObject* copy = instancer->InstantiatePersistentObject();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(instancer->instancedPersistentObject(), copy);
  engine::Handle<engine::GameObject> copyObject(&copy->gameObject());
  // The instancer lets go of the copy at once, but the removal of the component is only checked
  // after a frame.
  instancer->DestroyPersistentObject();
  EXPECT_EQ(instancer->instancedPersistentObject(), nullptr);
  // The instancer's own object goes during this frame, so `instancer` must not be used below.
  game.Step();
  ASSERT_TRUE(copyObject) << "only the behaviour goes";
  EXPECT_EQ(copyObject->GetComponent<PersistentObject>(), nullptr);
  EXPECT_FALSE(holder) << "the instancer's own object goes after its creation step";
}

TEST_F(Persistence, ATemplateWithoutPersistentObjectIsReportedNotKept) {
  engine::Prefab plain = [](engine::GameObject* parent) { return engine::CreateObject("Plain", parent); };
  auto* instancer = game.engine().CreateObject("Instancer")->AddComponent<PersistentObjectInstancer>();
  // Assigned after the component was added, so only the explicit call below can build from it.
  instancer->persistentObject = plain;
  EXPECT_EQ(instancer->InstantiatePersistentObject(), nullptr);
  EXPECT_TRUE(game.log().ContainsPart("carries no PersistentObject"));
}

TEST_F(Persistence, UniqueNamedObjectsAreUniqueByNameNotByType) {
  int built = 0;
  auto instancer = [&](const std::string& name) {
    UniqueNamedObjectInstancerSettings settings{.uniqueNamedObject =
                                                    [&built](engine::GameObject* parent) {
                                                      ++built;
                                                      // The copy starts under a name other than the
                                                      // template's, so finding "Music" later proves that
                                                      // the instancer renamed it.
                                                      engine::GameObject* o =
                                                          engine::CreateObject("Unique(Clone)", parent);
                                                      o->AddComponent<UniqueNamedObject>();
                                                      return o;
                                                    },
                                                .templateName = name};
    game.engine().CreateObject("Instancer")->AddComponent<UniqueNamedObjectInstancer>(settings);
  };
  instancer("Music");
  // Finds the object made by the line above and builds nothing, which leaves two builds: Music and
  // Tracker.
  instancer("Music");
  instancer("Tracker");
  EXPECT_EQ(built, 2);
  ASSERT_NE(game.engine().Find("Music"), nullptr) << "the copy carries exactly the template's name";
  ASSERT_NE(game.engine().Find("Tracker"), nullptr);
  EXPECT_EQ(game.engine().Find("Unique(Clone)"), nullptr);
  // Music and Tracker make two; the third belongs to the advertising that the game had from its
  // start.
  EXPECT_EQ(CountLive<UniqueNamedObject>(game.engine()), 3) << "with the game's own advertising";
}

}  // namespace
}  // namespace cloudhop::testing
