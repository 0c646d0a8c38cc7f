/*
 * Checks the Animator by building small controllers of states, parameters and transitions, running
 * them, and reading back the state name, the normalized time, the messages heard and the
 * properties written. Most tests use the fixture's object and listener; those that compare several
 * runs make a fresh engine for each. Engine steps are used where frames and time scale matter,
 * Advance where a test needs exact amounts of time. Parameters set between steps are acted on in
 * the next one, which is why the checks follow a step.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/anim/tests/anim_test_util.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"

namespace engine {
namespace {
using testing::Frames;
using testing::Listener;
using testing::Tinted;

// A clip without tracks: it has a length and can carry events, which is all that the tests of
// states and timing need.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop = false) {
  return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// A single-pose clip putting the object at x.
std::shared_ptr<AnimationClip> PoseAtX(std::string name, float x) {
  // With no length and one key the pose is the same at any time, so a position between two such
  // clips can come only from blending.
  auto clip = Clip(std::move(name), 0);
  clip->AddTrack(PropertyTrack::Position("", {{0, {x, 0, 0}}}));
  return clip;
}

// The engine is declared first because the object and the listener are made from it while the
// members initialise.
class AnimatorTest : public ::testing::Test {
 protected:
  // The controller goes into the settings before the component is added, so the animator is in its
  // first state on return and tests can query it or call Advance without a frame.
  Animator* Make(std::shared_ptr<AnimatorController> c, AnimatorSettings settings = {}) {
    settings.controller = std::move(c);
    return object->AddComponent<Animator>(settings);
  }
  double now() const { return engine.time().time; }

  Engine engine;
  GameObject* object = engine.CreateObject("card");
  Listener* listener = object->AddComponent<Listener>();
  LogCapture log;
};

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimeWhateverTheFrameStep) {
  // Steps far below, near and above the 0.25 s mark; with 0.3 the first frame already jumps over
  // it.
  for (float step : {0.01f, 0.05f, 0.3f}) {
    Engine e;
    GameObject* o = e.CreateObject("card");
    auto* l = o->AddComponent<Listener>();
    l->Listen("SetCard");
    l->Listen("AnimationEnded");
    auto turn = Clip("PC_CardTurn", 1);
    turn->AddEvent(0.25f, "SetCard");
    turn->AddEvent(1, "AnimationEnded");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("PC_CardTurn", turn);
    o->AddComponent<Animator>(AnimatorSettings{.controller = c});
    e.Step(step);  // Start; the clip plays from this frame's update
    // The clip has played this whole frame, so its zero point is the time before the step.
    const double started = e.time().time - step;
    // The division is cut to a whole number: 0.3 gives 6 more frames, 1.8 s, still enough to pass
    // the end at 1 s.
    Frames(e, static_cast<int>(2 / step), step);
    // Comparing the whole list catches a repeated event as well as a wrong order.
    ASSERT_EQ(l->messages(), (std::vector<std::string>{"SetCard", "AnimationEnded"})) << "frame step " << step;
    double at = l->heard[0].time - started;
    EXPECT_GE(at, 0.25 - 1e-4) << "not before its time, step " << step;
    // An event is heard at the time of the frame that passes its mark, so it may be late by less
    // than one step.
    EXPECT_LT(at, 0.25 + step + 1e-4) << "in the frame that passes its time, step " << step;
  }
}

TEST_F(AnimatorTest, LoopingClipFiresOncePerPassEvenWithSeveralPassesPerFrame) {
  struct Case {
    float step;
    int frames;
    int expected;  // passes of the 0.1 s clip whose 0.05 s mark was reached
  };
  // The first two cases run 1 s, ten passes of 0.1 s; the last runs 0.9 s, nine passes. In the
  // larger steps each frame covers two or three passes, and every one must send its own event.
  for (const Case& c : {Case{0.02f, 50, 10}, Case{0.25f, 4, 10}, Case{0.3f, 3, 9}}) {
    Engine e;
    GameObject* o = e.CreateObject("ball");
    auto* l = o->AddComponent<Listener>();
    l->Listen("tick");
    auto spin = Clip("spin", 0.1f, true);
    spin->AddEvent(0.05f, "tick");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("spin", spin);
    o->AddComponent<Animator>(AnimatorSettings{.controller = ctrl});
    Frames(e, c.frames, c.step);
    EXPECT_EQ(l->Count("tick"), c.expected) << "step " << c.step;
  }
}

TEST_F(AnimatorTest, TriggerIsTakenOnceByTheTransitionItFires) {
  auto shake = Clip("Shake", 0.2f);
  // An event at time 0 is sent on entering the state, so its count is the number of times the
  // state was entered.
  shake->AddEvent(0, "shakeStarted");
  listener->Listen("shakeStarted");
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", Clip("Idle", 1, true));
  c->AddState("Shake", shake);
  c->AddTrigger("Shake");
  c->AddTransition({.fromAnyState = true, .to = "Shake", .conditions = {{"Shake"}}});
  // Without conditions the exit time alone takes this transition, at the end of one pass.
  c->AddTransition({.from = "Shake", .to = "Idle", .exitTime = 1.0f});
  Animator* a = Make(c);
  engine.Step(0.02f);
  a->SetTrigger("Shake");
  // Setting a trigger only records it; the transition is taken in the next step.
  EXPECT_TRUE(a->GetTrigger("Shake"));
  engine.Step(0.02f);
  EXPECT_EQ(a->currentStateName(), "Shake");
  EXPECT_FALSE(a->GetTrigger("Shake")) << "taking the transition clears the trigger";
  // 0.4 s, twice the length of the shake. A trigger left set would have started it again.
  Frames(engine, 20, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Idle") << "back after the shake's one pass";
  EXPECT_EQ(listener->Count("shakeStarted"), 1) << "one trigger, one shake";
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionTakesIt) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Open", Clip("Open", 0.5f));
  c->AddState("Closed", Clip("Closed", 0.5f));
  c->AddTrigger("CloseTrigger");
  c->AddTrigger("Unused");
  // Needs both: the trigger is set early and has to wait for the end of the 0.5 s clip.
  c->AddTransition({.from = "Open", .to = "Closed", .conditions = {{"CloseTrigger"}}, .exitTime = 1.0f});
  Animator* a = Make(c);
  engine.Step(0.1f);
  a->SetTrigger("CloseTrigger");
  a->SetTrigger("Unused");
  // 0.3 s so far, before the exit time; the next three frames reach 0.6 s and pass it.
  Frames(engine, 2, 0.1f);
  EXPECT_EQ(a->currentStateName(), "Open") << "waits for the exit time";
  EXPECT_TRUE(a->GetTrigger("CloseTrigger"));
  Frames(engine, 3, 0.1f);
  EXPECT_EQ(a->currentStateName(), "Closed");
  EXPECT_FALSE(a->GetTrigger("CloseTrigger"));
  EXPECT_TRUE(a->GetTrigger("Unused")) << "a trigger no transition tests stays set";
  a->ResetTrigger("Unused");
  EXPECT_FALSE(a->GetTrigger("Unused"));
}

TEST_F(AnimatorTest, BoolTransitionsFollowTheValueBothWays) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Normal", Clip("Normal", 1, true));
  c->AddState("Selected", Clip("Selected", 1, true));
  c->AddBool("Selected");
  c->AddTransition({.from = "Normal", .to = "Selected", .conditions = {{"Selected", ConditionMode::If}}});
  c->AddTransition({.from = "Selected", .to = "Normal", .conditions = {{"Selected", ConditionMode::IfNot}}});
  Animator* a = Make(c);
  Frames(engine, 3, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Normal");
  a->SetBool("Selected", true);
  EXPECT_TRUE(a->GetBool("Selected"));
  engine.Step(0.02f);
  EXPECT_EQ(a->currentStateName(), "Selected");
  // Five more frames give about 0.1 of the 1 s clip. A restart on every frame would hold it at
  // 0.02, under the 0.05 tested below.
  Frames(engine, 5, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Selected") << "a bool is not used up";
  EXPECT_GT(a->normalizedTime(), 0.05f) << "and does not restart the state it led to";
  a->SetBool("Selected", false);
  engine.Step(0.02f);
  EXPECT_EQ(a->currentStateName(), "Normal");
}

TEST_F(AnimatorTest, AnyStateTransitionsReachEveryStateAndRestartOnlyWhenAllowed) {
  auto c = std::make_shared<AnimatorController>();
  for (const char* s : {"idle", "left", "right", "hit"}) c->AddState(s, Clip(s, 1, true));
  c->AddState("fall", Clip("fall", 1, true));
  c->AddTrigger("left");
  c->AddTrigger("hit");
  c->AddBool("falling");
  c->AddTransition({.fromAnyState = true, .to = "left", .conditions = {{"left"}}});
  c->AddTransition({.fromAnyState = true, .to = "hit", .conditions = {{"hit"}}});
  // The bool stays true, so without canTransitionToSelf = false this transition would fire again
  // on every frame.
  c->AddTransition({.fromAnyState = true, .to = "fall", .conditions = {{"falling"}}, .canTransitionToSelf = false});
  Animator* a = Make(c);
  engine.Step(0.02f);
  a->SetTrigger("left");
  engine.Step(0.02f);
  EXPECT_EQ(a->currentStateName(), "left");
  a->SetTrigger("hit");
  engine.Step(0.02f);
  EXPECT_EQ(a->currentStateName(), "hit") << "from a state that has no transitions of its own";
  // Lets "hit" run to about 0.2, so that the restart by the second trigger is visible as a time
  // near 0.
  Frames(engine, 10, 0.02f);
  a->SetTrigger("hit");
  engine.Step(0.02f);
  EXPECT_EQ(a->currentStateName(), "hit");
  EXPECT_LT(a->normalizedTime(), 0.03f) << "a trigger into the current state restarts it";

  a->SetBool("falling", true);
  // About 0.2 if the state is entered once, at most 0.02 if it were entered anew each frame.
  Frames(engine, 10, 0.02f);
  EXPECT_EQ(a->currentStateName(), "fall");
  EXPECT_GT(a->normalizedTime(), 0.15f) << "a held bool does not restart a state that may not go to itself";
}

TEST_F(AnimatorTest, ExitTimePassesTheLeftoverOfTheFrameToTheNextState) {
  auto first = Clip("first", 0.5f);
  first->AddEvent(0.5f, "firstEnd");
  auto second = Clip("second", 1);
  // Three marks around the 0.1 s that the second state gets: its start, one it passes and one it
  // does not reach.
  second->AddEvent(0, "secondStart");
  second->AddEvent(0.05f, "secondEarly");
  second->AddEvent(0.2f, "secondLate");
  for (const char* m : {"firstEnd", "secondStart", "secondEarly", "secondLate"}) listener->Listen(m);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("first", first);
  c->AddState("second", second);
  c->AddTransition({.from = "first", .to = "second", .exitTime = 1.0f});
  Animator* a = Make(c);
  a->Advance(0.3f);
  a->Advance(0.3f);  // 0.2 s into first's end is past: second has run 0.1 s
  EXPECT_EQ(a->currentStateName(), "second");
  EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-4f);
  // The order matters too: the first clip's end event goes out before anything from the second.
  EXPECT_EQ(listener->messages(), (std::vector<std::string>{"firstEnd", "secondStart", "secondEarly"}));
}

TEST_F(AnimatorTest, LoopingExitTimeBelowOneWaitsForTheNextPass) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("loop", Clip("loop", 1, true));
  c->AddState("done", Clip("done", 1));
  c->AddTrigger("go");
  c->AddTransition({.from = "loop", .to = "done", .conditions = {{"go"}}, .exitTime = 0.5f});
  Animator* a = Make(c);
  // Already past the 0.5 mark when the trigger is set, so the transition cannot be taken in this
  // pass.
  a->Advance(0.7f);
  a->SetTrigger("go");
  a->Advance(0.7f);  // 1.4: the 0.5 mark of the second pass is still ahead
  EXPECT_EQ(a->currentStateName(), "loop");
  // Passes 1.5, and the remaining 0.1 s goes to the new state.
  a->Advance(0.2f);  // 1.6
  EXPECT_EQ(a->currentStateName(), "done");
  EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesOverItsDuration) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("left", PoseAtX("left", 0));
  c->AddState("right", PoseAtX("right", 10));
  c->AddTrigger("right");
  c->AddTransition({.from = "left", .to = "right", .conditions = {{"right"}}, .duration = 0.5f});
  Animator* a = Make(c);
  a->Advance(0.1f);
  EXPECT_FLOAT_EQ(object->transform().localPosition().x, 0);
  a->SetTrigger("right");
  // The fade begins within this step and has used 0.125 of its 0.5 s, a weight of 0.25 between 0
  // and 10.
  a->Advance(0.125f);
  EXPECT_TRUE(a->isInTransition());
  EXPECT_EQ(a->nextStateName(), "right");
  EXPECT_NEAR(object->transform().localPosition().x, 2.5f, 1e-4f) << "a quarter of the way through the fade";
  a->Advance(0.125f);
  EXPECT_NEAR(object->transform().localPosition().x, 5, 1e-4f) << "half way";
  // Completes the 0.5 s; only now does the target become the current state.
  a->Advance(0.25f);
  EXPECT_FALSE(a->isInTransition());
  EXPECT_EQ(a->currentStateName(), "right");
  EXPECT_FLOAT_EQ(object->transform().localPosition().x, 10);
}

TEST_F(AnimatorTest, TracksWriteTheirPropertyOnTheObjectOrAChildByPath) {
  GameObject* hand = engine.CreateObject("Hand", object);
  GameObject* finger = engine.CreateObject("Finger", hand);
  auto* sprite = finger->AddComponent<SpriteRenderer>();
  auto* image = hand->AddComponent<Tinted>();
  // Sets a y scale that no track may touch. The scale track below has 9 in y and z, so a write
  // outside its x channel would show.
  object->transform().SetLocalScale({1, 2, 3});

  auto clip = Clip("tutorial", 2);
  clip->AddTrack(PropertyTrack::Position("Hand", {{0, {0, 0, 0}}, {2, {4, 2, 0}}}));
  clip->AddTrack(PropertyTrack::Scale("", {{0, {1, 9, 9}}, {1, {0, 9, 9}}, {2, {1, 9, 9}}}).Only(kChannelX));
  clip->AddTrack(PropertyTrack::Rotation("Hand/Finger", {{0, 0}, {2, 90}}));
  clip->AddTrack(PropertyTrack::Alpha("Hand/Finger", {{0, 1}, {2, 0}}));
  clip->AddTrack(PropertyTrack::Tint("Hand", {{0, Color(1, 1, 1, 1)}, {2, Color(0, 0, 0, 1)}}));
  // An on/off value does not blend: it stays true until the key at 1.5 s.
  clip->AddTrack(PropertyTrack::Active("Hand/Finger", {{0, true}, {1.5f, false}}));
  auto c = std::make_shared<AnimatorController>();
  c->AddState("tutorial", clip);
  Animator* a = Make(c);

  struct Case {
    float at;
    float handX, scaleX, fingerDegrees, fingerAlpha, handRed;
    bool fingerActive;
  };
  // At 1.6 s each linear track is at 0.8 of its 2 s: the hand at 3.2, the finger at 72 degrees.
  // The scale is 0.6 of the way from its middle key back to 1. The finger is inactive by then, yet
  // its rotation and alpha are still expected to follow.
  const Case cases[] = {
      {0.0f, 0, 1, 0, 1, 1, true},        {0.5f, 1, 0.5f, 22.5f, 0.75f, 0.75f, true},
      {1.0f, 2, 0, 45, 0.5f, 0.5f, true}, {1.6f, 3.2f, 0.6f, 72, 0.2f, 0.2f, false},
      {2.0f, 4, 1, 90, 0, 0, false},
  };
  double played = 0;
  for (const Case& k : cases) {
    // The table holds absolute times and Advance takes a difference; the first row advances by 0
    // and checks the pose at the very start.
    a->Advance(static_cast<float>(k.at - played));
    played = k.at;
    EXPECT_NEAR(hand->transform().localPosition().x, k.handX, 1e-4f) << "t=" << k.at;
    // The hand's path ends at (4, 2), so y is half of x throughout.
    EXPECT_NEAR(hand->transform().localPosition().y, k.handX / 2, 1e-4f) << "t=" << k.at;
    EXPECT_NEAR(object->transform().localScale().x, k.scaleX, 1e-4f) << "t=" << k.at;
    EXPECT_FLOAT_EQ(object->transform().localScale().y, 2) << "channels left out keep their value";
    EXPECT_NEAR(finger->transform().localRotation(), k.fingerDegrees, 1e-3f) << "t=" << k.at;
    EXPECT_NEAR(sprite->color.a, k.fingerAlpha, 1e-4f) << "t=" << k.at;
    EXPECT_FLOAT_EQ(sprite->color.r, 1) << "an alpha track leaves the colour";
    EXPECT_NEAR(image->color.r, k.handRed, 1e-4f) << "IColorTarget, t=" << k.at;
    EXPECT_EQ(finger->activeSelf(), k.fingerActive) << "t=" << k.at;
  }
}

TEST_F(AnimatorTest, MissingChildWarnsOnceAndTheOtherTracksStillPlay) {
  auto clip = Clip("c", 1);
  clip->AddTrack(PropertyTrack::Position("Nowhere", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}));
  clip->AddTrack(PropertyTrack::Rotation("", {{0, 0}, {1, 10}}));
  auto c = std::make_shared<AnimatorController>();
  c->AddState("c", clip);
  Animator* a = Make(c);
  Frames(engine, 5, 0.1f);
  EXPECT_TRUE(log.ContainsPart("no child \"Nowhere\""));
  // Five frames, one warning: the missing path is not reported again on each pose.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_NEAR(object->transform().localRotation(), 5, 1e-3f);
  EXPECT_EQ(a->currentStateName(), "c");
}

TEST_F(AnimatorTest, UnknownNamesWarnOncePerNameAndChangeNothing) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("idle", Clip("idle", 1, true));
  c->AddBool("on");
  Animator* a = Make(c);
  // Twelve calls in all, four different mistakes; repeats must stay silent.
  for (int i = 0; i < 3; ++i) {
    a->SetTrigger("Enter");
    a->SetBool("missing", true);
    a->Play("nowhere");
    a->SetTrigger("on");  // a bool, not a trigger
  }
  EXPECT_FALSE(a->GetBool("missing"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 4) << "one per name and misuse";
  EXPECT_EQ(a->currentStateName(), "idle");
  EXPECT_FALSE(a->GetBool("on"));

  // An animator without a controller has no states: the calls do nothing and the state name is
  // empty. It is made after the warnings are counted, so its own do not matter.
  Animator* bare = engine.CreateObject("bare")->AddComponent<Animator>();
  bare->SetTrigger("Exit");
  bare->Play("any");
  engine.Step(0.02f);
  EXPECT_EQ(bare->currentStateName(), "");
}

TEST_F(AnimatorTest, BadTransitionsAreLeftOutWithAWarning) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("a", Clip("a", 1));
  c->AddTrigger("t");
  // Three different faults: a target state that does not exist, a parameter that does not exist,
  // and a transition with neither a condition nor an exit time.
  c->AddTransition({.from = "a", .to = "ghost", .conditions = {{"t"}}});
  c->AddTransition({.from = "a", .to = "a", .conditions = {{"nope"}}});
  c->AddTransition({.from = "a", .to = "a"});
  Animator* a = Make(c);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  // The trigger exists, but its only transition was left out, so the state must stay.
  a->SetTrigger("t");
  Frames(engine, 3, 0.02f);
  EXPECT_EQ(a->currentStateName(), "a");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndSendsItsStartEvents) {
  auto turn = Clip("PC_CardTurn", 0.5f);
  turn->AddEvent(0, "turnStart");
  listener->Listen("turnStart");
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", Clip("Idle", 1, true));
  c->AddState("PC_CardTurn", turn);
  Animator* a = Make(c);
  engine.Step(0.02f);
  // Starts halfway, past the event at 0, so this call must not send it. Only the second Play, from
  // the start, accounts for the one message counted below.
  a->Play("PC_CardTurn", 0.5f);
  EXPECT_EQ(a->currentStateName(), "PC_CardTurn");
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);
  a->Play("PC_CardTurn");
  EXPECT_FLOAT_EQ(a->currentStateLength(), 0.5f);
  a->speed = 2;
  EXPECT_FLOAT_EQ(a->currentStateLength(), 0.25f) << "the animator's speed shortens a pass";
  engine.Step(0.02f);
  EXPECT_EQ(listener->Count("turnStart"), 1);
}

TEST_F(AnimatorTest, EventHandlersMayReplaceTheStateOrDestroyTheObject) {
  auto clip = Clip("c", 1);
  clip->AddEvent(0.1f, "jump");
  clip->AddEvent(0.2f, "skipped");
  auto other = Clip("other", 1);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("c", clip);
  c->AddState("other", other);
  Animator* a = Make(c);
  listener->Listen("skipped");
  // Calls Play while the animator is in the middle of sending its events.
  listener->OnMessage("jump", [a] { a->Play("other"); });
  // One step over both marks, so "skipped" is due in the same step as the "jump" that replaces its
  // clip.
  a->Advance(0.5f);
  EXPECT_EQ(a->currentStateName(), "other");
  EXPECT_EQ(listener->Count("skipped"), 0) << "the replaced clip sends no more events";

  GameObject* doomed = engine.CreateObject("doomed");
  auto* l = doomed->AddComponent<Listener>();
  auto boom = Clip("boom", 1);
  boom->AddEvent(0.1f, "die");
  boom->AddEvent(0.2f, "after");
  // Gives the clip a property to write on the object as well as events to send.
  boom->AddTrack(PropertyTrack::Rotation("", {{0, 0}, {1, 1}}));
  auto c2 = std::make_shared<AnimatorController>();
  c2->AddState("boom", boom);
  auto* b = doomed->AddComponent<Animator>(AnimatorSettings{.controller = c2});
  // Destroys the animator while its own Advance is still running. From here on doomed, l and b
  // point to nothing and may not be used; the check below goes through the engine by name.
  l->OnMessage("die", [&engine = engine, doomed] { engine.DestroyImmediate(doomed); });
  b->Advance(0.5f);  // must not touch the destroyed object (ASan)
  engine.Step(0.02f);
  EXPECT_EQ(engine.Find("doomed"), nullptr);
}

TEST_F(AnimatorTest, BecomingActiveAgainRestartsTheDefaultStateButKeepsParameters) {
  for (bool keep : {false, true}) {
    Engine e;
    GameObject* panel = e.CreateObject("panel");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("spawn", Clip("spawn", 1));
    c->AddState("disable", Clip("disable", 1));
    c->AddBool("flag");
    auto* a = panel->AddComponent<Animator>(AnimatorSettings{.controller = c, .keepStateOnDisable = keep});
    e.Step(0.02f);
    // Leaves the default state, the first one added, so that a restart can be told from a kept
    // state.
    a->Play("disable");
    a->SetBool("flag", true);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(a->currentStateName(), keep ? "disable" : "spawn") << "keepStateOnDisable " << keep;
    // Holds in both modes: switching the object off resets at most the state, and only Rebind
    // resets parameters.
    EXPECT_TRUE(a->GetBool("flag"));
  }
}

TEST_F(AnimatorTest, RebindResetsStateAndParameters) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("a", Clip("a", 1));
  c->AddState("b", Clip("b", 1));
  // Starts as true, so the check below shows that Rebind restores the declared value and does not
  // merely clear it.
  c->AddBool("on", true);
  Animator* a = Make(c);
  a->Play("b");
  a->SetBool("on", false);
  a->Rebind();
  EXPECT_EQ(a->currentStateName(), "a");
  EXPECT_TRUE(a->GetBool("on"));
}

TEST_F(AnimatorTest, PlaysWithScaledTimeUnlessAskedForRealTime) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("a", Clip("a", 1, true));
  // Both animators share one controller, yet each keeps its own state and time.
  Animator* scaled = Make(c);
  Animator* real =
      engine.CreateObject("ui")->AddComponent<Animator>(AnimatorSettings{.controller = c, .unscaledTime = true});
  // At normal speed both gain 0.1. The four frames at half speed then add 0.2 to the scaled one
  // and 0.4 to the other.
  engine.Step(0.1f);
  engine.time().timeScale = 0.5f;
  Frames(engine, 4, 0.1f);
  EXPECT_NEAR(scaled->normalizedTime(), 0.1f + 0.2f, 1e-4f);
  EXPECT_NEAR(real->normalizedTime(), 0.1f + 0.4f, 1e-4f);
}

}  // namespace
}  // namespace engine
