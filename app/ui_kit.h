#pragma once
// Small builders for the shell's scenes. Coordinates are reference canvas
// units (1080 x 1920) measured from the parent's top-left, y downwards, like
// a screenshot; pictures are resource names.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "services/behaviours/palette.h"

namespace cloudhop::ui {

using palette::kInk;
using palette::kPaper;
using palette::kSky;
using palette::kSkyLight;

engine::RectTransform& Rt(engine::GameObject* object);
engine::GameObject* Node(engine::GameObject* parent, std::string name);
// The rectangle's centre at (x, y) from the parent's top-left.
engine::GameObject* PlaceCentre(engine::GameObject* object, float x, float y, float w, float h);
// The rectangle's centre (x, y) from the parent's centre, y up: for children
// that animate their local position.
engine::GameObject* PlaceFromCentre(engine::GameObject* object, float x, float y, float w, float h);
engine::GameObject* Stretch(engine::GameObject* object);

engine::Canvas* RootCanvas(engine::Engine& engine, std::string name, int sortingOrder = 0);
engine::Image* Picture(engine::GameObject* object, std::string_view resource, bool preserveAspect = true);
engine::Text* Label(engine::GameObject* object, std::string text, float size, engine::Color color = kInk,
                    bool bold = true);
// A round touchable picture that squashes when pressed.
engine::Button* RoundButton(engine::GameObject* parent, std::string name, std::string_view picture, float x, float y,
                            float size, std::function<void()> onClick);
// The camera every shell scene has, tagged "MainCamera".
engine::Camera* MainCamera(engine::Engine& engine, engine::Color background);
// A full-screen cover above everything, hidden, for the scene fades.
engine::CanvasGroup* FadeCover(engine::Engine& engine, engine::Color color);

// Lets animation tracks tint UI graphics (once per process).
void InstallUiColorTargets();

}  // namespace cloudhop::ui
