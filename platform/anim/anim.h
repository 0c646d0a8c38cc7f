#pragma once
// Animation and effects: clips, the animator and the plain animation
// component, particle systems, trails and lines.
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/color_target.h"
#include "platform/anim/curves.h"
#include "platform/anim/effect_mesh.h"
#include "platform/anim/particle_system.h"
#include "platform/anim/trail_renderer.h"
