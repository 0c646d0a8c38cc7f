/*
 * Builds the shell's UI objects in code. Node makes a child, a placing function sets its
 * rectangle, and Picture or Label gives it something to draw; the placing functions return the
 * object they were given, so calls can be nested, as RoundButton does. RootCanvas starts a tree of
 * its own, and FadeCover hangs a stretched cover under one. InstallUiColorTargets is separate: it
 * teaches the animation system to reach the colour of a UI graphic.
 */
#include "app/ui_kit.h"

#include "platform/anim/color_target.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"

namespace cloudhop::ui {

engine::RectTransform& Rt(engine::GameObject* object) { return engine::EnsureRectTransform(*object); }

// The parent can't be null, because the engine is taken from it; an object without a parent comes
// from RootCanvas.
engine::GameObject* Node(engine::GameObject* parent, std::string name) {
  return engine::CreateUiObject(std::move(name), parent, parent->engine());
}

// Anchored to the parent's top-left corner, (0, 1) in a space whose y runs upwards, which is why y
// is negated: (540, 200) is stored as (540, -200), 200 units below the top edge. The centred pivot
// makes that point the middle of the rectangle.
engine::GameObject* PlaceCentre(engine::GameObject* object, float x, float y, float w, float h) {
  engine::RectTransform& rt = Rt(object);
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({w, h});
  rt.SetAnchoredPosition({x, -y});
  return object;
}

engine::GameObject* PlaceFromCentre(engine::GameObject* object, float x, float y, float w, float h) {
  engine::RectTransform& rt = Rt(object);
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({w, h});
  // No sign change here, unlike PlaceCentre: y = 50 is 50 units above the parent's middle.
  rt.SetAnchoredPosition({x, y});
  return object;
}

engine::GameObject* Stretch(engine::GameObject* object) {
  Rt(object).Stretch();
  return object;
}

engine::Canvas* RootCanvas(engine::Engine& engine, std::string name, int sortingOrder) {
  engine::GameObject* object = engine::CreateUiObject(std::move(name), nullptr, engine);
  return object->AddComponent<engine::Canvas>(engine::CanvasSettings{.sortingOrder = sortingOrder});
}

engine::Image* Picture(engine::GameObject* object, std::string_view resource, bool preserveAspect) {
  auto* image = object->AddComponent<engine::Image>(engine::Texture::Load(resource));
  image->preserveAspect = preserveAspect;
  // Plain pictures let touches through to whatever lies behind them; anything touchable has to
  // turn this back on.
  image->raycastTarget = false;
  return image;
}

engine::Text* Label(engine::GameObject* object, std::string text, float size, engine::Color color, bool bold) {
  engine::TextSettings settings;
  settings.fontSize = size;
  settings.bold = bold;
  settings.alignment = engine::TextAnchor::MiddleCenter;
  return object->AddComponent<engine::Text>(std::move(text), settings, color);
}

engine::Button* RoundButton(engine::GameObject* parent, std::string name, std::string_view picture, float x, float y,
                            float size, std::function<void()> onClick) {
  engine::GameObject* object = PlaceCentre(Node(parent, std::move(name)), x, y, size, size);
  engine::Image* image = Picture(object, picture);
  // Picture switched this off, and without it the button would get no touches.
  image->raycastTarget = true;
  auto* button = object->AddComponent<engine::Button>();
  button->onClick.Add(std::move(onClick), button);
  return button;
}

engine::Camera* MainCamera(engine::Engine& engine, engine::Color background) {
  engine::GameObject* object = engine.CreateObject("Main Camera");
  object->SetTag("MainCamera");
  auto* camera = object->AddComponent<engine::Camera>();
  camera->backgroundColor = background;
  return camera;
}

engine::CanvasGroup* FadeCover(engine::Engine& engine, engine::Color color) {
  // Order 100 puts the cover above canvases left at the default 0; one given a higher order would
  // show over the fade.
  engine::Canvas* canvas = RootCanvas(engine, "FadeCanvas", 100);
  engine::GameObject* cover = Stretch(Node(&canvas->gameObject(), "Cover"));
  cover->AddComponent<engine::Image>()->color = color;  // takes every touch while it shows
  auto* group = cover->AddComponent<engine::CanvasGroup>(0.0f);
  // Inactive as well as at zero, so the hidden cover blocks no touches. A fade has to activate the
  // object before raising the group's alpha.
  cover->SetActive(false);
  return group;
}

void InstallUiColorTargets() {
  // A function's static is initialised once, so repeated calls don't add a second finder.
  static const bool installed = [] {
    engine::AddColorTargetFinder([](engine::GameObject& object) -> engine::ColorAccess {
      auto* graphic = object.GetComponent<engine::Graphic>();
      if (!graphic) return {};
      // The two functions returned below may outlive the graphic, so they hold a handle and test
      // it: once the graphic is gone, reading gives a clear colour and writing does nothing.
      engine::Handle<engine::Graphic> g(graphic);
      return {[g] { return g ? g->color : engine::Color::Clear(); },
              [g](engine::Color c) {
                if (g) g->color = c;
              }};
    });
    return true;
  }();
  (void)installed;
}

}  // namespace cloudhop::ui
