/*
 * Drives an Engine by hand, one Step per frame, and checks which callbacks ran and in what order.
 * Probe components append entries such as "a.Awake" to a Journal, and Only() picks out one label's
 * entries without the prefix. Tests clear the journal between frames to look at one frame alone.
 * The journal is declared before the engine, so it outlives the engine and the probes that write
 * to it.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/tests/probe.h"

namespace engine {
namespace {
using testing::Journal;
using testing::Only;
using testing::Probe;

constexpr float kFrame = 0.02f;  // one fixed step per frame

TEST(Lifecycle, FirstFrameOrderAndStop) {
  Journal j;
  Engine e;
  GameObject* o = e.CreateObject("a");
  o->AddComponent<Probe>(j, "a");
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run when the component is added";
  e.Step(kFrame);
  // The journal was not cleared after the add, so the first two entries date from then and the
  // step itself contributes the last four.
  EXPECT_EQ(Only(j, "a"), (Journal{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
  j.clear();
  e.Destroy(o);
  EXPECT_TRUE(j.empty()) << "destroy is deferred";
  e.Step(kFrame);
  EXPECT_EQ(Only(j, "a"), (Journal{"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}))
      << "an object destroyed during a frame still finishes it";
}

TEST(Lifecycle, BuildDefersAwakeUntilSettingsAndSiblingsExist) {
  Journal j;
  Engine e;
  {
    // The waking happens when this scope ends, so the inner braces matter: the journal is still
    // empty inside them and filled right after.
    BuildScope build(e);
    GameObject* a = e.CreateObject("a");
    a->AddComponent<Probe>(j, "a");
    GameObject* b = e.CreateObject("b", a);
    b->AddComponent<Probe>(j, "b");
    EXPECT_TRUE(j.empty());
  }
  // Objects wake in creation order, and a gets both its callbacks before b gets its first.
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
  Journal j;
  Engine e;
  auto* spawner = e.CreateObject("spawner")->AddComponent<Probe>(j, "s");
  bool spawned = false;
  spawner->onUpdate = [&] {
    // onUpdate runs in the second step too; without the flag another child labelled "c" would mix
    // its Awake and OnEnable into the entries checked there.
    if (spawned) return;
    spawned = true;
    e.CreateObject("child")->AddComponent<Probe>(j, "c");
  };
  e.Step(kFrame);
  EXPECT_EQ(Only(j, "c"), (Journal{"Awake", "OnEnable"})) << "no Start or Update in the frame it was created";
  j.clear();
  e.Step(kFrame);
  EXPECT_EQ(Only(j, "c"), (Journal{"Start", "FixedUpdate", "Update", "LateUpdate"}))
      << "Start runs before its first fixed step and update";
}

TEST(Lifecycle, InactiveObjectWakesWhenActivated) {
  Journal j;
  Engine e;
  GameObject* parent = e.CreateObject("p");
  parent->SetActive(false);
  GameObject* child = e.CreateObject("c", parent);
  child->AddComponent<Probe>(j, "c");
  e.Step(kFrame);
  EXPECT_TRUE(j.empty()) << "nothing runs under an inactive parent";
  parent->SetActive(true);
  // SetActive wakes the child within the call, with no step needed; Start is absent because no
  // frame has run since.
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(j.back(), "c.OnDisable");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

TEST(Lifecycle, DisabledBehaviourAwakesButDoesNotUpdate) {
  Journal j;
  Engine e;
  GameObject* o = e.CreateObject("o");
  Probe* p;
  {
    // Without the build scope AddComponent would wake the probe at once, and OnEnable would have
    // run before SetEnabled(false).
    BuildScope build(e);
    p = o->AddComponent<Probe>(j, "p");
    p->SetEnabled(false);
  }
  e.Step(kFrame);
  // Awake depends on the object being active, not on the behaviour being enabled, so it runs here
  // while OnEnable and Start wait for SetEnabled(true).
  EXPECT_EQ(j, (Journal{"p.Awake"}));
  p->SetEnabled(true);
  e.Step(kFrame);
  EXPECT_EQ(Only(j, "p"), (Journal{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, DestroyDuringIterationSkipsTheRestSafely) {
  Journal j;
  Engine e;
  std::vector<Probe*> probes;
  for (int i = 0; i < 4; ++i)
    probes.push_back(e.CreateObject("o" + std::to_string(i))->AddComponent<Probe>(j, std::to_string(i)));
  e.Step(kFrame);
  j.clear();
  // Object 1 destroys objects 2 (at once) and 0 (already updated) during its update.
  Handle<GameObject> two(&probes[2]->gameObject());
  Handle<GameObject> zero(&probes[0]->gameObject());
  // This callback runs again in the second step, when both objects are gone. The handles then read
  // empty, where the raw pointers in probes would dangle.
  probes[1]->onUpdate = [&] {
    e.DestroyImmediate(two.get());
    e.DestroyImmediate(zero.get());
  };
  e.Step(kFrame);
  EXPECT_FALSE(two) << "a handle reads empty once its object is destroyed";
  // FixedUpdate is there because the fixed steps of all objects come before the first Update, in
  // which object 1 destroys this one.
  EXPECT_EQ(Only(j, "2"), (Journal{"FixedUpdate", "OnDisable", "OnDestroy"})) << "no update after an immediate destroy";
  EXPECT_EQ(Only(j, "3"), (Journal{"FixedUpdate", "Update", "LateUpdate"})) << "the loop goes on past the hole";
  j.clear();
  e.Step(kFrame);
  EXPECT_EQ(Only(j, "0"), Journal{});
  EXPECT_EQ(Only(j, "1"), (Journal{"FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, HandlesToComponentsAndChildrenExpireWithTheirObject) {
  Journal j;
  Engine e;
  GameObject* root = e.CreateObject("root");
  GameObject* child = e.CreateObject("child", root);
  // The probe sits two levels below the object destroyed, so its handle empties only if
  // destruction passes from root to child to component.
  Handle<Probe> probe(child->AddComponent<Probe>(j, "c"));
  Handle<GameObject> childHandle(child);
  e.Destroy(root);
  EXPECT_TRUE(probe) << "still there until the end of the frame";
  e.Step(kFrame);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(Only(j, "c").back(), "OnDestroy");
  EXPECT_TRUE(e.activeScene().roots().empty());
}

TEST(Lifecycle, DestroyingAComponentKeepsItsObject) {
  Journal j;
  Engine e;
  GameObject* o = e.CreateObject("o");
  Probe* p = o->AddComponent<Probe>(j, "p");
  e.Destroy(p);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr) << "a component being destroyed is no longer found";
  e.Step(kFrame);
  // A pending destroy hides the component from lookups but not from the frame: it still gets its
  // first Start and a full round of updates before it goes.
  EXPECT_EQ(Only(j, "p"),
            (Journal{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
  EXPECT_TRUE(o->alive());
  EXPECT_TRUE(o->components().empty());
}

// A second base after Component: its pointer is not the component's own address.
struct Tagged {
  virtual ~Tagged() = default;
  int mark = 7;
};
// Lookups keep their results as void*, made from a pointer already cast to the type asked for.
// Here the Tagged part lies at another address than the Component, so keeping the component's own
// address would make mark read the wrong memory.
struct TaggedProbe : Probe, Tagged {
  using Probe::Probe;
};

TEST(Lifecycle, ComponentLookupsFollowEveryChange) {
  Journal j;
  Engine e;
  GameObject* o = e.CreateObject("o");
  // An empty result is remembered like any other, so the add below must drop the remembered lists
  // or the probe would stay unfound.
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  Probe* first = o->AddComponent<Probe>(j, "first");
  EXPECT_EQ(o->GetComponents<Behaviour>(), std::vector<Behaviour*>{first}) << "asked once, then again after an add";
  auto* second = o->AddComponent<TaggedProbe>(j, "second");
  EXPECT_EQ(o->GetComponents<Probe>(), (std::vector<Probe*>{first, second}));
  ASSERT_EQ(o->GetComponent<Tagged>(), static_cast<Tagged*>(second)) << "found through its second base";
  EXPECT_EQ(o->GetComponent<Tagged>()->mark, 7);
  e.Destroy(first);
  EXPECT_EQ(o->GetComponent<Probe>(), second) << "a component being destroyed drops out at once";
  e.DestroyImmediate(second);
  EXPECT_EQ(o->GetComponent<Tagged>(), nullptr);
  EXPECT_TRUE(o->GetComponents<Probe>().empty());
  e.Step(kFrame);
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(o->GetComponent<Behaviour>(), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsItsTime) {
  Engine e;
  GameObject* o = e.CreateObject("o");
  Handle<GameObject> h(o);
  e.Destroy(o, 0.1f);
  for (int i = 0; i < 4; ++i) e.Step(kFrame);
  EXPECT_TRUE(h) << "0.08 s in";
  e.Step(kFrame);
  EXPECT_FALSE(h) << "0.10 s in";
}

TEST(Lifecycle, AwakeThatDestroysItsOwnObjectStopsThere) {
  Journal j;
  Engine e;
  GameObject* o = e.CreateObject("dup");
  {
    BuildScope build(e);
    auto* first = o->AddComponent<Probe>(j, "first");
    // Set inside the build scope, so the hook is in place before Awake runs and destroys the
    // object in the middle of the wake-up.
    first->onAwake = [&] { e.DestroyImmediate(o); };
    o->AddComponent<Probe>(j, "second");
  }
  // OnEnable never ran, so there is no OnDisable to match it. The second probe was never awoken
  // and gets no OnDestroy either.
  EXPECT_EQ(j, (Journal{"first.Awake", "first.OnDestroy"})) << "the sibling never wakes";
  // Nothing is checked afterwards; the step makes the engine run a whole frame after losing an
  // object during its wake-up.
  e.Step(kFrame);
}

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
  struct Recorder : EngineSystem {
    Journal* j;
    explicit Recorder(Journal* journal) : j(journal) {}
    void OnInput() override { j->push_back("input"); }
    void OnPointerEvents() override { j->push_back("pointer"); }
    void OnFixedStep(float) override { j->push_back("physics"); }
    void OnTweens() override { j->push_back("tweens"); }
    void OnLayout() override { j->push_back("layout"); }
    void OnRender() override { j->push_back("render"); }
    void OnEndOfFrame() override { j->push_back("end"); }
  };
  struct Timed : Behaviour {
    Journal* j;
    explicit Timed(Journal* journal) : j(journal) {}
    void Start() override {
      StartRoutine(Next());
      StartRoutine(AtEnd());
      // The delay equals one frame, so a call scheduled in the first step falls due in the second,
      // the one that is checked.
      Invoke([this] { j->push_back("invoke"); }, 0.02f);
    }
    Routine Next() {
      co_await NextFrame();
      j->push_back("routine");
    }
    Routine AtEnd() {
      // Waiting for EndOfFrame alone would resume in the first frame, whose entries are cleared;
      // this moves the resumption into the second.
      co_await NextFrame();
      co_await EndOfFrame();
      j->push_back("endroutine");
    }
  };
  Journal j;
  Engine e;
  e.AddSystem<Recorder>(&j);
  Journal probeJ;
  e.CreateObject("o")->AddComponent<Timed>(&j);
  e.Step(kFrame);
  j.clear();
  e.Step(kFrame);
  EXPECT_EQ(j, (Journal{"input", "pointer", "physics", "routine", "invoke", "tweens", "layout", "render", "endroutine",
                        "end"}));
}

TEST(FrameOrder, FixedStepsFollowElapsedTime) {
  struct Counter : Behaviour {
    int fixed = 0;
    std::vector<float> dts;
    void FixedUpdate() override {
      ++fixed;
      dts.push_back(Time::deltaTime());
    }
  };
  Engine e;
  auto* c = e.CreateObject("c")->AddComponent<Counter>();
  // A frame of no length gets Start done without using up time, so the cases below begin with
  // nothing carried over.
  e.Step(0.0f);  // Start
  // Time short of a 0.02 s step carries over: 0.05 gives 2 steps and leaves 0.01, the next 0.01
  // completes one, and the third frame's 0.01 is not enough. With 0.04 more there is 0.05 again,
  // so 2 steps, and the 0.01 left plus 0.02 gives 1.
  const struct {
    float frame;
    int steps;
  } cases[] = {{0.05f, 2}, {0.01f, 1}, {0.01f, 0}, {0.04f, 2}, {0.02f, 1}};
  for (auto [frame, steps] : cases) {
    int before = c->fixed;
    e.Step(frame);
    EXPECT_EQ(c->fixed - before, steps) << "frame of " << frame << " s";
  }
  for (float dt : c->dts) EXPECT_FLOAT_EQ(dt, 0.02f) << "deltaTime inside FixedUpdate is the fixed step";
}

TEST(FrameOrder, TimeScaleSlowsScaledTimeOnly) {
  Engine e;
  // At half scale the 0.1 s step adds 0.05 to time and the full 0.1 to unscaledTime.
  e.time().timeScale = 0.5f;
  e.Step(0.1f);
  EXPECT_NEAR(e.time().time, 0.05, 1e-6);
  EXPECT_NEAR(e.time().unscaledTime, 0.1, 1e-6);
  e.Step(1.0f);
  // Checked on the unscaled delta, which shows that the limit of a third of a second applies to
  // real time as well as to scaled time.
  EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0f / 3.0f, 1e-6) << "a long frame is clamped";
  EXPECT_EQ(e.time().frameCount, 2);
}

}  // namespace
}  // namespace engine
