#pragma once
// Components of one kind kept in a list as they are made and destroyed, so
// the renderer finds them each frame without a scan of every component.
#include <vector>

#include "platform/core/engine.h"

namespace engine {

// Of `all` (creation order): those of the current engine that are active in
// the hierarchy and not being destroyed.
template <class T>
std::vector<T*> ActiveOfCurrentEngine(const std::vector<T*>& all) {
  std::vector<T*> out;
  if (!Engine::HasCurrent()) return out;
  const Engine* current = &Engine::Current();
  for (T* c : all)
    if (&c->gameObject().engine() == current && !c->destroyPending() && c->gameObject().activeInHierarchy())
      out.push_back(c);
  return out;
}

}  // namespace engine
