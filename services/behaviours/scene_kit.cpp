#include "services/behaviours/scene_kit.h"

namespace cloudhop::kit {

engine::RectTransform& Rt(engine::GameObject* object) { return engine::EnsureRectTransform(*object); }

engine::GameObject* Ui(const std::string& name, engine::GameObject* parent) {
  return engine::CreateUiObject(name, parent, parent->engine());
}

engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size) {
  engine::GameObject* o = Ui(name, parent);
  engine::RectTransform& rt = Rt(o);
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return o;
}

engine::Image* Picture(engine::GameObject* o, std::shared_ptr<engine::Texture> texture, engine::Color tint, bool fit) {
  auto* image = o->AddComponent<engine::Image>(std::move(texture), tint);
  image->preserveAspect = fit;
  image->raycastTarget = false;
  return image;
}

engine::Image* Sliced(engine::GameObject* o, std::shared_ptr<engine::Texture> texture, float border, float scale) {
  auto* image = o->AddComponent<engine::Image>(std::move(texture));
  image->type = engine::ImageType::Sliced;
  image->border = {border, border, border, border};
  image->borderScale = scale;
  image->raycastTarget = false;
  return image;
}

engine::Button* RoundButton(engine::GameObject* o, std::shared_ptr<engine::Texture> texture) {
  o->AddComponent<engine::Image>(std::move(texture))->preserveAspect = true;
  return o->AddComponent<engine::Button>();
}

void AddNestedCanvas(engine::GameObject* o, int order) {
  engine::CanvasSettings s;
  s.overrideSorting = true;
  s.sortingOrder = order;
  o->AddComponent<engine::Canvas>(s);
}

}  // namespace cloudhop::kit
