/*
 * Drives an engine with made-up input for tests. The tap, drag and key helpers inject one change
 * into the engine's InputSystem and then step a frame, because injected input is only applied at
 * the next input phase. Press and release get separate steps, so the game sees a frame with the
 * finger or key down.
 */
#include "platform/input/testing.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::testing {
namespace {

InputSystem& InputOf(Engine& engine) {
  InputSystem* input = engine.FindSystem<InputSystem>();
  assert(input && "the engine needs an InputSystem for input helpers");
  return *input;
}

}  // namespace

void StepFrames(Engine& engine, int count, float frame) {
  for (int i = 0; i < count; ++i) engine.Step(frame);
}

void Tap(Engine& engine, Vec2 pos, int fingerId, float frame) {
  InputSystem& input = InputOf(engine);
  input.InjectTouch(fingerId, pos, TouchPhase::Began);
  engine.Step(frame);
  input.InjectTouch(fingerId, pos, TouchPhase::Ended);
  engine.Step(frame);
}

void Drag(Engine& engine, Vec2 from, Vec2 to, float seconds, int fingerId, float frame) {
  InputSystem& input = InputOf(engine);
  input.InjectTouch(fingerId, from, TouchPhase::Began);
  engine.Step(frame);
  // Rounding keeps 0.1 s at 1/60 s at 6 moves even if the division lands just below 6. With the
  // down and up frames that makes 8 steps; zero seconds still gives one move.
  const int steps = std::max(1, int(std::lround(seconds / frame)));
  for (int i = 1; i <= steps; ++i) {
    input.InjectTouch(fingerId, Vec2::Lerp(from, to, float(i) / float(steps)), TouchPhase::Moved);
    engine.Step(frame);
  }
  input.InjectTouch(fingerId, to, TouchPhase::Ended);
  engine.Step(frame);
}

void Swipe(Engine& engine, Vec2 from, Vec2 to, float seconds, int fingerId, float frame) {
  Drag(engine, from, to, seconds, fingerId, frame);
}

void PressKey(Engine& engine, Key key, float frame) {
  InputSystem& input = InputOf(engine);
  input.InjectKey(key, true);
  engine.Step(frame);
  input.InjectKey(key, false);
  engine.Step(frame);
}

}  // namespace engine::testing
