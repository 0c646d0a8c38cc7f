#pragma once
// The UI: canvases scaled from the 1080 x 1920 reference, rectangles with
// anchors, images, text, buttons, layout groups, scroll views, group
// transparency, sliders, masks, the safe area and pointer events.
//
// Set-up: the game adds UiSystem (layout and drawing) and EventSystem
// (pointer events) next to its Renderer and InputSystem; an enabled Canvas
// adds either of them if it is missing.
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
