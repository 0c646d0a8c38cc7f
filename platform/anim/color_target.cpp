/*
 * Finds the colour on an object and wraps it as a getter and setter, stopping at the first source
 * that offers one. The returned functions check a handle on every call, so once the owner is gone
 * reading gives white and writing does nothing.
 */
#include "platform/anim/color_target.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite_renderer.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a finder can be added even during static
// initialisation.
std::vector<ColorTargetFinder>& Finders() {
  static std::vector<ColorTargetFinder> finders;
  return finders;
}

template <class T>
ColorAccess Through(T* owner, Color (*get)(T&), void (*set)(T&, Color)) {
  Handle<T> handle(owner);
  return {[handle, get] { return handle ? get(*handle) : Color::White(); },
          [handle, set](Color c) {
            if (handle) set(*handle, c);
          }};
}

ColorAccess FromInterface(Component& component, IColorTarget& target) {
  // IColorTarget is not itself a component, so the handle watches the component and guards the raw
  // interface pointer.
  Handle<Component> handle(&component);
  IColorTarget* raw = &target;
  return {[handle, raw] { return handle ? raw->GetColor() : Color::White(); },
          [handle, raw](Color c) {
            if (handle) raw->SetColor(c);
          }};
}

}  // namespace

void AddColorTargetFinder(ColorTargetFinder finder) { Finders().push_back(std::move(finder)); }

ColorAccess FindColorTarget(GameObject& object) {
  for (const auto& component : object.components())
    if (auto* target = dynamic_cast<IColorTarget*>(component.get())) return FromInterface(*component, *target);
  for (const auto& finder : Finders())
    if (ColorAccess access = finder(object)) return access;
  if (auto* sprite = object.GetComponent<SpriteRenderer>())
    return Through<SpriteRenderer>(
        sprite, [](SpriteRenderer& s) { return s.color; }, [](SpriteRenderer& s, Color c) { s.color = c; });
  return {};
}

}  // namespace engine
