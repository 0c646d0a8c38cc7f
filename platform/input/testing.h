#pragma once
// Test helpers that step the engine while injecting input, the way a child's
// finger would arrive. Positions are screen points (origin bottom-left);
// each step uses `frame` seconds. They need an InputSystem in the engine.
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Finger down for one frame, then up (two frames).
void Tap(Engine& engine, Vec2 pos, int fingerId = 0, float frame = kFrame);
// Finger down at `from`, moved evenly to `to` over `seconds`, then up.
void Drag(Engine& engine, Vec2 from, Vec2 to, float seconds, int fingerId = 0, float frame = kFrame);
// A quick drag (0.1 s by default), as a flick of the finger.
void Swipe(Engine& engine, Vec2 from, Vec2 to, float seconds = 0.1f, int fingerId = 0, float frame = kFrame);
// Key down for one frame, then up (two frames).
void PressKey(Engine& engine, Key key, float frame = kFrame);
// Steps `count` frames.
void StepFrames(Engine& engine, int count, float frame = kFrame);

}  // namespace engine::testing
