/*
 * Turns a screen point into a world point, gathers the sprites and colliders there, and reports
 * them topmost first. Both kinds become WorldHit records, which are sorted in drawing order, given
 * sort keys and then read backwards into the result list. The raycaster is registered with the
 * event system only between OnEnable and OnDisable.
 */
#include "platform/world_events/world_raycaster.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"

namespace engine {
namespace {

struct WorldHit {
  int layer, order;
  float depth;     // -z: nearer the camera draws later
  int64_t serial;  // creation among sprites; invisible colliders last
  GameObject* object;
  bool operator<(const WorldHit& o) const {
    return std::tie(layer, order, depth, serial) < std::tie(o.layer, o.order, o.depth, o.serial);
  }
};

// The range check comes before the shift, as shifting a 32-bit value by 32 or more is undefined.
bool OnLayer(uint32_t mask, const GameObject& o) {
  return o.layer() >= 0 && o.layer() < 32 && ((mask >> o.layer()) & 1u);
}

}  // namespace

Camera* WorldRaycaster::eventCamera() const {
  if (auto* own = GetComponent<Camera>()) return own;
  return Camera::main();
}

void WorldRaycaster::OnEnable() { EventSystem::Ensure(gameObject().engine()).AddRaycaster(*this); }

// Uses Find, not Ensure, so that disabling does not create an event system just to leave it.
void WorldRaycaster::OnDisable() {
  if (auto* events = EventSystem::Find(gameObject().engine())) events->RemoveRaycaster(*this);
}

void WorldRaycaster::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
  Camera* camera = eventCamera();
  if (!camera) return;
  const Vec3 world = camera->ScreenToWorldPoint(screen);
  Engine& engine = gameObject().engine();
  std::vector<WorldHit> hits;
  // Gathered even when sprites are switched off, because colliders take their serial from a
  // sprite's place in this list.
  std::vector<SpriteRenderer*> all = engine.FindObjectsOfType<SpriteRenderer>();
  if (sprites)
    for (size_t i = 0; i < all.size(); ++i) {
      const SpriteRenderer& s = *all[i];
      if (!s.raycastTarget || !s.visible() || !OnLayer(eventMask, s.gameObject()) || !camera->Sees(s.gameObject()))
        continue;
      if (s.HitTest(world.xy()))
        hits.push_back({s.sortingLayer, s.sortingOrder, -s.transform().position().z, int64_t(i), &s.gameObject()});
    }
  PhysicsWorld* physics = colliders ? PhysicsWorld::Current() : nullptr;
  if (physics)
    for (Collider2D* c : physics->OverlapPointAll(world.xy(), eventMask)) {
      if (!c->isActiveAndEnabled() || !camera->Sees(c->gameObject())) continue;
      const float depth = -c->transform().position().z;
      // Layer and order come from the sprite, but depth stays the collider's own z. A sprite
      // absent from the list gives the list's size as serial, above those in it.
      const SpriteRenderer* s = c->gameObject().GetComponentInParent<SpriteRenderer>();
      if (s) {
        auto at = std::find(all.begin(), all.end(), s);
        hits.push_back({s->sortingLayer, s->sortingOrder, depth, at - all.begin(), &c->gameObject()});
      } else {
        // The largest serial puts a bare collider over sprites of equal layer, order and depth.
        hits.push_back({0, 0, depth, std::numeric_limits<int64_t>::max(), &c->gameObject()});
      }
    }
  // Sorts bottom first. On a full tie the sprite hit stays before the collider hit, so the
  // backward pass meets the collider first.
  std::stable_sort(hits.begin(), hits.end());
  // Keys as the renderer gives them: the group's key plus the place inside it.
  std::vector<RaycastResult> sorted;
  int64_t index = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    bool newGroup = i == 0 || hits[i].layer != hits[i - 1].layer || hits[i].order != hits[i - 1].order;
    // Three hits in one layer and order get the group's key plus 0, 1 and 2. Past 0xFFFF they
    // share the last offset.
    index = newGroup ? 0 : std::min<int64_t>(index + 1, 0xFFFF);
    sorted.push_back(
        {hits[i].object, nullptr, nullptr, WorldSortKey(hits[i].layer, hits[i].order) + index, screen, world});
  }
  // Topmost first; an object hit by its sprite and its collider counts once.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    // The list may already hold other results, and an object found there is not added again.
    bool seen = std::any_of(out.begin(), out.end(), [&](const RaycastResult& r) { return r.object == it->object; });
    if (!seen) out.push_back(*it);
  }
}

}  // namespace engine
