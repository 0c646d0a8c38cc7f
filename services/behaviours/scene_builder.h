#pragma once
// What every scene builder's file opens with: the scene kit, the palette and
// the engine's names a builder uses all the time.
//
//   namespace cloudhop {
//   using namespace scene_builder;
#include "platform/anim/anim.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop::scene_builder {

using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Image;
using engine::PropertyTrack;
using engine::RectTransform;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using namespace palette;
using namespace kit;

}  // namespace cloudhop::scene_builder
