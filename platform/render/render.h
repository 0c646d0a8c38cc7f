#pragma once
// Everything drawing needs: textures, the renderer and its draw commands,
// the camera, sprites and render targets.
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
