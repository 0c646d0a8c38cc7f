/*
 * Checks scene loading, object lookup, prefabs and the transform tree. Scenes A, B and C of the
 * fixture each build one root with a Probe, and the loaded notice writes to the same journal, so
 * one list shows teardown, building and notice in order. Loads take effect when a Step ends, so
 * the tests step the engine before they look at the result. The later tests need no scenes and
 * build their objects directly.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/tests/probe.h"

namespace engine {
namespace {
using testing::Journal;
using testing::Only;
using testing::Probe;

struct SceneFixture : ::testing::Test {
  // Declared before the engine and so destroyed after it: probes can still write to it while the
  // engine goes down.
  Journal j;
  Engine e;
  std::vector<std::string> loaded;

  void SetUp() override {
    // The builder runs at a later load, when the loop variable is gone, so it captures the name by
    // value.
    for (std::string name : {"A", "B", "C"})
      e.RegisterScene(name, [this, name](Scene&) { e.CreateObject(name + "-root")->AddComponent<Probe>(j, name); });
    e.sceneLoaded.Add([this](Scene& s) {
      loaded.push_back(s.name());
      j.push_back("loaded " + s.name());
    });
  }
};

TEST_F(SceneFixture, LoadAtOnceSwitchesAtTheEndOfTheFrame) {
  e.LoadFirstScene("A");
  // Gets A's first frame, with its Start, out of the way; after the clear the journal holds just
  // the frame of the switch.
  e.Step(0.02f);
  j.clear();
  e.LoadScene("B");
  EXPECT_EQ(e.activeScene().name(), "A") << "nothing changes before the frame ends";
  e.Step(0.02f);
  EXPECT_EQ(e.activeScene().name(), "B");
  EXPECT_EQ(j, (Journal{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy", "B.Awake",
                        "B.OnEnable", "loaded B"}))
      << "the new scene is awake and enabled before the loaded notice, and starts in the next frame";
  EXPECT_EQ(e.Find("A-root"), nullptr);
  ASSERT_NE(e.Find("B-root"), nullptr);
}

TEST_F(SceneFixture, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  e.LoadFirstScene("A");
  auto op = e.LoadSceneAsync("B");
  op->allowSceneActivation = false;
  // More steps than the load needs, to show that it stays held however long the permission is
  // missing.
  for (int i = 0; i < 5; ++i) e.Step(0.02f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(e.activeScene().name(), "A");
  op->allowSceneActivation = true;
  e.Step(0.02f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(e.activeScene().name(), "B");
  EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SceneFixture, PersistentObjectsSurviveTwoLoads) {
  e.LoadFirstScene("A");
  GameObject* keeper = e.CreateObject("keeper");
  // The probe sits on the child while just the root is marked as persistent, so the checks below
  // cover the whole tree.
  e.CreateObject("child", keeper)->AddComponent<Probe>(j, "k");
  e.DontDestroyOnLoad(keeper);
  Handle<GameObject> h(keeper);
  // The second load shows that the object does not merely outlive the scene it was created in.
  for (std::string next : {"B", "C"}) {
    e.LoadScene(next);
    e.Step(0.02f);
    EXPECT_EQ(e.activeScene().name(), next);
  }
  EXPECT_TRUE(h);
  EXPECT_NE(e.Find("keeper/child"), nullptr);
  EXPECT_EQ(keeper->transform().GetChild(0)->gameObject().scene(), &e.persistentScene());
  for (const auto& line : Only(j, "k")) EXPECT_NE(line, "OnDestroy");
}

TEST_F(SceneFixture, UnknownSceneIsReportedAndIgnored) {
  e.LoadFirstScene("A");
  LogCapture log;
  Log::SetEcho(false);
  e.LoadScene("Nowhere");
  e.Step(0.02f);
  Log::SetEcho(true);
  EXPECT_EQ(e.activeScene().name(), "A");
  EXPECT_TRUE(log.Contains("scene \"Nowhere\" is not registered"));
}

TEST(Find, ByNameTagTypeAndPathSkipInactive) {
  Journal j;
  Engine e;
  GameObject* a = e.CreateObject("a");
  GameObject* b = e.CreateObject("b", a);
  b->SetTag("Hint");
  b->AddComponent<Probe>(j, "b");
  GameObject* hidden = e.CreateObject("hidden");
  hidden->SetTag("Hint");
  hidden->AddComponent<Probe>(j, "h");
  // Switched off after its probe was added: FindObjectsOfType counts it when called with true, and
  // the other lookups pass over it.
  hidden->SetActive(false);

  EXPECT_EQ(e.Find("b"), b);
  EXPECT_EQ(e.Find("a/b"), b);
  EXPECT_EQ(e.Find("hidden"), nullptr);
  EXPECT_EQ(e.FindGameObjectsWithTag("Hint"), std::vector<GameObject*>{b});
  EXPECT_EQ(e.FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(e.FindObjectsOfType<Probe>(true).size(), 2u);
  // `a` has no probe itself, so the search goes down to `b`. The upward search from `b` finds its
  // own probe, so it includes the object it starts from.
  EXPECT_EQ(a->GetComponentInChildren<Probe>(), b->GetComponent<Probe>());
  EXPECT_EQ(b->GetComponentInParent<Probe>(), b->GetComponent<Probe>());
}

TEST(Prefab, InstantiateBuildsAFreshTreeEachTime) {
  Journal j;
  Engine e;
  int made = 0;
  // The counter lives outside the builder, so "face0" and "face1" prove that the builder ran once
  // for each Instantiate.
  Prefab card = [&](GameObject* parent) {
    GameObject* root = e.CreateObject("card", parent);
    e.CreateObject("face", root)->AddComponent<Probe>(j, "face" + std::to_string(made++));
    return root;
  };
  GameObject* table = e.CreateObject("table");
  GameObject* first = e.Instantiate(card, table);
  GameObject* second = e.Instantiate(card, table);
  EXPECT_NE(first, second);
  EXPECT_EQ(table->transform().childCount(), 2);
  EXPECT_EQ(j, (Journal{"face0.Awake", "face0.OnEnable", "face1.Awake", "face1.OnEnable"}));
}

TEST(TransformTree, ReparentKeepsWorldPlacement) {
  Engine e;
  GameObject* p = e.CreateObject("p");
  p->transform().SetLocalPosition({2, 1});
  p->transform().SetLocalRotation(90);
  p->transform().SetLocalScale({2, 2, 1});
  GameObject* c = e.CreateObject("c");
  c->transform().SetLocalPosition({1, 1});
  // World (1,1) less the parent's (2,1) is (-1,0); turned back by 90 degrees it is (0,1), and
  // halved for the scale (0,0.5).
  c->transform().SetParent(&p->transform());
  Vec3 world = c->transform().position();
  EXPECT_NEAR(world.x, 1, 1e-5);
  EXPECT_NEAR(world.y, 1, 1e-5);
  Vec3 local = c->transform().localPosition();
  EXPECT_NEAR(local.x, 0, 1e-5) << "(1,1) seen from a parent at (2,1) turned 90 and scaled 2";
  EXPECT_NEAR(local.y, 0.5f, 1e-5);
  // The local scale has to become 0.5 for this: 0.5 times the parent's 2 is 1.
  EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-5);
  c->transform().SetParent(nullptr);
  EXPECT_NEAR(c->transform().localPosition().x, 1, 1e-5);
  // Without a parent `c` counts as a root of the scene again, next to `p`.
  EXPECT_EQ(e.activeScene().roots().size(), 2u);
}

TEST(TransformTree, SiblingOrder) {
  Engine e;
  GameObject* p = e.CreateObject("p");
  for (std::string n : {"a", "b", "c"}) e.CreateObject(n, p);
  Transform& t = p->transform();
  // From "abc" this gives "cab"; index 1 is then "a", and moving it to the end gives "cba".
  t.GetChild(2)->SetAsFirstSibling();
  t.GetChild(1)->SetAsLastSibling();
  std::string order;
  for (int i = 0; i < t.childCount(); ++i) order += t.GetChild(i)->gameObject().name();
  EXPECT_EQ(order, "cba");
  EXPECT_EQ(t.Find("b")->GetSiblingIndex(), 1);
}

}  // namespace
}  // namespace engine
