/*
 * Gives the track pieces their behaviour and draws the ground. The obstacle, gift and spring pad
 * each react to a trigger contact, filter it by tag and act on themselves or on the body that hit
 * them; obstacle and gift borrow their sounds from the race manager's settings. The ground
 * registers with the effects system while enabled and, when asked to draw, builds a mesh for the
 * visible stretch of its points.
 */
#include "games/racing_cars/rc_level_pieces.h"

#include <algorithm>

#include "games/racing_cars/rc_game_manager.h"
#include "games/racing_cars/rc_static_info.h"
#include "platform/anim/animator.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

namespace {

// Takes a pointer to a settings member, so the clip is looked up on the live manager at the moment
// of playing. Without a manager, an audio manager or a clip, nothing sounds.
void PlayManagerClip(engine::AudioClipPtr RC_GameManagerSettings::*clip) {
  RC_GameManager* manager = RC_GameManager::Instance();
  AudioManager* audio = AudioManager::Instance();
  if (manager && audio && manager->*clip) audio->PlaySound(manager->*clip, 1, true);
}

}  // namespace

// ---- obstacle ----

void ObstacleCollisionTime::OnTriggerEnter2D(engine::Collider2D& other) {
  // `hide` lets the first hit count alone; later contacts neither push again nor restart the
  // countdown.
  if (hide || !other.CompareTag(rc_tags::kCar)) return;
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->AddForce({50, 50});
    body->AddTorque(-600);
  }
  startTime = engine::Time::time();
  hide = true;
  PlayManagerClip(&RC_GameManagerSettings::pelotasCajasClip);
}

void ObstacleCollisionTime::Update() {
  // Struck at 10 s with the default time of 3, the obstacle goes in the first update after 13 s.
  if (hide && engine::Time::time() - startTime > time) engine::Destroy(&gameObject());
}

// ---- gift ----

void RegaloCollider::OnTriggerEnter2D(engine::Collider2D& other) {
  // The gift may still receive contacts while its destruction is pending; this check stops a
  // second chime and burst.
  if (!other.CompareTag(rc_tags::kCar) || gameObject().destroyPending()) return;
  PlayManagerClip(&RC_GameManagerSettings::estrellas);
  if (particle) {
    // The burst is made under the gift's parent, so it is not destroyed along with the gift.
    engine::GameObject* burst = particle(gameObject().parent());
    if (burst) {
      burst->transform().SetPosition(transform().position());
      burst->transform().SetRotation(transform().rotation());
    }
  }
  engine::Destroy(&gameObject());
}

// ---- spring pad ----

void ResorteAnimFunctions::Start() {
  // Climbs from the pad through its ancestors and keeps the nearest Animator. If there is none,
  // the pad still throws but plays no animation.
  for (engine::GameObject* o = &gameObject(); o && !animator_; o = o->parent())
    if (auto* a = o->GetComponent<engine::Animator>()) animator_ = a;
}

void ResorteAnimFunctions::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.CompareTag(rc_tags::kCarChasis)) return;
  if (engine::Rigidbody2D* body = other.attachedRigidbody())
    body->AddForce({0, kImpulse}, engine::ForceMode2D::Impulse);
  // Nothing latches here, so each new chassis contact throws again.
  ++throws;
  if (auto* a = dynamic_cast<engine::Animator*>(animator_.get())) a->SetTrigger("Activate");
}

// ---- ground ----

void RC_GroundDrawing::OnEnable() {
  // The system is remembered so that OnDisable leaves the same one it joined.
  system_ = &engine::EffectsSystem::For(gameObject().engine());
  system_->Add(this);
}

void RC_GroundDrawing::OnDisable() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

void RC_GroundDrawing::AppendDraw(const engine::Projection& projection, std::vector<engine::DrawCommand>& out) {
  if (points_.size() < 2) return;
  const engine::Rect seen = projection.view.worldRect();
  // Both binary searches need the points sorted by ascending x.
  auto first =
      std::lower_bound(points_.begin(), points_.end(), seen.x, [](engine::Vec2 p, float x) { return p.x < x; });
  auto last =
      std::lower_bound(first, points_.end(), seen.x + seen.width, [](engine::Vec2 p, float x) { return p.x < x; });
  // One extra point on each side covers segments that cross the view's edge. With points 0.5 apart
  // and a view starting at 10.2, the search finds 10.5 and steps back to 10.0.
  if (first != points_.begin()) --first;
  if (last != points_.end()) ++last;
  mesh_.Clear();
  auto vertex = [&](engine::Vec2 at, engine::Color c) { mesh_.vertices.push_back({at, {0, 0}, c}); };
  // Three bands per column: grass from the surface down, soil darkening below it, dark soil to the bottom.
  constexpr int kPerColumn = 6;
  for (auto p = first; p != last; ++p) {
    const int base = mesh_.vertexCount();
    const float grassEnd = p->y - look_.grassDepth, soilEnd = p->y - look_.soilDepth;
    vertex(*p, look_.grass);
    vertex({p->x, grassEnd}, look_.grassDark);
    // The same position appears twice with different colours, which gives a hard edge between
    // grass and soil instead of a blend.
    vertex({p->x, grassEnd}, look_.soil);
    vertex({p->x, soilEnd}, look_.soilDark);
    vertex({p->x, soilEnd}, look_.soilDark);
    vertex({p->x, look_.bottom}, look_.soilDark);
    if (p == first) continue;
    for (int band : {0, 2, 4}) {
      // Joins this column to the one on its left. For the second column and band 2, a = 2 and b =
      // 8, giving triangles 2, 8, 3 and 8, 9, 3.
      const int a = base - kPerColumn + band, b = base + band;
      mesh_.indices.insert(mesh_.indices.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
  }
  if (mesh_.empty()) return;
  out.push_back(engine::ToDrawCommand(mesh_, projection, nullptr,
                                      engine::EffectSortKey(engine::EffectSpace::World, look_.sorting)));
}

}  // namespace cloudhop
