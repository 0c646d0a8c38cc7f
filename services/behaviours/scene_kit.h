#pragma once
// Small builders for scenes made of UI rectangles, shared by the minigames'
// scene builders. Positions and sizes are canvas units.
#include <memory>
#include <string>

#include "platform/render/texture.h"
#include "platform/ui/ui.h"

namespace cloudhop::kit {

engine::RectTransform& Rt(engine::GameObject* object);
engine::GameObject* Ui(const std::string& name, engine::GameObject* parent);
// A rectangle of `size` centred at `pos` from its anchor point.
engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size);
// A picture that takes no touches; `fit` keeps its aspect.
engine::Image* Picture(engine::GameObject* object, std::shared_ptr<engine::Texture> texture,
                       engine::Color tint = engine::Color::White(), bool fit = true);
// A nine-slice picture with the same border on every side, drawn at `scale`.
engine::Image* Sliced(engine::GameObject* object, std::shared_ptr<engine::Texture> texture, float border,
                      float scale = 1);
engine::Button* RoundButton(engine::GameObject* object, std::shared_ptr<engine::Texture> texture);
// A canvas inside a canvas that draws at its own sorting order.
void AddNestedCanvas(engine::GameObject* object, int order);

}  // namespace cloudhop::kit
